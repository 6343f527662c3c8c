/*
 * Paints laid-out report pages with Qt. paintPages prepares the device, opens one QPainter on it
 * and calls paintPage for each wanted page; paintPage can also be used alone, with a painter that
 * is already open. Page coordinates are in points, and the painter's scale turns them into device
 * units. Within a page the lines come first, then the frames, then the texts on top.
 */
#include "shell/print/page_painter.h"

#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>


#include "shell/print/report_fonts.h"

namespace tolvera::report {

namespace {

QPageLayout layoutOf(const PageSetup& s) {
    // No margins, so that the origin is the corner of the paper and page coordinates count from
    // there.
    return QPageLayout(QPageSize(QPageSize::A4),
                       s.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void paintPage(QPainter& p, const Page& page, double scale) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(scale, scale);

    QPen pen(Qt::black);
    // Qt's default square cap would lengthen each line by half its width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    for (const Line& l : page.lines) {
        pen.setWidthF(l.width);
        pen.setStyle(l.dotted ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
    }
    // The last line may have left the pen dotted.
    pen.setStyle(Qt::SolidLine);
    p.setBrush(Qt::NoBrush);
    for (const Frame& f : page.frames) {
        pen.setWidthF(f.width);
        p.setPen(pen);
        p.drawRect(QRectF(f.box.x, f.box.y, f.box.w, f.box.h));
    }

    p.setPen(Qt::black);
    QGlyphRun run;
    QList<QPointF> positions;
    for (const Text& t : page.texts) {
        const QRawFont& font = rawReportFont(t.face, t.size);
        if (!font.isValid()) continue;
        const QString s = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
        const QList<quint32> glyphs = font.glyphIndexesForString(s);
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
        positions.resize(glyphs.size());
        double width = 0;
        // Each glyph starts where the ones before it end: advances of 5, 6 and 4 give positions 0,
        // 5 and 11 and a width of 15.
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            positions[i] = QPointF(width, 0);
            width += advances[i].x();
        }
        // On the line's middle, as a line of text sits in its box.
        const double baseline = t.box.y + (t.box.h + font.ascent() - font.descent()) / 2;
        double x = t.box.x, squeeze = 1;
        // A text 120 wide in a box of 100 is scaled by 100 / 120 = 0.83 and starts at the left
        // edge whatever its alignment; the 0.01 allows for rounding.
        if (width > t.box.w + 0.01) squeeze = t.box.w / width; // never cut: drawn narrower
        else if (t.align == Align::Right) x = t.box.right() - width;
        else if (t.align == Align::Center) x = t.box.x + (t.box.w - width) / 2;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        if (squeeze == 1) {
            p.drawGlyphRun(QPointF(x, baseline), run);
            continue;
        }
        // Moving the origin to the text first keeps the horizontal scale from shifting x.
        p.save();
        p.translate(x, baseline);
        p.scale(squeeze, 1);
        p.drawGlyphRun(QPointF(0, 0), run);
        p.restore();
    }
    p.restore();
}

std::vector<int> allPages(const Pages& pages) {
    std::vector<int> v(static_cast<std::size_t>(pages.pageCount()));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
    return v;
}

std::string paintPages(QPagedPaintDevice& device, const Pages& pages, const std::vector<int>& which,
                       const std::function<bool(int)>& progress) {
    loadReportFonts();
    if (which.empty()) return "Izvještaj nema stranica.";
    if (!device.setPageLayout(layoutOf(pages.setup()))) return "Uređaj za štampu ne prima stranu A4.";
    QPainter painter;
    if (!painter.begin(&device)) return "Štampa se ne može započeti.";
    // There are 72 points to the inch: at 1200 dots per inch a point is 16.67 units.
    const double scale = device.logicalDpiX() / 72.0;
    int done = 0;
    for (int index : which) {
        // begin has already opened the first page.
        if (done && !device.newPage()) {
            painter.end();
            return "Nova strana se ne može započeti.";
        }
        paintPage(painter, pages.page(index), scale);
        ++done;
        // Asked after the last page too, so a false there also ends as interrupted.
        if (progress && !progress(done)) {
            painter.end();
            return "Štampa je prekinuta.";
        }
    }
    if (!painter.end()) return "Štampa nije završena.";
    return {};
}

} // namespace tolvera::report
