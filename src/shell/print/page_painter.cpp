#include "shell/print/page_painter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <optional>

#include "shell/print/report_fonts.h"

namespace tolvera::report {

namespace {

int flags(Align a) {
    const int h = a == Align::Left ? Qt::AlignLeft : a == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
    return h | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
}

QPageLayout layoutOf(const PageSetup& s) {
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
    const double dpi = p.device()->logicalDpiY();

    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    for (const Line& l : page.lines) {
        pen.setWidthF(l.width);
        pen.setStyle(l.dotted ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
    }
    pen.setStyle(Qt::SolidLine);
    p.setBrush(Qt::NoBrush);
    for (const Frame& f : page.frames) {
        pen.setWidthF(f.width);
        p.setPen(pen);
        p.drawRect(QRectF(f.box.x, f.box.y, f.box.w, f.box.h));
    }

    p.setPen(Qt::black);
    Face face = Face::Sans;
    double size = -1;
    std::optional<QFontMetricsF> metrics;
    for (const Text& t : page.texts) {
        if (!metrics || t.face != face || t.size != size) {
            face = t.face;
            size = t.size;
            const QFont font = reportFont(face, size, dpi);
            p.setFont(font);
            metrics.emplace(font, p.device());
        }
        const QString s = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
        QRectF box(t.box.x, t.box.y, t.box.w, t.box.h);
        const double width = metrics->horizontalAdvance(s);
        if (width <= t.box.w + 0.01) {
            p.drawText(box, flags(t.align), s);
            continue;
        }
        // Never cut: a text wider than its box is drawn narrower.
        p.save();
        p.translate(t.box.x, 0);
        p.scale(t.box.w / width, 1);
        p.drawText(QRectF(0, t.box.y, width, t.box.h), flags(Align::Left), s);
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
    const double scale = device.logicalDpiX() / 72.0;
    int done = 0;
    for (int index : which) {
        if (done && !device.newPage()) {
            painter.end();
            return "Nova strana se ne može započeti.";
        }
        paintPage(painter, pages.page(index), scale);
        ++done;
        if (progress && !progress(done)) {
            painter.end();
            return "Štampa je prekinuta.";
        }
    }
    if (!painter.end()) return "Štampa nije završena.";
    return {};
}

} // namespace tolvera::report
