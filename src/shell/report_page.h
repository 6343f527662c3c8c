#pragma once
// A printed page as data: positioned texts, rules and framed boxes, in
// points (1/72 inch) from the page's top left corner. The report writer
// makes them; one painter draws them to the printer, to PDF or into the
// preview, so what a test reads is what is printed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvera::report {

// The faces every page uses; all hold every Bosnian letter.
enum class Face : std::uint8_t { Sans, SansBold, Mono, MonoBold };
enum class Align : std::uint8_t { Left, Right, Center };

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
};

// A text set on one line inside its box, centred vertically. The painter
// never cuts it: a text wider than its box is drawn narrower to fit.
struct Text {
    Rect box;
    std::string text; // UTF-8
    Face face = Face::Sans;
    double size = 8;  // points
    Align align = Align::Left;
};

struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.5;
    bool dotted = false;
};

struct Frame {
    Rect box;
    double width = 0.5;
};

struct Page {
    double width = 0, height = 0;
    int number = 0; // the number printed on it
    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<Frame> frames;
};

// A4 in points.
constexpr double kA4Short = 595.28;
constexpr double kA4Long = 841.89;

// The advance of one character of the monospaced faces, per point of size.
constexpr double kMonoAdvance = 1233.0 / 2048.0;

// Characters (code points) of a UTF-8 text.
std::size_t characters(std::string_view utf8);

// Adds to a page; the helpers are what every report needs.
class PageBuilder {
public:
    explicit PageBuilder(Page& page) : p_(page) {}
    Page& page() { return p_; }

    void text(Rect box, std::string utf8, Face face, double size, Align align = Align::Left);
    // A value in a field of `positions` monospaced characters of `size`,
    // starting at x, on the line from y of height h. A longer value is set
    // smaller so that it fits the field whole: a field never cuts a value.
    void field(double x, double y, double h, int positions, std::string utf8, double size,
               Align align = Align::Left, Face face = Face::Mono);
    void hline(double x1, double x2, double y, double width = 0.5);
    void vline(double x, double y1, double y2, double width = 0.5);
    void dotted(double x1, double x2, double y, double width = 0.5);
    void frame(Rect box, double width = 0.5);

private:
    Page& p_;
};

// Width of `positions` monospaced characters of `size`.
inline double monoWidth(double positions, double size) { return positions * size * kMonoAdvance; }

} // namespace tolvera::report
