// Tax outputs and batch walks run while another copy of the program
// commits an import into the book they read: each has exactly the records of
// one state that existed, and the import goes in after it (see
// child_process.h for the second copy).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "dictionary/csv_transfer.h"
#include "ebooks/ebook_fixture.h"
#include "processing/book_printouts.h"
#include "processing/kuf_processing.h"
#include "support/child_process.h"
#include "support/outside_db.h"
#include "vat/vat_return.h"

namespace tolvera::test {
namespace {

constexpr const char* kChildTest = "OutputsDuringImportChild.Run";
constexpr int kRecords = 2000, kImported = 1000;

// An output stream that calls back on every write the stream passes on.
class TickingBuf : public std::stringbuf {
public:
    explicit TickingBuf(std::function<void()> tick) : tick_(std::move(tick)) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        tick_();
        return std::stringbuf::xsputn(s, n);
    }

private:
    std::function<void()> tick_;
};

class OutputsDuringImport : public EbookTest {
protected:
    void seedBooks() {
        company(7, "4400123456789");
        for (auto* f : {static_cast<FileInstance*>(&st->KU), static_cast<FileInstance*>(&st->KI)}) f->open();
        Transaction ku(st->KU), ki(st->KI);
        for (int red = 1; red <= kRecords; ++red) {
            KUFPED u = kuf(7, red, 1, "U", "05.03.2012", "06.03.2012", 101);
            u.KU_DAO = Day("06.03.2012");
            u.KU_INP = D("1.00");
            st->KU = u;
            ASSERT_TRUE(st->KU.insert());
            st->KI = kif(7, red, 1, "F", "05.03.2012", 101);
            ASSERT_TRUE(st->KI.insert());
        }
        ASSERT_TRUE(ku.commit());
        ASSERT_TRUE(ki.commit());
        st->KU.close();
        st->KI.close();
    }
};

TEST_F(OutputsDuringImport, EachReadsOneStateAndTheImportWaitsForIt) {
    seedBooks();
    select(7, "01.03.2012", "31.03.2012");
    using Tick = std::function<void()>;
    struct Case {
        const char* what;
        const char* book; // the file the other copy imports into
        int signalAt;     // the tick at which the other copy commits; below 0: counted back from the last
        // Runs the output on the station; returns its records (lines, rows).
        std::function<std::int64_t(Station&, const Tick&)> run;
    };
    const Case cases[] = {
        {"e-KUF", "KUFPED", 100,
         [&](Station& s, const Tick& tick) {
             auto p = params(1);
             p.onLine = [&](std::int32_t) { tick(); };
             EbookResult r = FormiranjeEKUF(s, p);
             EXPECT_TRUE(r.written);
             return std::int64_t{r.W1_BRSSL};
         }},
        {"e-KIF", "KIFPED", 100,
         [&](Station& s, const Tick& tick) {
             auto p = params(1);
             p.onLine = [&](std::int32_t) { tick(); };
             EbookResult r = FormiranjeEKIF(s, p);
             EXPECT_TRUE(r.written);
             return std::int64_t{r.W1_BRSSL};
         }},
        {"VAT return, KUF side (its second walk)", "KUFPED", -100,
         [](Station& s, const Tick& tick) {
             VatComputation c = computeVatReturn(s, VatReturnRequest::fromSelection(1), [&](std::int32_t) {
                 tick();
                 return true;
             });
             EXPECT_EQ(c.refusal, "");
             return std::int64_t{c.counter};
         }},
        {"KUF list totals", "KUFPED", 100,
         [](Station& s, const Tick& tick) {
             KufTotalsResult r = zbir(s, Period::fromSelection(), KufList::All, [&](const KufSums&) { tick(); });
             EXPECT_EQ(r.refusal, "");
             return r.rows;
         }},
        {"KUF printout", "KUFPED", 100,
         [](Station& s, const Tick& tick) {
             KufPrintResult r = printKufRows(s, BookPrintout::KUF, PrintoutSettings::fromSelection(), [&](const KufPrintRow&) {
                 tick();
                 return true;
             });
             EXPECT_EQ(r.refusal, "");
             return r.rows;
         }},
        {"export", "KIFPED", 1,
         [](Station& s, const Tick& tick) {
             TickingBuf buf(tick);
             std::ostream out(&buf);
             EXPECT_FALSE(exportCsv(s, "KIFPED", out));
             const std::string csv = buf.str();
             return static_cast<std::int64_t>(std::count(csv.begin(), csv.end(), '\n')) - 1;
         }},
    };
    int imports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t before = c.run(*st, [] {});

        Child child(kChildTest, std::string(c.book) + " " + std::to_string(++imports), data.path());
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(child.receive(), 'r'); // its records are added, not yet committed
        const std::int64_t signalAt = c.signalAt > 0 ? c.signalAt : before + c.signalAt;
        std::int64_t ticks = 0;
        bool committedMeanwhile = false;
        char answer = 0;
        const std::int64_t during = c.run(*st, [&] {
            if (++ticks != signalAt) return;
            child.send('g');
            committedMeanwhile = child.receiveWithin(500, answer);
        });
        // On the server the snapshot holds no lock: the commit need not wait.
        if (!onServer(data.path())) {
            EXPECT_FALSE(committedMeanwhile) << "the commit waits for the end of the walk";
        }
        EXPECT_GE(ticks, signalAt);
        EXPECT_EQ(during, before) << "the state before the import";
        if (!committedMeanwhile) answer = child.receive();
        EXPECT_EQ(answer, 'c') << readBytes(child.log);
        EXPECT_EQ(child.wait(), 0) << readBytes(child.log);

        const std::int64_t after = c.run(*st, [] {});
        EXPECT_EQ(after, before + kImported) << "the state after the import";
    }
}

// The other copy: adds kImported records to the book its role names in one
// transaction, says so, and commits when told to.
TEST(OutputsDuringImportChild, Run) {
    auto side = ChildSide::fromEnvironment();
    if (!side) GTEST_SKIP() << "runs only as the second program of OutputsDuringImport";
    ScopedSink s;
    Station st(side->dir);
    std::istringstream role(side->role);
    std::string book;
    int round = 0;
    role >> book >> round;
    FileInstance& f = book == "KUFPED" ? static_cast<FileInstance&>(st.KU) : static_cast<FileInstance&>(st.KI);
    f.open();
    Transaction t(f);
    ASSERT_TRUE(t.active());
    for (int i = 1; i <= kImported; ++i) {
        const int red = 100000 * round + i;
        if (book == "KUFPED") {
            st.KU.clear();
            st.KU.KU_PRE = 7;
            st.KU.KU_RED = red;
            st.KU.KU_DAD = st.KU.KU_DAO = st.KU.KU_DAP = *Date::fromYmd(2012, 3, 20);
            ASSERT_TRUE(st.KU.insert());
        } else {
            st.KI.clear();
            st.KI.KI_PRE = 7;
            st.KI.KI_RED = red;
            st.KI.KI_DAD = *Date::fromYmd(2012, 3, 20);
            ASSERT_TRUE(st.KI.insert());
        }
    }
    side->send('r');
    ASSERT_EQ(side->receive(), 'g');
    side->send(t.commit() ? 'c' : 'f');
    EXPECT_TRUE(s.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
