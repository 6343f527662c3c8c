/*
 * Copies a whole file of a station to CSV, or fills it from CSV. Both ways start at fileFor, which
 * turns a label into a file or a reason, and hold the file open with an OpenScope. An import
 * checks the header first, then stores the lines in one transaction, committed only when no
 * problem was noted by the end. An export reads under a snapshot and hands the text on in blocks.
 * Single values are left to parseCsvValue and appendCsvText.
 */
#include "dictionary/csv_transfer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "dictionary/csv_format.h"
#include "dictionary/record_access.h"
#include "dictionary/records.h"

namespace tolvera {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A record of the file's type in memory, aligned as the struct needs.
class RecordBuffer {
public:
    // Rounded up to whole max_align_t units: with units of 16 bytes, a struct of 70 takes 5 of
    // them, 80 bytes. The layout is kept by reference and must outlive the buffer.
    explicit RecordBuffer(const Layout& l)
        : l_(l), mem_(new std::max_align_t[(l.structSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]) {
        l_.clear(mem_.get());
    }
    void* get() const { return mem_.get(); }
    void clear() { l_.clear(mem_.get()); }
    void copyTo(void* dst) const { std::memcpy(dst, mem_.get(), l_.structSize); }

private:
    const Layout& l_;
    std::unique_ptr<std::max_align_t[]> mem_;
};

std::string keyValues(const Layout& l, const KeyDesc& k, const void* rec) {
    std::string s;
    for (int c : k.components) {
        const auto& f = l.fields[static_cast<std::size_t>(c)];
        if (!s.empty()) s += ", ";
        s += f.name + " " + formatCsvValue(f, rec);
    }
    return s;
}

} // namespace

namespace {

// The labels that import and export take, in alphabetical order.
std::string transferLabels() {
    std::vector<std::string> labels;
    for (const Layout* l : allLayouts())
        if (!csvRefusal(*l)) labels.push_back(l->label);
    std::sort(labels.begin(), labels.end());
    std::string s;
    for (const auto& l : labels) s += (s.empty() ? "" : ", ") + l;
    return s;
}

std::string fieldNames(const Layout& l) {
    std::string s;
    for (const auto& f : l.fields) s += (s.empty() ? "" : ", ") + f.name;
    return s;
}

} // namespace

std::optional<std::string> csvLabelProblem(std::string_view label) {
    const Layout* l = layoutByLabel(label);
    if (!l) return "unknown file label \"" + std::string(label) + "\"; the files are " + transferLabels();
    return csvRefusal(*l);
}

namespace {

FileInstance* fileFor(StationBase& st, std::string_view label, CsvProblem& problem) {
    if (auto why = csvLabelProblem(label)) {
        problem.reason = *why;
        return nullptr;
    }
    FileInstance* f = st.find(label);
    if (!f) problem.reason = "the station has no file " + std::string(label);
    return f;
}

// Opens the file for the length of an import or export.
class OpenScope {
public:
    // Declared ahead of the transaction or snapshot in both callers, so that these end first and
    // the file is closed last.
    explicit OpenScope(FileInstance& f) : f_(f) { f_.open(); }
    ~OpenScope() { f_.close(); }
    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;

private:
    FileInstance& f_;
};

} // namespace

namespace {

CsvImportResult importFrom(StationBase& st, std::string_view label, CsvReader& reader) {
    CsvImportResult result;
    // Past the listed problems a bad line is only counted, once however many
    // problems it has.
    int lastLine = -1;
    // The line is remembered for listed problems too: when a line's first problem takes the last
    // free place, its further ones are not counted as another bad line. This relies on a line's
    // problems being reported one after another.
    auto refuse = [&](CsvProblem p) {
        if (result.problems.size() < kCsvProblemsListed) result.problems.push_back(p);
        else if (p.line != lastLine) ++result.moreBadLines;
        lastLine = p.line;
    };

    CsvProblem p;
    FileInstance* file = fileFor(st, label, p);
    if (!file) {
        refuse(p);
        return result;
    }
    const Layout& l = file->layout();

    std::vector<std::string> values;
    if (!reader.next(values)) {
        refuse({0, {}, {}, "the CSV holds no header row naming the fields of " + l.label});
        return result;
    }
    if (!reader.error().empty()) {
        refuse({reader.line(), {}, {}, reader.error()});
        return result;
    }

    // The header: which field each column fills.
    std::vector<int> columns;
    std::vector<bool> named(l.fields.size(), false);
    for (const auto& raw : values) {
        std::string name(trimmed(raw));
        const bool prefixed = name.find(':') != std::string::npos;
        // A name with a colon is not looked up, so that its message can show the form without the
        // prefix: KU:KU_PRE gives KU_PRE.
        int i = prefixed ? -1 : l.fieldIndex(name);
        if (name.empty()) {
            refuse({reader.line(), {}, {}, "an empty field name in the header (column " + std::to_string(columns.size() + 1) + ")"});
        } else if (prefixed) {
            const std::string bare = name.substr(name.find(':') + 1);
            refuse({reader.line(), name, name,
                    "field names are written as in the record layout without the file prefix and colon (" + bare + ", not " +
                        name + ")"});
        } else if (i < 0) {
            refuse({reader.line(), name, name, "no such field in " + l.label + "; its fields are " + fieldNames(l)});
        } else if (named[static_cast<std::size_t>(i)]) {
            refuse({reader.line(), name, name, "field named twice in the header"});
        } else {
            named[static_cast<std::size_t>(i)] = true;
        }
        // A refused column goes in as well, to keep the column numbers in later messages right.
        // The return below keeps a -1 from being used as an index.
        columns.push_back(i);
    }
    if (!result.ok()) return result;

    const int pk = l.primaryKey();
    const KeyDesc& key = l.keys[static_cast<std::size_t>(pk)];
    const FieldDesc* autoField = key.autoNumber ? &l.fields[static_cast<std::size_t>(key.components.front())] : nullptr;

    OpenScope open(*file);
    if (!file->isPhysicallyOpen()) {
        refuse({0, {}, {}, l.label + " could not be opened"});
        return result;
    }
    Transaction tx(*file);
    if (!tx.active()) {
        refuse({0, {}, {}, l.label + ": the import could not start its transaction; nothing was stored"});
        return result;
    }

    // Filling an empty file: its keys other than the primary one are built
    // once at the end instead of record by record (see deferKeys).
    file->set(pk);
    // next() is false for a failed read as well as for an empty file, so readFailed() has to rule
    // that out before the file is taken as empty.
    if (!file->next() && !file->readFailed()) file->deferKeys();

    // Inside the transaction no other station can add a code meanwhile.
    std::int64_t highest = 0;
    if (autoField) {
        file->set(pk);
        // Read backwards from the end of the primary key, the first record has the highest code.
        // An empty file leaves 0, so numbering starts at 1.
        if (file->previous()) highest = getInt(file->buffer(), *autoField);
    }

    RecordBuffer rec(l);
    // After a refused line the records still go in, so later duplicates are
    // found too; the transaction then keeps none of them.
    while (reader.next(values)) {
        const int line = reader.line();
        if (!reader.error().empty()) {
            refuse({line, {}, {}, reader.error()});
            continue;
        }
        if (values.size() != columns.size()) {
            refuse({line, {}, {}, std::to_string(values.size()) + " values, but the header names " +
                                      std::to_string(columns.size()) + " fields"});
            continue;
        }
        // Fields the header does not name must be blank or 0, not what the line before left there.
        rec.clear();
        bool good = true;
        // Goes on after a bad value, so that the line's other bad values are reported too.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto& f = l.fields[static_cast<std::size_t>(columns[c])];
            if (auto why = parseCsvValue(f, values[c], rec.get())) {
                good = false;
                refuse({line, f.name, values[c], *why});
            }
        }
        if (!good) continue;

        if (autoField) {
            // With 7 as the highest code, a blank code becomes 8; a given 20 is kept and moves the
            // highest to 20, so the next blank one gets 21. A given 3 leaves the highest alone. A
            // later line that gives 8 itself is refused as a duplicate.
            std::int64_t code = getInt(rec.get(), *autoField);
            if (code == 0) {
                // Tested before the increment, so 2147483647 is the last number that can be given.
                if (highest >= std::numeric_limits<std::int32_t>::max()) {
                    refuse({line, autoField->name, "", "no next number: the highest code is the largest a 32-bit number holds"});
                    continue;
                }
                setInt(rec.get(), *autoField, ++highest);
            } else {
                highest = std::max(highest, code);
            }
        }

        // A duplicate primary key is refused with its line, not with the
        // file's message.
        rec.copyTo(file->buffer());
        int duplicate = -1;
        // A `duplicate` still below 0 after a failed insert means another reason. That ends the
        // loop, while a duplicate only costs its own line.
        if (!file->insertUnlessDuplicate(duplicate)) {
            if (duplicate >= 0) {
                refuse({line, key.written, keyValues(l, key, rec.get()),
                        "a record with this primary key exists already (in the file or on an earlier line)"});
                continue;
            }
            refuse({line, {}, {}, "the record could not be added to " + l.label + "; nothing was stored"});
            break;
        }
        ++result.stored;
    }

