/*
 * Holds the links between files as constant tables and turns a link into a read of a child file. A
 * caller finds a relation by its two labels, setToChildren copies the parent's linking values into
 * the child's buffer and positions the child on its key, and belongsTo then tests each record read
 * to find where the list ends. The tables are built on first use and stay unchanged, so the
 * pointers and references handed out remain valid while the program runs.
 */
#include "dictionary/relations.h"

#include <utility>

#include "dictionary/record_access.h"

namespace tolvera {

const std::vector<Relation>& dictionaryRelations() {
    static const std::vector<Relation> r = {
        {"PPODAC", "KIFPED", "KeyKIFPREDUZECE", {{"U1_PRE", "KI_PRE"}}},
        {"PPODAC", "KUFPED", "KeyKUKPRED", {{"U1_PRE", "KU_PRE"}}},
        {"PPODAC", "PDVPRV", "KeyPDVPRED", {{"U1_PRE", "PDV_PRE"}}},
        {"RPODAC", "KIFPED", "KeyKIRAJ", {{"U2_RAJ", "KI_RAJ"}}},
        {"RPODAC", "KUFPED", "KeyKURAJ", {{"U2_RAJ", "KU_RAJ"}}},
        {"PKOMIT", "KIFPED", "KeyKIFKUPAC", {{"U3_SPA", "KI_KUP"}}},
        {"PKOMIT", "KUFPED", "KeyKUKDOBAV", {{"U3_SPA", "KU_DOB"}}},
        {"REGURED", "PDVPRV", "KeyPDVRBJ", {{"REG_BRJ", "PDV_BRJ"}}},
        {"OPSTIN", "PPODAC", "KeyU1_OPS", {{"NA_OPS", "U1_OPS"}}},
        {"OPSTIN", "RPODAC", "KeyU2_OPS", {{"NA_OPS", "U2_OPS"}}},
        {"DRZAVE", "PPODAC", "KeyU1_DRZ", {{"DA_DRZ", "U1_DRZ"}}},
        {"BANKE1", "PPODAC", "KeyU1_SIB", {{"BA1_SIB", "U1_SIB"}}},
    };
    return r;
}

const std::vector<std::string>& parentsOf(std::string_view childLabel) {
    // This order cannot be derived from dictionaryRelations(): KIFPED has PKOMIT before RPODAC
    // here and after it there. A new relation needs an entry in both tables.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> order = {
        {"KUFPED", {"PPODAC", "RPODAC", "PKOMIT"}},
        {"KIFPED", {"PPODAC", "PKOMIT", "RPODAC"}},
        {"PDVPRV", {"PPODAC", "REGURED"}},
        {"PPODAC", {"DRZAVE", "BANKE1", "OPSTIN"}},
        {"RPODAC", {"OPSTIN"}},
    };
    static const std::vector<std::string> none;
    for (const auto& [child, parents] : order)
        if (child == childLabel) return parents;
    return none;
}

const Relation* findRelation(std::string_view parent, std::string_view child) {
    for (const auto& r : dictionaryRelations())
        if (r.parent == parent && r.child == child) return &r;
    return nullptr;
}

namespace {
const FieldDesc& fieldOf(const FileInstance& f, const std::string& name) {
    // The index is used unchecked, so the name must be one of the layout's fields.
    return f.layout().fields[static_cast<std::size_t>(f.layout().fieldIndex(name))];
}
} // namespace

void setToChildren(const Relation& r, const FileInstance& parent, FileInstance& child) {
    // The linking values must be in the child's buffer before setFrom runs; what those fields held
    // before is overwritten.
    for (const auto& [p, c] : r.links)
        setInt(child.buffer(), fieldOf(child, c), getInt(parent.buffer(), fieldOf(parent, p)));
    child.setFrom(child.layout().keyIndex(r.childKey), static_cast<int>(r.links.size()));
}

bool belongsTo(const Relation& r, const FileInstance& parent, const FileInstance& child) {
    for (const auto& [p, c] : r.links)
        if (getInt(child.buffer(), fieldOf(child, c)) != getInt(parent.buffer(), fieldOf(parent, p))) return false;
    return true;
}

} // namespace tolvera
