#pragma once
// The report writer: a report reads its records once, keeping what its rows
// print, and lays out a page only when that page is asked for. So the
// preview shows page 1 at once, and printing or writing a PDF holds one
// page at a time however long the report is.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "shell/report_page.h"

namespace tolvera::report {

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    double margin = 24; // all four sides, points

    double width() const { return orientation == Orientation::Landscape ? kA4Long : kA4Short; }
    double height() const { return orientation == Orientation::Landscape ? kA4Short : kA4Long; }
    double left() const { return margin; }
    double right() const { return width() - margin; }
    double top() const { return margin; }
    double bottom() const { return height() - margin; }
    double bodyWidth() const { return right() - left(); }
};

// An amount with two decimals and a leading minus, whole however long:
// 1.234,56, or with `decimalPoint` 1,234.56.
std::string amountText(Decimal v, bool decimalPoint = false);

// What the painter, the PDF writer and the preview read.
class Pages {
public:
    virtual ~Pages() = default;
    virtual PageSetup setup() const = 0;
    virtual int pageCount() const = 0;
    // Laid out now; index 0 is the first page.
    virtual Page page(int index) const = 0;
};

// Between a report that reads and the window that shows how far it is:
// the reader sets the percentage and stops at the next record once cancel
// is set.
struct RunControl {
    std::atomic<int> percent{0};
    std::atomic<bool> cancel{false};
    void setPercent(std::int64_t done, std::int64_t all);
};

// What reading a report gives: its pages, or why there are none.
struct Collected {
    std::unique_ptr<Pages> pages;
    bool cancelled = false; // stopped by the user: nothing is printed
    std::string refusal;    // the report could not be made; the message to show
    bool ok() const { return pages && !cancelled && refusal.empty(); }
};

// Exact sums of a report's amount columns over its detail rows, for the
// totals band.
class RunningSums {
public:
    explicit RunningSums(std::size_t columns = 0) : sums_(columns) {}
    void add(std::size_t column, Decimal v) { sums_.at(column) += v; }
    Decimal operator[](std::size_t column) const { return sums_.at(column); }
    std::size_t size() const { return sums_.size(); }

private:
    std::vector<Decimal> sums_;
};

// A page header on every page, detail bands of one height in order, and a
// totals band after the last detail (on a page of its own when it does not
// fit under it). An empty report is one page: header and totals.
// Page numbers continue from firstPage; the counting column from firstCount.
class BandReport : public Pages {
public:
    BandReport(PageSetup setup, int firstPage, std::int32_t firstCount)
        : setup_(setup), firstPage_(firstPage), firstCount_(firstCount) {}

    PageSetup setup() const override { return setup_; }
    int pageCount() const override;
    Page page(int index) const override;

    // Detail bands on a full page.
    int detailsPerPage() const;
    // The value of the counting column for detail `index`.
    std::int32_t count(std::int64_t index) const { return static_cast<std::int32_t>(firstCount_ + index); }
    int pageNumber(int index) const { return firstPage_ + index; }

protected:
    virtual std::int64_t details() const = 0;
    virtual double headerHeight() const = 0;
    virtual double detailHeight() const = 0;
    virtual double totalsHeight() const = 0;
    // Each draws its band from `top` down.
    virtual void header(PageBuilder& b, double top, int pageNumber) const = 0;
    virtual void detail(PageBuilder& b, double top, std::int64_t index) const = 0;
    virtual void totals(PageBuilder& b, double top) const = 0;

private:
    // Pages that hold detail bands, and whether the totals need one more.
    int detailPages() const;
    bool totalsOnOwnPage() const;

    PageSetup setup_;
    int firstPage_;
    std::int32_t firstCount_;
};

// One page per record (a form filled in once per record).
class FormReport : public Pages {
public:
    explicit FormReport(PageSetup setup) : setup_(setup) {}
    PageSetup setup() const override { return setup_; }
    int pageCount() const override { return static_cast<int>(forms()); }
    Page page(int index) const override;

protected:
    virtual std::int64_t forms() const = 0;
    virtual void form(PageBuilder& b, std::int64_t index) const = 0;

private:
    PageSetup setup_;
};

} // namespace tolvera::report
