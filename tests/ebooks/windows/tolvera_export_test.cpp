// The electronic books window: its controls, the run time and file number
// set as the cursor enters them, the company lookup, "Dalje" writing the
// same file as tolvera-cli with the check's findings after the writer's
// messages, and a long run that leaves the program usable and stops with no
// file when the window is closed.
#include <QButtonGroup>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>

#include <condition_variable>
#include <thread>

#include "shell/windows/mnemonics.h"
#include "books/windows/books_windows_fixture.h"
#include "dictionary/selection.h"
#include "ebooks/windows/TolveraExport.h"
#include "ebooks/windows/procedures.h"
#include "shell/windows/message_list.h"
#include "shell/windows/report_preview.h"
#include "support/page_lines.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "support/files.h"
#include "support/system.h"

namespace tolvera::test {
namespace {

// Holds the writer at one invoice line until released, so that the test
// sees the window while its writer is still running.
class LineGate {
public:
    explicit LineGate(std::int32_t line) : line_(line) {}
    void at(std::int32_t n) {
        std::unique_lock lk(mu_);
        if (n != line_ || released_) return;
        held_ = true;
        cv_.notify_all();
        cv_.wait(lk, [this] { return released_; });
    }
    void release() {
        std::lock_guard lk(mu_);
        released_ = true;
        cv_.notify_all();
    }
    bool isHeld() {
        std::lock_guard lk(mu_);
        return held_;
    }

private:
    std::int32_t line_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool held_ = false, released_ = false;
};

class ExportWindow : public BooksWindowTest {
protected:
    void SetUp() override {
        setEnv("TOLVERA_FOLDER", folder.string());
        registerEbooksWindows();
        BooksWindowTest::SetUp();
        G1.reset();
        addCompany(1, "Čelik d.o.o.");
        setTaxNumber(1, "200000000001");
        addPartner(10, "Kupac d.o.o.", 1, 1, "4200000000010");
        auto& p = data().PKO;
        p.open();
        p.clear();
        p.U3_SPA = 10;
        ASSERT_TRUE(p.fetch(PKOMIT::KeyU3_SPA));
        p.U3_POB = std::string_view("210000000010");
        p.U3_MPA = std::string_view("Tuzla");
        ASSERT_TRUE(p.update());
        p.close();
    }
    void TearDown() override {
        BooksWindowTest::TearDown();
        G1.reset();
        unsetEnv("TOLVERA_FOLDER");
    }
    void setTaxNumber(int company, const char* pob) {
        auto& f = data().PPO;
        f.open();
        f.clear();
        f.U1_PRE = company;
        ASSERT_TRUE(f.fetch(PPODAC::KeyU1_PRE));
        f.U1_POB = std::string_view(pob);
        ASSERT_TRUE(f.update());
        f.close();
    }
    // n invoices of March 2012, one transaction.
    void addKifMonth(int n, int buyer = 10) {
        auto& k = data().KI;
        k.open();
        {
            Transaction t(k);
            for (int i = 1; i <= n; ++i) {
                k.clear();
                k.KI_PRE = 1, k.KI_RED = i, k.KI_TPF = 1, k.KI_KUP = buyer;
                k.KI_BRJ = std::string_view(std::to_string(i) + "/2012");
                k.KI_DAD = *Date::fromYmd(2012, 3, 1 + i % 28);
                k.KI_IZN = Decimal::fromCents(11700 + i), k.KI_OSN = Decimal::fromCents(10000 + i), k.KI_IPO = Decimal::fromCents(1700);
                ASSERT_TRUE(k.insert());
            }
            ASSERT_TRUE(t.commit());
        }
        k.close();
    }
    // The invoice `red` of those names a buyer that is missing: the writer warns there.
    void buyerMissingAt(int red) {
        auto& k = data().KI;
        k.open();
        k.clear();
        k.KI_PRE = 1;
        k.KI_RED = red;
        ASSERT_TRUE(k.fetch(KIFPED::KeyKIFPREDUZECE));
        k.KI_KUP = 999;
        ASSERT_TRUE(k.update());
        k.close();
    }
    // Starts the e-KIF of March 2012 and waits until the writer is held at
    // the gate's line.
    TolveraExport* startUntilHeld(LineGate& gate) {
        auto* w = open();
        w->onLine = [&gate](std::int32_t n) { gate.at(n); };
        choose(w, "1", "01.03.2012", "31.03.2012");
        w->okButton()->click();
        for (int i = 0; i < 3000 && !gate.isHeld(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return w;
    }
    TolveraExport* open() {
        auto* w = openOnNewStation<TolveraExport>();
        settle();
        return w;
    }
    void choose(TolveraExport* w, const char* company, const char* from, const char* to) {
        w->companyEntry()->setText(company);
        w->fromEntry()->setText(from);
        w->toEntry()->setText(to);
    }
    // Runs until the window has ended (the writer done, its messages shown).
    void waitEnded(TolveraExport* w) {
        for (int i = 0; i < 2000 && !ended(w); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        settle();
    }
    // The file without its header's run date and time.
    static std::string withoutHeaderTime(std::string s) {
        const auto end = s.find('\n');
        std::string head = s.substr(0, end);
        for (int i = 0; i < 2; ++i) head = head.substr(0, head.rfind(';'));
        return head + s.substr(end);
    }

    TempDir home;
    std::filesystem::path folder = home / "Tolvera";
};

TEST_F(ExportWindow, ItsControlsAndTheFolderInUse) {
    auto* w = open();
    EXPECT_EQ(w->windowTitle(), "Tolvera");
    EXPECT_EQ(kit::declaredCaption(w->okButton()), "Dalje");
    EXPECT_EQ(w->okButton()->toolTip(), "Accept operation");
    EXPECT_EQ(kit::declaredCaption(w->cancelButton()), "Izlazl");
    EXPECT_EQ(w->cancelButton()->toolTip(), "Cancel Operation");
    EXPECT_EQ(w->folderText()->text().toStdString(), folder.string());
    EXPECT_EQ(w->companyEntry()->toolTip(), "Broj dokumenta");
    EXPECT_EQ(w->fromEntry()->toolTip(), "Tip opisa");
    EXPECT_EQ(w->companyEntry()->maxLength(), 2);
    EXPECT_EQ(w->fileNumberEntry()->maxLength(), 2);
    QStringList kinds;
    for (QAbstractButton* b : w->kinds()->buttons()) kinds << b->text();
    EXPECT_EQ(kinds, QStringList({"KUF", "KIF"}));
    EXPECT_EQ(w->kinds()->checkedId(), -1); // none chosen
    QStringList encodings;
    for (QAbstractButton* b : w->encodings()->buttons()) encodings << b->text();
    EXPECT_EQ(encodings, QStringList({"UTF-8", "Windows-1250"}));
    EXPECT_EQ(w->encodings()->checkedId(), 1); // what the portal takes
    EXPECT_EQ(w->focusWidget(), w->companyEntry());
    // The menu item starts it.
    QAction* item = frame->findChild<QAction*>("TolveraExport");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
}

TEST_F(ExportWindow, EnteringTheDatesTakesTheTimeAndTheFileNumberIsOneEachTime) {
    G1.W1_PRE = 1;
    G1.W1_DATOD = *Date::fromYmd(2012, 3, 1);
    auto* w = open();
    EXPECT_EQ(w->companyEntry()->text(), "1"); // the choices of earlier windows
    EXPECT_EQ(w->companyName()->text(), "Čelik d.o.o.");
    EXPECT_EQ(w->fromEntry()->text(), "01.03.2012");
    EXPECT_TRUE(w->timeText()->text().isEmpty());
    key(w, Qt::Key_Return); // to the date from
    ASSERT_EQ(w->focusWidget(), w->fromEntry());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(w->timeText()->text()).hasMatch()) << w->timeText()->text().toStdString();
    EXPECT_EQ(w->W1_VRI, w->timeText()->text().toStdString());
    EXPECT_EQ(w->fileNumberEntry()->text(), "0");
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return); // past the kinds
    ASSERT_EQ(w->focusWidget(), w->fileNumberEntry());
    EXPECT_EQ(w->fileNumberEntry()->text(), "1");
    EXPECT_EQ(w->W1_BRD, 1);
    type(w, "7");
    EXPECT_EQ(w->fileNumberEntry()->text(), "7");
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->fileNumberEntry());
    EXPECT_EQ(w->fileNumberEntry()->text(), "1"); // back in it: 1 again
}

TEST_F(ExportWindow, AnUnknownCompanyOpensTheListAndCancellingLeavesTheCursorOnTheCode) {
    auto* w = open();
    type(w, "5");
    key(w, Qt::Key_Return);
    auto* list = dynamic_cast<BrowsePPODAC*>(w->activeChild());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->selectButton()->isVisible());
    list->closeButton()->click();
    settle();
    EXPECT_FALSE(ended(w));
    EXPECT_EQ(w->focusWidget(), w->companyEntry());
    w->companyButton()->click();
    settle();
    list = dynamic_cast<BrowsePPODAC*>(w->activeChild());
    ASSERT_NE(list, nullptr);
    list->pick();
    settle();
    EXPECT_EQ(w->companyEntry()->text(), "1");
    EXPECT_EQ(w->companyName()->text(), "Čelik d.o.o.");
    EXPECT_EQ(G1.W1_PRE.load(), 1);
}

TEST_F(ExportWindow, ACompanyAndDatesAcceptedAreTheNextWindowsWithoutDalje) {
    addCompany(2, "Beta d.o.o.");
    G1.W1_PRE = 1;
    auto* w = open();
    ASSERT_EQ(w->focusWidget(), w->companyEntry());
    type(w, "2");
    key(w, Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->fromEntry());
    type(w, "01.02.2012");
    key(w, Qt::Key_Return);
    type(w, "29.02.2012");
    key(w, Qt::Key_Return);
    EXPECT_EQ(G1.W1_PRE.load(), 2);
    EXPECT_EQ(G1.W1_DATOD.load(), *Date::fromYmd(2012, 2, 1));
    EXPECT_EQ(G1.W1_DATDO.load(), *Date::fromYmd(2012, 2, 29));
    w->cancelButton()->click();
    settle();
    ASSERT_TRUE(ended(w));
    auto* again = open();
    EXPECT_EQ(again->companyEntry()->text(), "2");
    EXPECT_EQ(again->fromEntry()->text(), "01.02.2012");
    EXPECT_EQ(again->toEntry()->text(), "29.02.2012");
    // A code no company has, and a text that is no date, are not taken.
    type(again, "9");
    key(again, Qt::Key_Return);
    ASSERT_NE(again->activeChild(), nullptr);
    again->activeChild()->finish(Response::Cancelled);
    settle();
    again->toEntry()->setFocus();
    type(again, "31.02.2012");
    key(again, Qt::Key_Return);
    EXPECT_EQ(G1.W1_PRE.load(), 2);
    EXPECT_EQ(G1.W1_DATDO.load(), *Date::fromYmd(2012, 2, 29));
}

TEST_F(ExportWindow, DaljeWithoutAKindWritesTheEkifAsTolveraCliDoesAndCloses) {
    addKifMonth(15);
    auto* w = open();
    choose(w, "1", "01.03.2012", "31.03.2012");
    w->fileNumberEntry()->setText("1");
    w->okButton()->click();
    waitEnded(w);
    ASSERT_TRUE(ended(w));
    const auto file = folder / "200000000001_1203_2_01.csv";
    ASSERT_TRUE(std::filesystem::exists(file));
    // A run without warnings: its message and the check, a box each, after the run.
    EXPECT_TRUE(windowsOf<kit::MessageList>().empty());
    EXPECT_EQ(sink.sink.texts().front(), kEbookDone);
    // The check's findings follow the writer's messages.
    ASSERT_EQ(titles().size(), 2u);
    EXPECT_EQ(titles()[1], "Provjera e-knjige");
    // The file written first, then its check.
    EXPECT_EQ(sink.sink.texts().back().find("Napravljen je file:\n" + (folder / "200000000001_1203_2_01.csv").string() +
                                            "\nProvjera file-a 200000000001_1203_2_01.csv"),
              0u)
        << sink.sink.texts().back();
    const std::string byWindow = readBytes(file);
    // The same selection through tolvera-cli, into a folder of its own.
    TempDir other;
    setEnv("TOLVERA_FOLDER", other.path().string());
    CliRun r = runCli(dir.path(), "ekif --company 1 --from 01.03.2012 --to 31.03.2012 --file 1");
    setEnv("TOLVERA_FOLDER", folder.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string byCli = readBytes(other.path() / "200000000001_1203_2_01.csv");
    EXPECT_EQ(withoutHeaderTime(byWindow), withoutHeaderTime(byCli));
    EXPECT_NE(byWindow.find("\r\n3;"), std::string::npos);
}

// The old form chosen: the file in Windows-1250, the choice kept in the
// settings file for the next run and for tolvera-cli.
TEST_F(ExportWindow, TheChosenEncodingIsWrittenAndKept) {
    addKifMonth(3);
    setTaxNumber(1, "200000000001");
    auto& p = data().PKO;
    p.open();
    p.clear();
    p.U3_SPA = 10;
    ASSERT_TRUE(p.fetch(PKOMIT::KeyU3_SPA));
    p.U3_NPA = std::string_view("\xC8" "elik"); // Čelik
    ASSERT_TRUE(p.update());
    p.close();
    const auto file = folder / "200000000001_1203_2_01.csv";
    for (int id : {2, 1}) {
        SCOPED_TRACE(id);
        auto* w = open();
        EXPECT_EQ(w->encodings()->checkedId(), id == 2 ? 1 : 2); // as the run before left it
        choose(w, "1", "01.03.2012", "31.03.2012");
        w->fileNumberEntry()->setText("1");
        w->encodings()->button(id)->click();
        w->okButton()->click();
        waitEnded(w);
        ASSERT_TRUE(ended(w));
        const std::string bytes = readBytes(file);
        EXPECT_NE(bytes.find(id == 2 ? "\xC8" "elik" : "\xC4\x8C" "elik"), std::string::npos) << bytes;
        EXPECT_EQ(readBytes(dir.path() / "Tolvera1.INI").find(id == 2 ? "Kodiranje=Windows-1250" : "Kodiranje=UTF-8") !=
                      std::string::npos,
                  true);
    }
}

// More than 5 MB of lines: the window lists every file written.
TEST_F(ExportWindow, AllFilesOfALargePeriodAreListed) {
    addKifMonth(40000);
    auto* w = open();
    choose(w, "1", "01.03.2012", "31.03.2012");
    w->fileNumberEntry()->setText("1");
    w->okButton()->click();
    for (int i = 0; i < 20000 && !ended(w); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    settle();
    ASSERT_TRUE(ended(w));
    const auto first = folder / "200000000001_1203_2_01.csv", second = folder / "200000000001_1203_2_02.csv";
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_LE(std::filesystem::file_size(first), 5u << 20);
    EXPECT_EQ(sink.sink.texts().back().find("Napravljeni su file-ovi:\n" + first.string() + "\n" + second.string() +
                                            "\nProvjera file-a 200000000001_1203_2_01.csv: bez grešaka i upozorenja."
                                            "\nProvjera file-a 200000000001_1203_2_02.csv: bez grešaka i upozorenja."),
              0u)
        << sink.sink.texts().back();
}

TEST_F(ExportWindow, KufWritesTheEkufNumberedZeroWhenTheNumberWasNeverEntered) {
    addKuf(1, 1, [](KUFPED& k) {
        k.KU_TPF = 1, k.KU_VRS = 1, k.KU_BRJ = std::string_view("UF-1"), k.KU_DAD = dmy("01.03.2012");
        k.KU_DAP = dmy("02.03.2012"), k.KU_DOB = 10, k.KU_INP = dec("100"), k.KU_IZN = dec("117"), k.KU_IUP = dec("17");
        k.KU_UPO = dec("17");
    });
    auto* w = open();
    choose(w, "1", "01.03.2012", "31.03.2012");
    w->kinds()->button(1)->click();
    w->okButton()->click();
    waitEnded(w);
    ASSERT_TRUE(ended(w));
    EXPECT_TRUE(std::filesystem::exists(folder / "200000000001_1203_1_00.csv")); // never in the number: 0
    EXPECT_EQ(sink.sink.texts().front(), kEbookDone);
}

TEST_F(ExportWindow, ALongRunLeavesTheProgramUsableAndIzlazlStopsItWithNoFile) {
    addKifMonth(20000);
    LineGate gate(5000);
    auto* w = startUntilHeld(gate);
    ASSERT_TRUE(gate.isHeld());
    ASSERT_TRUE(w->running());
    // The window shows how far the writer is, a few times a second.
    for (int i = 0; i < 40; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The writer is a quarter through: the counter shows it, and the menu opens a book meanwhile.
    EXPECT_GT(w->lineCounter()->text().toInt(), 1000);
    frame->findChild<QAction*>("BrowseKIFPED")->trigger();
    settle();
    EXPECT_EQ(windowsOf<kit::BrowseWindow>().size(), 1u);
    EXPECT_FALSE(w->okButton()->isEnabled());
    // "Izlazl" stops the run at its next line: no file, the work file empty,
    // and a box says so.
    QTimer::singleShot(50, [&] { gate.release(); });
    w->cancelButton()->click();
    for (int i = 0; i < 2000 && !ended(w); ++i) QTest::qWait(5);
    settle();
    EXPECT_TRUE(ended(w));
    EXPECT_EQ(sink.sink.texts(), std::vector<std::string>{"E-KIF nije kreiran. Posao je prekinut."});
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_NE(e.path().extension(), ".csv") << e.path();
    EXPECT_EQ(std::filesystem::file_size(folder / "Kifispor.txt"), 0u);
}

TEST_F(ExportWindow, ClosingTheProgramDuringARunEndsItCleanlyWithNoSubmissionFile) {
    addKifMonth(3000);
    LineGate gate(100);
    auto* w = startUntilHeld(gate);
    ASSERT_TRUE(gate.isHeld());
    // "&Izlaz" of the frame while the writer is held.
    QTimer::singleShot(50, [&] { gate.release(); });
    frame->close();
    settle();
    EXPECT_TRUE(ended(w));
    EXPECT_TRUE(windowsOf<kit::MessageList>().empty());
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_NE(e.path().extension(), ".csv") << e.path();
    EXPECT_EQ(std::filesystem::file_size(folder / "Kifispor.txt"), 0u);
}

// 200 buyers without identification numbers: no box while the writer runs
// and holds the work file; afterwards one list of its warnings in order,
// then the file and its check, to scroll, copy and print.
TEST_F(ExportWindow, TheRunsWarningsComeTogetherInOneListAfterTheRun) {
    addKifMonth(200);
    for (int red = 1; red <= 200; ++red) ASSERT_NO_FATAL_FAILURE(buyerMissingAt(red));
    auto* w = open();
    choose(w, "1", "01.03.2012", "31.03.2012");
    w->okButton()->click();
    waitEnded(w);
    ASSERT_TRUE(ended(w));
    EXPECT_TRUE(sink.sink.shown.empty()) << "no message box";
    // The work file is free again: a run of the same book can start now.
    EXPECT_EQ(std::filesystem::file_size(folder / "Kifispor.txt"), 0u);
    auto lists = windowsOf<kit::MessageList>();
    ASSERT_EQ(lists.size(), 1u);
    kit::MessageList* l = lists[0];
    EXPECT_EQ(l->windowTitle(), "Poruke E-KIF-a");
    const QStringList rows = l->text().split('\n');
    ASSERT_GT(rows.size(), 202);
    // The writer's warnings first, as it gave them (by invoice date: the
    // invoices of the 1st of March, 28, 56, 84, ...).
    QStringList want, got = rows.mid(0, 200);
    for (int red = 1; red <= 200; ++red) want << QString("Kupac nije pronađen: %1 Redni broj KIF-a").arg(red);
    EXPECT_EQ(got.mid(0, 3), QStringList({want[27], want[55], want[83]}));
    want.sort();
    got.sort();
    EXPECT_TRUE(got == want) << "each warning once";
    const qsizetype files = rows.indexOf("Napravljen je file:");
    ASSERT_GT(files, 0);
    EXPECT_TRUE(rows[files + 2].startsWith("Provjera file-a")) << "the check's findings after the run's messages";
    // Enter closes it, as OK a box; the list is one Tab away, scrolled by
    // the keys; copied whole and by the rows chosen.
    EXPECT_EQ(l->focusWidget(), l->closeButton());
    key(l, Qt::Key_Tab);
    ASSERT_EQ(l->focusWidget(), l->list());
    key(l, Qt::Key_End);
    EXPECT_EQ(l->list()->currentRow(), l->list()->count() - 1);
    l->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), l->text());
    key(l, Qt::Key_Home);
    key(l, Qt::Key_Down, Qt::ShiftModifier);
    key(l, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), rows[0] + "\n" + rows[1]);
    // Printed through the preview.
    l->printButton()->click();
    settle();
    auto previews = windowsOf<kit::ReportPreview>();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_GE(previews[0]->pageCount(), 2);
    EXPECT_TRUE(hasText(previews[0]->page(0), rows[0].toStdString()));
    EXPECT_TRUE(hasText(previews[0]->page(0), "Poruke E-KIF-a"));
    previews[0]->finish(Response::Cancelled);
    settle();
    l->closeButton()->setFocus();
    key(l, Qt::Key_Return);
    EXPECT_TRUE(ended(l));
}

// The window coming back to the front (Ctrl+F6 from another window of the
// frame) gives the cursor back to the file number as it was: entering the
// number sets it to 1, coming back does not.
TEST_F(ExportWindow, ComingBackToTheWindowKeepsTheFileNumberTyped) {
    auto* w = open();
    for (int i = 0; i < 4; ++i) key(w, Qt::Key_Return);
    ASSERT_EQ(w->focusWidget(), w->fileNumberEntry());
    type(w, "7");
    auto* other = openOnNewStation<BrowsePPODAC>();
    ASSERT_NE(frame->mdiArea()->activeSubWindow(), w->frameWidget());
    for (int i = 0; i < 2; ++i) {
        frame->mdiArea()->activateNextSubWindow();
        settle();
        ASSERT_EQ(frame->mdiArea()->activeSubWindow(), w->frameWidget());
        EXPECT_EQ(QApplication::focusWidget(), w->fileNumberEntry());
        EXPECT_EQ(w->fileNumberEntry()->text(), "7");
        EXPECT_EQ(w->W1_BRD, 1);
        frame->mdiArea()->activateNextSubWindow();
        settle();
        ASSERT_EQ(frame->mdiArea()->activeSubWindow(), other->frameWidget());
    }
}

} // namespace
} // namespace tolvera::test
