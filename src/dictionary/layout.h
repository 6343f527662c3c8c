#pragma once
// The description of one file of the dictionary: its fields in order, with
// type, width and place in the record struct, and its keys. The storage
// engine works from this description alone.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/decimal.h"
#include "base/text.h"

namespace tolvera {

enum class FieldKind : std::uint8_t { Long, Byte, Date, Decimal, String, CString };
enum class StorageKind : std::uint8_t { Keyed, Text, Memory };

struct FieldDesc {
    std::string name;        // "KU_PRE"
    FieldKind kind;
    std::uint16_t width;     // bytes in the layout: LONG 4, BYTE 1, DECIMAL n, STRING n, CSTRING n
    std::uint16_t capacity;  // characters a text holds, digits a decimal holds; 0 otherwise
    std::size_t offset;      // place of the member in the record struct
};

// The type as the record layouts write it: "LONG", "BYTE", "date",
// "DECIMAL(7)", "STRING(20)", "CSTRING(60)".
std::string typeName(const FieldDesc& f);

struct KeyDesc {
    std::string name;              // "KeyKUKPRED"
    std::string written;           // "KU:KeyKUKPRED", as the duplicate-key message shows it
    std::vector<int> components;   // field indexes, in order
    bool primary = false;
    bool autoNumber = false;
};

struct Layout {
    std::string label;    // "KUFPED"
    std::string prefix;   // "KU"
    StorageKind storage = StorageKind::Keyed;
    std::string fileName; // text files: the name inside the e-book folder ("Kifispor.txt")
    std::vector<FieldDesc> fields;
    std::vector<KeyDesc> keys;
    // Indexes of the program's own beside the keys, for a selection by a
    // field that no key holds (the KUF's date of receipt). The structure
    // check knows them as it knows the keys, but a file that lacks one (made
    // by an earlier version or by another program) has no other structure:
    // the index is built when the file is opened, without a message.
    std::vector<KeyDesc> indexes;
    std::size_t structSize = 0;
    void (*clear)(void* record) = nullptr;

    // "KU_PRE" or "KU:KU_PRE"; -1 when unknown.
    int fieldIndex(std::string_view name) const;
    // "KeyKUKPRED" or "KU:KeyKUKPRED"; -1 when unknown.
    int keyIndex(std::string_view name) const;
    int primaryKey() const;
    // The orders a file can be walked in: its keys, then its own indexes.
    int orders() const { return static_cast<int>(keys.size() + indexes.size()); }
    const KeyDesc& order(int i) const {
        const auto k = static_cast<std::size_t>(i);
        return k < keys.size() ? keys[k] : indexes[k - keys.size()];
    }
    // The record's size as the layouts count it (sum of the field widths).
    int recordBytes() const;
};

// A key of record type R, by its place in R's layout (an index of the
// layout's own follows the keys: it can be walked as a key).
template <class R>
struct Key {
    int index;
    const KeyDesc& desc() const { return R::layout().order(index); }
};

namespace detail {
template <class T> struct FieldTraits;
template <> struct FieldTraits<std::int32_t> { static constexpr FieldKind kind = FieldKind::Long; static constexpr int width = 4, capacity = 0; };
template <> struct FieldTraits<std::uint8_t> { static constexpr FieldKind kind = FieldKind::Byte; static constexpr int width = 1, capacity = 0; };
template <> struct FieldTraits<Date> { static constexpr FieldKind kind = FieldKind::Date; static constexpr int width = 4, capacity = 0; };
template <int B> struct FieldTraits<Dec<B>> { static constexpr FieldKind kind = FieldKind::Decimal; static constexpr int width = B, capacity = Dec<B>::kDigits; };
template <std::size_t N> struct FieldTraits<FixedText<N, false>> { static constexpr FieldKind kind = FieldKind::String; static constexpr int width = N, capacity = N; };
template <std::size_t N> struct FieldTraits<FixedText<N, true>> { static constexpr FieldKind kind = FieldKind::CString; static constexpr int width = N, capacity = N - 1; };
} // namespace detail

// Builds a layout from member pointers, so widths and types come from the
// struct itself and cannot disagree with it:
//   LayoutBuilder<KUFPED>("KUFPED", "KU").field(&KUFPED::KU_PRE, "KU_PRE")...
//       .key("KeyKUKPRED", {"KU_PRE", "KU_RED"}, KeyFlag::Primary).build();
enum class KeyFlag { None, Primary, PrimaryAutoNumber };

template <class R>
class LayoutBuilder {
public:
    LayoutBuilder(std::string label, std::string prefix, StorageKind storage = StorageKind::Keyed) {
        l_.label = std::move(label);
        l_.prefix = std::move(prefix);
        l_.storage = storage;
        l_.structSize = sizeof(R);
        l_.clear = [](void* p) { *static_cast<R*>(p) = R{}; };
    }
    LayoutBuilder& fileName(std::string name) { l_.fileName = std::move(name); return *this; }

    template <class M>
    LayoutBuilder& field(M R::*member, std::string name) {
        using T = detail::FieldTraits<M>;
        static const R probe{};
        auto offset = static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                               reinterpret_cast<const char*>(&probe));
        l_.fields.push_back({std::move(name), T::kind, static_cast<std::uint16_t>(T::width),
                             static_cast<std::uint16_t>(T::capacity), offset});
        return *this;
    }

    LayoutBuilder& key(std::string name, std::initializer_list<std::string_view> components, KeyFlag flag = KeyFlag::None);
    LayoutBuilder& index(std::string name, std::initializer_list<std::string_view> components);

    Layout build() { return std::move(l_); }

private:
    Layout l_;
};

// Declared here, defined once in layout.cpp for the shared part.
void addKey(Layout& l, std::string name, std::initializer_list<std::string_view> components, KeyFlag flag);
void addIndex(Layout& l, std::string name, std::initializer_list<std::string_view> components);

template <class R>
LayoutBuilder<R>& LayoutBuilder<R>::key(std::string name, std::initializer_list<std::string_view> components, KeyFlag flag) {
    addKey(l_, std::move(name), components, flag);
    return *this;
}

template <class R>
LayoutBuilder<R>& LayoutBuilder<R>::index(std::string name, std::initializer_list<std::string_view> components) {
    addIndex(l_, std::move(name), components);
    return *this;
}

} // namespace tolvera
