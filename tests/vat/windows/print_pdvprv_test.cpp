// PrintPDVPRV as the return's browse starts it: "PDV izvještaj", then the
// preview with one page per return; an empty table prints no page.
#include <QPushButton>

#include "shell/windows/mnemonics.h"
#include "dictionary/selection.h"
#include "shell/windows/report_preview.h"
#include "shell/windows/window_fixture.h"
#include "support/page_lines.h"
#include "vat/windows/PrintPDVPRV.h"

namespace tolvera::test {
namespace {

using namespace kit;

class PrintReturns : public WindowTest {
protected:
    // Polls up to 1000 times at 5 ms, about five seconds, until no ReportRun window is left.
    // Running out of time is not reported here; the checks after the call would show it.
    static void waitEnd() {
        for (int i = 0; i < 1000 && !windowsOf<ReportRun>().empty(); ++i) QTest::qWait(5);
        settle();
    }
};

TEST_F(PrintReturns, OnePagePerReturnInThePreview) {
    Station& st = data();
    st.PDV.open();
    // Company 2 goes in before 1, so finding company 1 on the first page shows that the pages
    // follow the company and not the order of entry.
    for (int company : {2, 1}) {
        st.PDV.clear();
        st.PDV.PDV_PRE = company;
        st.PDV.PDV_IZP = Decimal::fromUnits(100 * company);
        ASSERT_TRUE(st.PDV.insert());
    }
    // The printed period comes from the G1 selection, as the records inserted above are given no
    // dates, so it must be set before the report starts.
    G1.W1_DATOD = *Date::fromYmd(2010, 3, 1);
    G1.W1_DATDO = *Date::fromYmd(2010, 3, 31);
    auto* r = startOnNewStation<PrintPDVPRV>();
    EXPECT_EQ(r->windowTitle(), "PDV izvještaj");
    EXPECT_EQ(kit::declaredCaption(r->cancelButton()), "Izlaz");
    EXPECT_EQ(r->cancelButton()->toolTip(), "Cancel Report");
    waitEnd();
    auto previews = windowsOf<ReportPreview>();
    ASSERT_EQ(previews.size(), 1u);
    ReportPreview* p = previews[0];
    EXPECT_EQ(p->windowTitle(), "Report Preview - PDVPRV Report");
    ASSERT_EQ(p->pageCount(), 2);
    EXPECT_TRUE(hasText(p->page(0), "100,00")) << "company 1 first";
    EXPECT_TRUE(hasText(p->page(1), "200,00"));
    EXPECT_TRUE(hasText(p->page(1), "01.03.2010. -  31.03.2010."));
    st.PDV.close();
}

TEST_F(PrintReturns, AnEmptyTableSaysSoAndShowsNoPreview) {
    // No return is inserted, so the run ends with a message instead of a preview.
    startOnNewStation<PrintPDVPRV>();
    waitEnd();
    EXPECT_TRUE(windowsOf<ReportPreview>().empty());
    EXPECT_EQ(sink.sink.texts(), std::vector<std::string>{"Nema podataka za štampu."});
}

} // namespace
} // namespace tolvera::test
