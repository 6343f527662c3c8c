/*
 * Converts the e-book encoding to and from its settings text, and measures a Windows-1250 text in
 * UTF-8 without building the converted text. What encodingName() writes, parseEncoding() reads
 * back.
 */
#include "ebooks/ebook_encoding.h"

#include <array>
#include <cctype>

#include "base/text.h"

namespace tolvera {

const char* const kEbookSettingsSection = "TolveraExport";
const char* const kEbookEncodingKey = "Kodiranje";

const char* encodingName(EbookEncoding e) { return e == EbookEncoding::Utf8 ? "UTF-8" : "Windows-1250"; }

std::optional<EbookEncoding> parseEncoding(std::string_view s) {
    std::string lower;
    // The cast matters: tolower() is undefined for a negative char. Blanks are not trimmed, so
    // "utf-8 " gives nullopt.
    for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "utf-8") return EbookEncoding::Utf8;
    if (lower == "windows-1250") return EbookEncoding::Windows1250;
    return std::nullopt;
}

std::size_t utf8Size(std::string_view cp1250) {
    // Built once, on the first call, from toUtf8() itself, so the sizes agree with that
    // conversion.
    static const std::array<unsigned char, 256> kSize = [] {
        std::array<unsigned char, 256> a{};
        for (int b = 0; b < 256; ++b) a[b] = static_cast<unsigned char>(toUtf8(std::string(1, static_cast<char>(b))).size());
        return a;
    }();
    // ASCII stays one byte: only the bytes above it are looked up.
    std::size_t n = 0;
    // "Brčko" counts 2 for "Br", 2 for "č" and 2 for "ko": 6.
    for (std::size_t i = 0; i < cp1250.size();) {
        const std::size_t run = asciiRun(cp1250.substr(i));
        n += run;
        i += run;
        if (i < cp1250.size()) n += kSize[static_cast<unsigned char>(cp1250[i++])];
    }
    return n;
}

} // namespace tolvera