    // A failed read ends the loop just as the end of the text does. Without this check the lines
    // read up to then would be committed as if they were the whole file.
    if (reader.readFailed()) refuse({0, {}, {}, "the file could not be read to its end; nothing was stored"});
    if (!result.ok()) {
        result.stored = 0; // the transaction rolls back as it goes out of scope
        return result;
    }
    if (!tx.commit()) {
        result.stored = 0;
        refuse({0, {}, {}, l.label + ": the import could not be completed; nothing was stored"});
    }
    return result;
}

} // namespace

CsvImportResult importCsv(StationBase& st, std::string_view label, std::string_view csv) {
    CsvReader reader(csv);
    return importFrom(st, label, reader);
}

CsvImportResult importCsv(StationBase& st, std::string_view label, std::istream& csv) {
    CsvReader reader(csv);
    return importFrom(st, label, reader);
}

// Returns nothing on success. The header waits in `buf`, so nothing reaches `out` when the file
// can't be opened or its snapshot can't start; a problem found later may leave part of the records
// written.
std::optional<CsvProblem> exportCsv(StationBase& st, std::string_view label, std::ostream& out) {
    CsvProblem p;
    FileInstance* file = fileFor(st, label, p);
    if (!file) return p;
    const Layout& l = file->layout();

    std::string buf;
    std::vector<std::string> values;
    for (const auto& f : l.fields) values.push_back(f.name);
    appendCsvRecord(buf, values);

    OpenScope open(*file);
    if (!file->isPhysicallyOpen()) {
        p.reason = l.label + " could not be opened";
        return p;
    }
    // One state of the file from the first record to the last.
    ReadSnapshot snapshot(*file);
    if (!snapshot.active()) {
        p.reason = l.label + " could not be read; nothing was exported";
        return p;
    }
    std::int64_t written = 0;
    file->set(l.primaryKey());
    while (file->next()) {
        // Each value written straight into the block, quoted afterwards in
        // the rare case it must be (only a text can need it).
        for (std::size_t i = 0; i < l.fields.size(); ++i) {
            if (i) buf += ';';
            // Marks where the value starts. With 12; in the block it is 3; the text a;b makes the
            // block 12;a;b, which is cut back to 3 bytes and becomes 12;"a;b".
            const std::size_t at = buf.size();
            appendCsvText(buf, l.fields[i], file->buffer());
            if (isText(l.fields[i]) && csvNeedsQuotes(std::string_view(buf).substr(at))) {
                const std::string v = buf.substr(at);
                buf.resize(at);
                appendCsvValue(buf, v);
            }
        }
        buf += "\r\n";
        ++written;
        // Tested between records only, so the block outgrows 64 KB by at most one record.
        if (buf.size() > (1u << 16)) {
            out << buf;
            buf.clear();
        }
    }
    out << buf;
    // Flushed before `out` is tested, so that an error held back by the stream's own buffer shows
    // in the check below.
    out.flush();
    // next() also returns false when reading fails, so the loop's end alone does not prove that
    // every record was written.
    if (file->readFailed()) {
        p.reason = "reading " + l.label + " failed after " + std::to_string(written) +
                   (written == 1 ? " record" : " records") + "; the export is incomplete";
        return p;
    }
    if (!out) {
        p.reason = "the records of " + l.label + " could not be written out";
        return p;
    }
    return std::nullopt;
}

} // namespace tolvera
