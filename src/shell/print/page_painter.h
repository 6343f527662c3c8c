#pragma once
// Draws a page of the report writer. One painter for the printer, the PDF
// and the preview, so each shows the same page.
#include <functional>
#include <string>
#include <vector>

#include "shell/report_writer.h"

class QPainter;
class QPagedPaintDevice;

namespace tolvera::report {

// Draws `page` with its top left corner at the painter's origin, `scale`
// device units to a point.
void paintPage(QPainter& painter, const Page& page, double scale);

// The 0-based indexes of every page of `pages`.
std::vector<int> allPages(const Pages& pages);

// Draws the pages in `which` (0-based, in that order) on `device`, one page
// laid out at a time; `progress` sees each page done (false stops). Returns
// an empty text on success, else what went wrong.
std::string paintPages(QPagedPaintDevice& device, const Pages& pages, const std::vector<int>& which,
                       const std::function<bool(int done)>& progress = {});

} // namespace tolvera::report
