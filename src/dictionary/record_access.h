#pragma once
// Reading and writing one field of a record through its layout, for code that
// works on any file (lists, import and export, the storage engine).
#include <cstdint>
#include <string_view>

#include "dictionary/layout.h"

namespace tolvera {

inline std::int64_t getInt(const void* rec, const FieldDesc& f) {
    const char* p = static_cast<const char*>(rec) + f.offset;
    switch (f.kind) {
    case FieldKind::Long: return *reinterpret_cast<const std::int32_t*>(p);
    case FieldKind::Byte: return *reinterpret_cast<const std::uint8_t*>(p);
    case FieldKind::Date: return reinterpret_cast<const Date*>(p)->dayNumber();
    case FieldKind::Decimal: return reinterpret_cast<const Decimal*>(p)->cents();
    default: return 0;
    }
}

// Stores an integer form (LONG, BYTE, day number, hundredths) without checks;
// callers check ranges and capacities first.
inline void setInt(void* rec, const FieldDesc& f, std::int64_t v) {
    char* p = static_cast<char*>(rec) + f.offset;
    switch (f.kind) {
    case FieldKind::Long: *reinterpret_cast<std::int32_t*>(p) = static_cast<std::int32_t>(v); break;
    case FieldKind::Byte: *reinterpret_cast<std::uint8_t*>(p) = static_cast<std::uint8_t>(v); break;
    case FieldKind::Date: *reinterpret_cast<Date*>(p) = Date::fromDayNumber(static_cast<std::int32_t>(v)); break;
    case FieldKind::Decimal: *reinterpret_cast<Decimal*>(p) = Decimal::fromCents(v); break;
    default: break;
    }
}

inline bool isText(const FieldDesc& f) { return f.kind == FieldKind::String || f.kind == FieldKind::CString; }

// Windows-1250 bytes without trailing blanks.
inline std::string_view getText(const void* rec, const FieldDesc& f) {
    return TextAccess::view(static_cast<const char*>(rec) + f.offset);
}

// Cuts to the field's capacity; callers that must refuse check first.
inline void setText(void* rec, const FieldDesc& f, std::string_view cp1250) {
    TextAccess::assign(static_cast<char*>(rec) + f.offset, f.capacity, cp1250);
}

} // namespace tolvera
