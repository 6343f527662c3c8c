#include "shell/print/report_fonts.h"

#include <QFontDatabase>
#include <QMutex>

#include <cmath>
#include <map>

namespace tolvera::report {

namespace {
const char* const kFiles[] = {":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf", ":/fonts/DejaVuSansMono.ttf",
                              ":/fonts/DejaVuSansMono-Bold.ttf"};
} // namespace

bool loadReportFonts() {
    static QMutex mu;
    static int loaded = -1;
    QMutexLocker lock(&mu);
    if (loaded < 0) {
        loaded = 1;
        for (const char* f : kFiles)
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(f)) < 0) loaded = 0;
    }
    return loaded == 1;
}

const QRawFont& rawReportFont(Face face, double size) {
    // From the font the database serves, so a PDF embeds it as it embeds
    // the font of any text.
    thread_local std::map<std::pair<int, long>, QRawFont> fonts;
    const std::pair<int, long> key{static_cast<int>(face), std::lround(size * 1000)};
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() > 64) fonts.clear();
        loadReportFonts();
        QRawFont raw = QRawFont::fromFont(reportFont(face, 12, 72));
        raw.setPixelSize(size);
        it = fonts.emplace(key, raw).first;
    }
    return it->second;
}

QFont reportFont(Face face, double size, double dpi) {
    const bool mono = face == Face::Mono || face == Face::MonoBold;
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setBold(face == Face::SansBold || face == Face::MonoBold);
    // The painter is scaled to points, so the size is given as on a 72 dpi device.
    f.setPointSizeF(size * 72.0 / dpi);
    // The same advances on screen as on paper, so the preview shows the page.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // No ligatures: "fi" stays two letters, for a reader of the PDF's text
    // too. Qt shapes without them once letters are spaced at all.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return f;
}

} // namespace tolvera::report
