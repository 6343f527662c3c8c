/*
 * Answers questions about a Layout by scanning its lists from the front, and adds keys and indexes
 * to it. Component names become field positions once, when a key or index is added, so the fields
 * it names must already be in the layout. Keys and indexes are built the same way but kept in
 * separate lists, and the lookups by key name and for the primary key search only the keys.
 */
#include "dictionary/layout.h"

#include <stdexcept>

namespace tolvera {

namespace {
// The prefix is dropped, not compared: "KU:KU_PRE" and "KU_PRE" both give "KU_PRE".
std::string_view afterColon(std::string_view name) {
    auto p = name.find(':');
    return p == std::string_view::npos ? name : name.substr(p + 1);
}
} // namespace

std::string typeName(const FieldDesc& f) {
    const std::string w = "(" + std::to_string(f.width) + ")";
    switch (f.kind) {
    case FieldKind::Long: return "LONG";
    case FieldKind::Byte: return "BYTE";
    case FieldKind::Date: return "date";
    case FieldKind::Decimal: return "DECIMAL" + w;
    case FieldKind::String: return "STRING" + w;
    case FieldKind::CString: return "CSTRING" + w;
    }
    return "?";
}

int Layout::fieldIndex(std::string_view name) const {
    name = afterColon(name);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    return -1;
}

int Layout::keyIndex(std::string_view name) const {
    name = afterColon(name);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == name) return static_cast<int>(i);
    return -1;
}

int Layout::primaryKey() const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].primary) return static_cast<int>(i);
    return -1;
}

// LONG, BYTE and DECIMAL(7) give 4 + 1 + 7 = 12; padding in the struct doesn't count.
int Layout::recordBytes() const {
    int n = 0;
    for (const auto& f : fields) n += f.width;
    return n;
}

namespace {
KeyDesc describe(const Layout& l, std::string name, std::initializer_list<std::string_view> components) {
    KeyDesc k;
    // Must come before `name` is moved from; the error below therefore uses k.name.
    k.written = l.prefix + ":" + name;
    k.name = std::move(name);
    for (auto c : components) {
        int i = l.fieldIndex(c);
        if (i < 0) throw std::logic_error(l.label + ": key " + k.name + " names unknown field " + std::string(c));
        k.components.push_back(i);
    }
    return k;
}
} // namespace

void addKey(Layout& l, std::string name, std::initializer_list<std::string_view> components, KeyFlag flag) {
    KeyDesc k = describe(l, std::move(name), components);
    // An automatically numbered key is a primary key too, so it sets both flags.
    k.primary = flag != KeyFlag::None;
    k.autoNumber = flag == KeyFlag::PrimaryAutoNumber;
    l.keys.push_back(std::move(k));
}

void addIndex(Layout& l, std::string name, std::initializer_list<std::string_view> components) {
    l.indexes.push_back(describe(l, std::move(name), components));
}

} // namespace tolvera
