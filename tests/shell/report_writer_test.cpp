// The report writer: which band lands on which page, page numbers and the
// counting column, fields that never cut a value, amounts whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/report_writer.h"
#include "support/page_lines.h"

namespace tolvera::report {
namespace {

// Header 100, details 50, totals `totalsH` on a portrait A4 with margins
// 24: 693.89 points under the header, so 13 details fill a page.
class Numbers : public BandReport {
public:
    Numbers(std::int64_t n, double totalsH, int firstPage = 1, std::int32_t firstCount = 1)
        : BandReport(PageSetup{}, firstPage, firstCount), n_(n), totalsH_(totalsH) {}

protected:
    std::int64_t details() const override { return n_; }
    double headerHeight() const override { return 100; }
    double detailHeight() const override { return 50; }
    double totalsHeight() const override { return totalsH_; }
    void header(PageBuilder& b, double top, int number) const override {
        b.text(Rect{24, top, 100, 10}, "page " + std::to_string(number), Face::Sans, 8);
    }
    void detail(PageBuilder& b, double top, std::int64_t index) const override {
        b.field(24, top, 10, 6, std::to_string(count(index)), 8, Align::Right);
    }
    void totals(PageBuilder& b, double top) const override { b.text(Rect{24, top, 100, 10}, "totals", Face::Sans, 8); }

private:
    std::int64_t n_;
    double totalsH_;
};

// The detail values of each page, and on which page the totals are.
struct Laid {
    std::vector<std::vector<std::string>> details;
    std::vector<std::string> headers;
    int totalsOn = -1;
    int totalsSeen = 0;
};

Laid lay(const Pages& r) {
    Laid out;
    for (int i = 0; i < r.pageCount(); ++i) {
        Page p = r.page(i);
        out.details.emplace_back();
        for (const Text& t : p.texts) {
            if (t.face == Face::Mono) out.details.back().push_back(t.text);
            else if (t.text == "totals") {
                out.totalsOn = i;
                ++out.totalsSeen;
            } else out.headers.push_back(t.text);
        }
    }
    return out;
}

TEST(BandReport, DetailsFillPagesAndTheTotalsComeAfterTheLast) {
    struct Case {
        std::int64_t details;
        double totals;
        int pages, totalsOn;
        std::vector<std::size_t> perPage;
    } cases[] = {
        {0, 40, 1, 0, {0}},           // an empty report: the header and the totals
        {1, 40, 1, 0, {1}},
        {13, 40, 1, 0, {13}},         // 43.89 points left under the last: the totals fit
        {13, 45, 2, 1, {13, 0}},      // they do not: a page of their own
        {12, 95, 2, 1, {12, 0}},
        {12, 90, 1, 0, {12}},
        {14, 40, 2, 1, {13, 1}},
        {27, 40, 3, 2, {13, 13, 1}},
    };
    for (const Case& c : cases) {
        Numbers r(c.details, c.totals);
        SCOPED_TRACE(std::to_string(c.details) + " details");
        EXPECT_EQ(r.detailsPerPage(), 13);
        ASSERT_EQ(r.pageCount(), c.pages);
        Laid l = lay(r);
        EXPECT_EQ(l.totalsOn, c.totalsOn);
        EXPECT_EQ(l.totalsSeen, 1);
        std::vector<std::size_t> per;
        std::vector<std::string> all;
        for (auto& d : l.details) {
            per.push_back(d.size());
            all.insert(all.end(), d.begin(), d.end());
        }
        EXPECT_EQ(per, c.perPage);
        // Every detail once, in order, counted from 1.
        ASSERT_EQ(all.size(), static_cast<std::size_t>(c.details));
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], std::to_string(i + 1));
    }
}

TEST(BandReport, PageNumbersAndTheCountingColumnContinueFromTheirFirstNumbers) {
    Numbers r(14, 40, 7, 41);
    Laid l = lay(r);
    EXPECT_EQ(l.headers, (std::vector<std::string>{"page 7", "page 8"}));
    EXPECT_EQ(l.details[0].front(), "41");
    EXPECT_EQ(l.details[1].front(), "54");
    EXPECT_EQ(r.page(1).number, 8);
    EXPECT_THROW(r.page(2), std::out_of_range);
}

TEST(PageBuilder, AFieldSetsALongerValueSmallerInsteadOfCuttingIt) {
    Page p;
    PageBuilder b(p);
    b.field(10, 20, 9, 17, "99.999.999.999,99", 8, Align::Right);  // exactly 17
    b.field(10, 30, 9, 17, "-99.999.999.999,99", 8, Align::Right); // 18 in 17 positions
    b.field(10, 40, 9, 20, "Čelik Ćehajić", 8);                   // letters, not bytes, are counted
    b.field(10, 50, 9, 20, "", 8);                                // nothing to print
    ASSERT_EQ(p.texts.size(), 3u);
    EXPECT_DOUBLE_EQ(p.texts[0].size, 8);
    EXPECT_DOUBLE_EQ(p.texts[0].box.w, monoWidth(17, 8));
    EXPECT_EQ(p.texts[1].text, "-99.999.999.999,99");
    EXPECT_DOUBLE_EQ(p.texts[1].box.w, monoWidth(17, 8));
    EXPECT_LE(monoWidth(18, p.texts[1].size), p.texts[1].box.w + 1e-9);
    EXPECT_DOUBLE_EQ(p.texts[2].size, 8);
}

TEST(AmountText, IsWholeHoweverLong) {
    struct Case {
        std::int64_t cents;
        const char* comma;
        const char* point;
    } cases[] = {
        {0, "0,00", "0.00"},
        {-5, "-0,05", "-0.05"},
        {123456, "1.234,56", "1,234.56"},
        {9999999999999, "99.999.999.999,99", "99,999,999,999.99"},
        {-9999999999999, "-99.999.999.999,99", "-99,999,999,999.99"},
        {INT64_MAX, "92.233.720.368.547.758,07", "92,233,720,368,547,758.07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(amountText(Decimal::fromCents(c.cents)), c.comma);
        EXPECT_EQ(amountText(Decimal::fromCents(c.cents), true), c.point);
    }
}

TEST(RunControl, PercentOfTheWayAlong) {
    RunControl c;
    c.setPercent(45, 100);
    EXPECT_EQ(c.percent.load(), 45);
    c.setPercent(1, 3);
    EXPECT_EQ(c.percent.load(), 33);
    c.setPercent(7, 0); // nothing to measure by: unchanged
    EXPECT_EQ(c.percent.load(), 33);
    c.setPercent(12, 10);
    EXPECT_EQ(c.percent.load(), 100);
}

} // namespace
} // namespace tolvera::report
