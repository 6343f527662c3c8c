#pragma once
// The fonts of the printed pages, built into the program so that every
// Bosnian letter prints on any machine and is embedded in a PDF.
#include <QFont>
#include <QRawFont>

#include "shell/report_page.h"

namespace tolvera::report {

// Registers the built-in fonts once; needs a QGuiApplication. False when
// one of them could not be loaded (the system's fonts stand in then).
bool loadReportFonts();

// The face at `size` points, for a device of `dpi` whose painter draws in
// points (scaled by dpi / 72).
QFont reportFont(Face face, double size, double dpi);

// The built-in face at `size` points as a raw font (glyphs and advances in
// points), for drawing texts without shaping them again for each one: the
// printed texts need neither ligatures nor kerning. Kept per thread.
const QRawFont& rawReportFont(Face face, double size);

} // namespace tolvera::report
