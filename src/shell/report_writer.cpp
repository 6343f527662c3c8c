/*
 * Formats amounts, keeps a reader's progress in range and lays out single pages of band and form
 * reports. For a band report everything follows from the number of details and the band heights:
 * these give the details per page, then the pages, then whether the totals need one more. They are
 * asked for again on each call, so a derived report must keep them unchanged while its pages are
 * read.
 */
#include "shell/report_writer.h"

#include <algorithm>
#include <stdexcept>

#include "base/pictures.h"
#include "base/text.h"

namespace tolvera::report {

std::string amountText(Decimal v, bool decimalPoint) {
    // Wide enough for any amount, so nothing is cut; the blanks go.
    static const Picture comma = Picture::amount(32, Picture::Mark::Comma);
    static const Picture point = Picture::amount(32, Picture::Mark::Point);
    return std::string(trimBoth((decimalPoint ? point : comma).format(v)));
}

void RunControl::setPercent(std::int64_t done, std::int64_t all) {
    // With nothing to count the percentage stays as it was, and the division by zero is avoided.
    if (all <= 0) return;
    percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / all, 0, 100));
}

int BandReport::detailsPerPage() const {
    const double room = setup_.bottom() - setup_.top() - headerHeight();
    const int n = static_cast<int>(room / detailHeight());
    if (n < 1) throw std::logic_error("a detail band does not fit on a page");
    return n;
}

int BandReport::detailPages() const {
    const std::int64_t n = details();
    const int per = detailsPerPage();
    // Rounds up: 41 details at 20 a page give (41 + 19) / 20 = 3 pages, and no details give 0.
    return static_cast<int>((n + per - 1) / per);
}

bool BandReport::totalsOnOwnPage() const {
    const std::int64_t n = details();
    // An empty report has no detail page to carry the totals, so they bring the one page it has.
    if (n == 0) return true;
    const int per = detailsPerPage();
    // For 41 details at 20 a page this is 41 - 2 * 20 = 1; for 40 it is 20, a full page and not 0.
    const std::int64_t onLast = n - static_cast<std::int64_t>(detailPages() - 1) * per;
    const double used = setup_.top() + headerHeight() + static_cast<double>(onLast) * detailHeight();
    return used + totalsHeight() > setup_.bottom();
}

int BandReport::pageCount() const { return detailPages() + (totalsOnOwnPage() ? 1 : 0); }

Page BandReport::page(int index) const {
    if (index < 0 || index >= pageCount()) throw std::out_of_range("no such page");
    Page p;
    p.width = setup_.width();
    p.height = setup_.height();
    p.number = pageNumber(index);
    PageBuilder b(p);
    header(b, setup_.top(), p.number);
    double y = setup_.top() + headerHeight();
    const int per = detailsPerPage();
    // On a page for the totals alone, first is not below the number of details, so the loop draws
    // nothing and the totals stand right under the header.
    const std::int64_t first = static_cast<std::int64_t>(index) * per;
    const std::int64_t end = std::min<std::int64_t>(details(), first + per);
    for (std::int64_t i = first; i < end; ++i, y += detailHeight()) detail(b, y, i);
    if (index == pageCount() - 1) totals(b, y);
    return p;
}

Page FormReport::page(int index) const {
    if (index < 0 || index >= pageCount()) throw std::out_of_range("no such page");
    Page p;
    p.width = setup_.width();
    p.height = setup_.height();
    p.number = index + 1;
    PageBuilder b(p);
    form(b, index);
    return p;
}

} // namespace tolvera::report
