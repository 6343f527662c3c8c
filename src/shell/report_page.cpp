/*
 * Appends texts, rules and frames to the lists of the page that PageBuilder refers to; nothing is
 * drawn here. Values for fixed-width fields go through field, which picks the size and hands over
 * to text.
 */
#include "shell/report_page.h"

namespace tolvera::report {

// Bytes of the form 10xxxxxx continue a character and are not counted, so "č", two bytes, counts
// as one.
std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void PageBuilder::text(Rect box, std::string utf8, Face face, double size, Align align) {
    if (utf8.empty()) return;
    p_.texts.push_back(Text{box, std::move(utf8), face, size, align});
}

void PageBuilder::field(double x, double y, double h, int positions, std::string utf8, double size, Align align,
                        Face face) {
    const std::size_t n = characters(utf8);
    if (n == 0) return;
    // The box keeps the width of the asked size; only the letters shrink. With 10 positions, size
    // 8 and 16 characters, the size becomes 8 * 10 / 16 = 5.
    const double width = monoWidth(positions, size);
    if (n > static_cast<std::size_t>(positions)) size = size * positions / static_cast<double>(n);
    text(Rect{x, y, width, h}, std::move(utf8), face, size, align);
}

void PageBuilder::hline(double x1, double x2, double y, double width) { p_.lines.push_back(Line{x1, y, x2, y, width}); }

void PageBuilder::vline(double x, double y1, double y2, double width) { p_.lines.push_back(Line{x, y1, x, y2, width}); }

void PageBuilder::dotted(double x1, double x2, double y, double width) {
    p_.lines.push_back(Line{x1, y, x2, y, width, true});
}

void PageBuilder::frame(Rect box, double width) { p_.frames.push_back(Frame{box, width}); }

} // namespace tolvera::report
