// The station: its files, and the relation manager's counting of the files
// related to one that is opened.
#include <algorithm>

#include "dictionary/engine/file_state.h"

namespace tolvera {

namespace fs = std::filesystem;

// The member dataDir_ has to be declared before source_: the argument is already moved from when
// dataSourceFor reads the member.
StationBase::StationBase(fs::path dataDir) : dataDir_(std::move(dataDir)), source_(dataSourceFor(dataDir_)) {}

StationBase::StationBase(DataSource source) : dataDir_(source.folder), source_(std::move(source)) {}

StationBase::~StationBase() { closeAll(); }

FileInstance* StationBase::find(std::string_view label) const {
    for (auto* f : files_)
        if (f->layout().label == label) return f;
    return nullptr;
}

// Takes relations in both directions, as parent or as child. A label without a file here is
// skipped, a file related to itself is left out, and one related twice is listed once.
std::vector<FileInstance*> StationBase::related(const FileInstance& f) const {
    std::vector<FileInstance*> out;
    if (!relations_) return out;
    const std::string& label = f.layout().label;
    auto add = [&](const std::string& other) {
        FileInstance* o = find(other);
        if (o && o != &f && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };
    for (const auto& r : *relations_) {
        if (r.parent == label) add(r.child);
        if (r.child == label) add(r.parent);
    }
    return out;
}

bool StationBase::relationsAdded(const FileInstance& f) const {
    return std::find(added_.begin(), added_.end(), &f) != added_.end();
}

// Returns the files to count along with f, not f itself. With relations A-B and B-C, opening A
// gives B alone while B has not been added, and B and C once it has.
std::vector<FileInstance*> StationBase::countOnOpen(FileInstance& f) {
    if (!relationsAdded(f)) added_.push_back(&f);
    std::vector<FileInstance*> counted;
    // Starting with f in seen ends the walk on circular relations and keeps f out of its own
    // result.
    std::vector<const FileInstance*> seen{&f};
    std::vector<const FileInstance*> todo{&f};
    while (!todo.empty()) {
        const FileInstance* cur = todo.back();
        todo.pop_back();
        for (FileInstance* r : related(*cur)) {
            if (std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
            seen.push_back(r);
            counted.push_back(r);
            // Through a related file only when its own relations are known here.
            if (relationsAdded(*r)) todo.push_back(r);
        }
    }
    return counted;
}

// Zeroes the counts outright instead of counting them down, so files still open are closed too.
void StationBase::closeAll() {
    for (auto* f : files_) {
        f->openSets_.clear();
        f->count_ = 0;
        f->physicalClose();
    }
}

} // namespace tolvera
