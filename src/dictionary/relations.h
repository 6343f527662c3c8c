#pragma once
// The links between the files of the dictionary. Every rule is "none": a
// link makes related files available when a file is opened and lets a list
// show only one parent's children; it never refuses or cascades a change.
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file.h"

namespace tolvera {

// The twelve one-to-many relations, parent first.
const std::vector<Relation>& dictionaryRelations();

// The parents of a child file in the order its relation manager knows them
// (KUFPED: PPODAC, RPODAC, PKOMIT); empty for a file that is no child.
const std::vector<std::string>& parentsOf(std::string_view childLabel);

// The relation between `parent` and `child` (labels); nullptr when none.
const Relation* findRelation(std::string_view parent, std::string_view child);

// A list of one parent's children: positions `child` before the first child
// of the record in `parent`'s buffer, in the order of the relation's child
// key; read on with next() while belongsTo() holds.
void setToChildren(const Relation& r, const FileInstance& parent, FileInstance& child);
// Whether the record in `child`'s buffer is a child of the one in `parent`'s.
bool belongsTo(const Relation& r, const FileInstance& parent, const FileInstance& child);

} // namespace tolvera
