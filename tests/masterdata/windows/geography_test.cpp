// Countries, regions and municipalities: the browses and forms on the kit.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseOPSTIN.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/UpdateDRZAVE.h"
#include "masterdata/windows/UpdateOPSTIN.h"
#include "masterdata/windows/procedures.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using kit::BrowseWindow;
using kit::FormWindow;

// Drives the country, municipality and region windows through their widgets and keys, then checks
// both what the list shows and what the files hold. A test seeds records with the helpers, opens a
// browse on a new station, acts on it, lets events settle and compares cells, message titles and
// stored codes. The helpers go straight to the tables behind data(), opening and closing them
// around their work, so they can also stand in for another window that changes a file meanwhile.
// Replies to message boxes are put in sink before the action that asks.
class Geography : public WindowTest {
protected:
    // The windows are registered before the base set-up runs; keep that order, since whatever the
    // base builds from the registered windows would otherwise not find them.
    void SetUp() override {
        registerMasterdataWindows();
        WindowTest::SetUp();
    }
    // Clears the buffer first, so fields not given here don't carry over from the record handled
    // before. The code must be unused, or the insert check fails.
    void addCountry(std::int32_t code, const std::string& utf8Name, const std::string& mark = "") {
        auto& f = data().DRZ;
        f.open();
        f.clear();
        f.DA_DRZ = code;
        // Names are given in UTF-8 and stored in code page 1250, so a name may hold only
        // characters that page has, such as Č.
        f.DA_NAD = *toCp1250(utf8Name);
        f.DA_SIZ = mark;
        ASSERT_TRUE(f.insert());
        f.close();
    }
    // Walks the file by its code key, so the codes come back ascending and a test can compare the
    // whole file with one literal list. An empty file gives an empty list.
    std::vector<std::int32_t> countryCodes() {
        std::vector<std::int32_t> out;
        auto& f = data().DRZ;
        f.open();
        f.set(DRZAVE::KeyDA_DRZ);
        while (f.next()) out.push_back(f.DA_DRZ);
        f.close();
        return out;
    }
    // The record is fetched first because the removal acts on the record just read; the code must
    // exist.
    void removeCountry(std::int32_t code) {
        auto& f = data().DRZ;
        f.open();
        f.clear();
        f.DA_DRZ = code;
        ASSERT_TRUE(f.fetch(DRZAVE::KeyDA_DRZ));
        ASSERT_TRUE(f.remove());
        f.close();
    }
    // Tells whether the code is stored. With out given, the record is copied there before the file
    // closes; when the code is missing, out stays as it was.
    bool country(std::int32_t code, DRZAVE* out = nullptr) {
        auto& f = data().DRZ;
        f.open();
        f.clear();
        f.DA_DRZ = code;
        bool ok = f.fetch(DRZAVE::KeyDA_DRZ);
        if (ok && out) *out = f.rec();
        f.close();
        return ok;
    }
    // A row of the list as now loaded, counted from 0, and not a country code; pass it to cell()
    // to learn which record it is.
    static int highlighted(BrowseWindow* b) { return b->list()->currentRowIndex(); }
    // The form a browse has open.
    static FormWindow* form(BrowseWindow* b) { return dynamic_cast<FormWindow*>(b->activeChild()); }
    // Gives null when the control is not a line edit. setEntry() uses the result unchecked, so its
    // field must be a line edit of that form.
    static QLineEdit* entry(FormWindow* f, const char* field) { return qobject_cast<QLineEdit*>(f->control(field)); }
    static void setEntry(FormWindow* f, const char* field, const QString& text) {
        QLineEdit* e = entry(f, field);
        e->setFocus();
        e->setText(text); // typed: QTest can't type letters beyond ASCII
        // setText() resets the modified flag of a QLineEdit, so it is set by hand to make the text
        // count as the user's.
        e->setModified(true);
        settle();
    }
};

// The codes are given out against the alphabet, so code order and name order differ and a tab that
// failed to re-sort would show.
TEST_F(Geography, SwitchingTabsResortsAndTheNameLocatorFindsTheFirstAtOrAfter) {
    addCountry(1, "Zambija");
    addCountry(2, "Albanija");
    addCountry(3, "Čile");
    addCountry(4, "Bosna i Hercegovina", "BIH");
    addCountry(5, "Crna Gora");
    auto* b = openOnNewStation<BrowseDRZAVE>();
    EXPECT_EQ(b->windowTitle(), "Države");
    ASSERT_EQ(b->tabs()->count(), 2);
    EXPECT_EQ(b->tabs()->tabText(0), "Šifra države");
    EXPECT_EQ(b->tabs()->tabText(1), "Naziv države");
    EXPECT_EQ(column(b, 0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(cell(b, 3, 2), "BIH");

    b->tabs()->setCurrentIndex(1);
    settle();
    // Bosnian letter order: Č after C.
    EXPECT_EQ(column(b, 1), QStringList({"Albanija", "Bosna i Hercegovina", "Crna Gora", "Čile", "Zambija"}));

    QLineEdit* loc = b->locatorEntry(1);
    ASSERT_NE(loc, nullptr);
    loc->setFocus();
    // No name begins with "cz". It sorts after "Crna Gora" but before "Čile", because Č is a
    // letter of its own after the whole of C, so "Čile" is the first name at or after it.
    QTest::keyClicks(loc, "cz");
    QTest::keyClick(loc, Qt::Key_Return); // accepted: the navigator moves on
    settle();
    EXPECT_EQ(cell(b, highlighted(b), 1), "Čile");

    loc->setFocus();
    loc->clear();
    // Typed in small letters on purpose: the locator must match "Bosna" without regard to case.
    QTest::keyClicks(loc, "bos");
    QTest::keyClick(loc, Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(b, highlighted(b), 1), "Bosna i Hercegovina");

    // Back to the code order by keyboard, still on the same country.
    b->list()->setFocus();
    // Ctrl+PageUp steps from the name tab back to the code tab. The highlight must follow the
    // record and not the row: Bosna is row 1 by name but row 3 by code.
    QTest::keyClick(b->list(), Qt::Key_PageUp, Qt::ControlModifier);
    settle();
    EXPECT_EQ(b->currentTab(), 0);
    EXPECT_EQ(cell(b, highlighted(b), 0), "4");
}

// Row 1 holds code 2. No must leave the four records alone, Yes must remove just that one, and the
// highlight must then land on a record that still exists.
TEST_F(Geography, DeleteAsksAndNoKeepsYesDeletesAndHighlightsANeighbour) {
    for (int c = 1; c <= 4; ++c) addCountry(c, "Zemlja " + std::to_string(c));
    auto* b = openOnNewStation<BrowseDRZAVE>();
    b->list()->setFocus();
    b->list()->setCurrentRowIndex(1);
    sink.sink.answers = {Button::No};
    key(b, Qt::Key_Delete);
    EXPECT_EQ(titles(), std::vector<std::string>({"Confirm Delete"}));
    EXPECT_EQ(countryCodes(), std::vector<std::int32_t>({1, 2, 3, 4}));
    EXPECT_EQ(b->activeChild(), nullptr); // no form was shown
    EXPECT_TRUE(b->isEnabled());

    // Drops the titles logged so far; otherwise the comparison after the next question would see
    // "Confirm Delete" twice.
    sink.sink.clear();
    sink.sink.answers = {Button::Yes};
    b->list()->setFocus();
    key(b, Qt::Key_Delete);
    EXPECT_EQ(titles(), std::vector<std::string>({"Confirm Delete"}));
    EXPECT_EQ(countryCodes(), std::vector<std::int32_t>({1, 3, 4}));
    // Code 3 has moved up into row 1, where the deleted 2 was.
    EXPECT_EQ(cell(b, highlighted(b), 0), "3");

    // The last one deleted: the one before it is highlighted.
    b->list()->setCurrentRowIndex(2);
    // The rows are now 1, 3 and 4, so row 2 is code 4. Nothing follows it, and the highlight has
    // to fall back to 3.
    sink.sink.answers = {Button::Yes};
    b->runForm(Request::Delete);
    settle();
    EXPECT_EQ(countryCodes(), std::vector<std::int32_t>({1, 3}));
    EXPECT_EQ(cell(b, highlighted(b), 0), "3");
}

TEST_F(Geography, SelectButtonOnlyWhenSelectingAndPickingReturnsTheRecord) {
    addCountry(1, "Albanija");
    addCountry(2, "Bosna i Hercegovina");
    auto* fromMenu = openOnNewStation<BrowseDRZAVE>();
    ASSERT_NE(fromMenu->selectButton(), nullptr);
    EXPECT_EQ(fromMenu->selectButton()->text(), "&Izbor");
    EXPECT_FALSE(fromMenu->selectButton()->isVisible());

    Response got = Response::None;
    // The test keeps the list's station: the picked record is read from its
    // buffer after the list has closed.
    kit::ThreadPtr kept = kit::newThread();
    auto* sel = new BrowseDRZAVE(kept);
    // The request must be on the station before open(), as that is where the window learns it is
    // to select.
    kept->station->request = Request::Select;
    sel->open([&got](Response r) { got = r; });
    settle();
    EXPECT_TRUE(sel->selectButton()->isVisible());
    Station& st = *kept->station;
    sel->list()->setCurrentRowIndex(1);
    sel->selectButton()->click();
    settle();
    EXPECT_EQ(got, Response::Completed);
    // Row 1 is the second country in code order, so the caller finds code 2 in the station's
    // buffer.
    EXPECT_EQ(st.DRZ.DA_DRZ, 2);

    // The close button cancels a selection and completes a browse of its own.
    auto* sel2 = openOnNewStation<BrowseDRZAVE>(Request::Select, &got);
    sel2->closeButton()->click();
    settle();
    EXPECT_EQ(got, Response::Cancelled);
}

// The new record is stored as soon as the form opens, which holds its code, and a cancel has to
// take it out again. The test follows that through an untouched form, a changed one and a saved
// one.
TEST_F(Geography, InsertReservesTheNextCodeAndCancelLeavesNothing) {
    auto* b = openOnNewStation<BrowseDRZAVE>();
    // Empty file: the first code is 1.
    b->insertButton()->click();
    settle();
    FormWindow* f = form(b);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(b->isEnabled()); // the form blocks its browse
    EXPECT_EQ(f->windowTitle(), "Države"); // the form keeps its title
    EXPECT_EQ(entry(f, "DA_DRZ")->text(), "1");
    EXPECT_EQ(f->focusWidget(), entry(f, "DA_DRZ")) << (f->focusWidget() ? f->focusWidget()->metaObject()->className() : "none"); // typing starts in the first field
    EXPECT_EQ(countryCodes(), std::vector<std::int32_t>({1})); // reserved at once
    f->cancelButton()->click(); // nothing changed: no question
    settle();
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(countryCodes().empty());
    EXPECT_TRUE(b->isEnabled());

    // A changed insert cancelled with No leaves nothing either; the next takes 1 again.
    b->insertButton()->click();
    settle();
    f = form(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(entry(f, "DA_DRZ")->text(), "1");
    // The change makes the form ask on cancel; the untouched form above closed without a question.
    setEntry(f, "DA_NAD", "Hrvatska");
    sink.sink.answers = {Button::No};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    EXPECT_TRUE(countryCodes().empty());

    // After 1, 2 and 5 the next is 6.
    addCountry(1, "A");
    addCountry(2, "B");
    addCountry(5, "C");
    b->insertButton()->click();
    settle();
    f = form(b);
    ASSERT_NE(f, nullptr);
    // The next code is the highest plus one, 5 + 1 = 6; the gap at 3 and 4 is not filled.
    EXPECT_EQ(entry(f, "DA_DRZ")->text(), "6");
    setEntry(f, "DA_NAD", "Srbija");
    f->okButton()->click();
    settle();
    EXPECT_EQ(form(b), nullptr);
    DRZAVE r;
    ASSERT_TRUE(country(6, &r));
    EXPECT_EQ(r.DA_NAD, "Srbija");
    // The list shows the new record highlighted.
    EXPECT_EQ(cell(b, highlighted(b), 0), "6");
}

TEST_F(Geography, ChangeSavesAndRepositionsViewSavesNothing) {
    addCountry(1, "Albanija");
    addCountry(2, "Bosna");
    auto* b = openOnNewStation<BrowseDRZAVE>();
    b->list()->setFocus();
    b->list()->setCurrentRowIndex(0);
    key(b->list(), Qt::Key_Return, Qt::ControlModifier); // Ctrl+Enter changes
    FormWindow* f = form(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(entry(f, "DA_NAD")->text(), "Albanija");
    setEntry(f, "DA_NAD", "Zelandija");
    f->okButton()->click();
    settle();
    DRZAVE r;
    ASSERT_TRUE(country(1, &r));
    EXPECT_EQ(r.DA_NAD, "Zelandija");
    b->tabs()->setCurrentIndex(1);
    settle();
    // The renamed country now sorts last, after "Bosna", and the highlight is still on it in the
    // name order.
    EXPECT_EQ(cell(b, highlighted(b), 1), "Zelandija");

    // A form opened for viewing saves nothing; OK only closes it.
    auto t = b->thread();
    auto* v = new UpdateDRZAVE(t);
    b->list()->setCurrentRowIndex(0);
    // Still in name order, so row 0 is "Bosna" with code 2, the record checked at the end.
    ASSERT_TRUE(b->model()->load(0));
    Response got = Response::None;
    t->station->request = Request::View;
    v->open([&](Response x) { got = x; });
    settle();
    EXPECT_TRUE(entry(v, "DA_NAD")->isReadOnly());
    // A read-only QLineEdit refuses typing but still accepts setText(), so the entry really
    // differs from the file when OK is pressed.
    entry(v, "DA_NAD")->setText("Promijenjeno");
    v->okButton()->click();
    settle();
    // OK on a viewing form reports Cancelled, which tells the caller that nothing was saved.
    EXPECT_EQ(got, Response::Cancelled);
    ASSERT_TRUE(country(2, &r));
    EXPECT_EQ(r.DA_NAD, "Bosna");
    EXPECT_TRUE(titles().empty());
}

// The list still shows a row whose record is gone. Whichever way the user acts on it, one error
// must appear in place of a form or a delete question, and the list must drop the row.
TEST_F(Geography, ARowDeletedByAnotherWindowIsARetrievalErrorAndLeavesTheList) {
    struct Case {
        const char* what;
        std::function<void(BrowseWindow*)> act;
    };
    const std::vector<Case> cases = {
        {"change", [](BrowseWindow* b) { key(b->list(), Qt::Key_Return, Qt::ControlModifier); }},
        {"delete", [](BrowseWindow* b) { key(b->list(), Qt::Key_Delete); }},
        {"view", [](BrowseWindow* b) { b->runForm(Request::View); }},
        {"double click", [](BrowseWindow* b) {
             // A double click as the mouse gives it: a click, then the second press.
             const QPoint at = b->list()->visualRect(b->model()->index(1, 0)).center();
             QTest::mouseClick(b->list()->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(b->list()->viewport(), Qt::LeftButton, {}, at);
             settle();
         }},
    };
    for (int c = 1; c <= 3; ++c) addCountry(c, "Zemlja " + std::to_string(c));
    auto* b = openOnNewStation<BrowseDRZAVE>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.sink.clear();
        // The cases share one browse, so the record removed by the case before is put back, and
        // refresh() brings it into the list again.
        if (!country(2)) addCountry(2, "Zemlja 2");
        b->refresh();
        b->list()->setFocus();
        b->list()->setCurrentRowIndex(1);
        ASSERT_EQ(cell(b, highlighted(b), 0), "2");
        // Removed after the list was loaded, so the row on screen is stale when the action runs.
        removeCountry(2); // by another window, meanwhile
        c.act(b);
        EXPECT_EQ(titles(), std::vector<std::string>({"Record Retrieval Error"}));
        EXPECT_EQ(form(b), nullptr);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(column(b, 0), QStringList({"1", "3"}));
        EXPECT_EQ(cell(b, highlighted(b), 0), "3"); // its place taken by the next
    }
    EXPECT_EQ(countryCodes(), std::vector<std::int32_t>({1, 3}));

    // Picked from a selection list: the list stays for another pick.
    sink.sink.clear();
    Response got = Response::None;
    auto* sel = openOnNewStation<BrowseDRZAVE>(Request::Select, &got);
    sel->list()->setCurrentRowIndex(1);
    removeCountry(3);
    sel->selectButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Record Retrieval Error"}));
    EXPECT_FALSE(sel->isFinished());
    // The callback has not run: a failed pick does not end the selection.
    EXPECT_EQ(got, Response::None);
    EXPECT_EQ(column(sel, 0), QStringList({"1"}));
}

TEST_F(Geography, BrowseOpenedForViewingChangesNothing) {
    addCountry(1, "Albanija");
    auto* b = openOnNewStation<BrowseDRZAVE>(Request::View);
    EXPECT_FALSE(b->insertButton()->isEnabled());
    EXPECT_FALSE(b->changeButton()->isEnabled());
    EXPECT_FALSE(b->deleteButton()->isEnabled());
    b->list()->setFocus();
    // The keys go straight to the list, past the disabled buttons, so they must be refused on
    // their own account.
    key(b->list(), Qt::Key_Delete);
    key(b->list(), Qt::Key_Insert);
    EXPECT_EQ(b->activeChild(), nullptr);
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(countryCodes(), std::vector<std::int32_t>({1}));
}

TEST_F(Geography, MunicipalityCancelAsksSaveRecordAndTheNameKeepsTwentyCharacters) {
    auto* b = openOnNewStation<BrowseOPSTIN>();
    EXPECT_EQ(b->windowTitle(), "Opštine");
    EXPECT_EQ(b->tabs()->count(), 1); // no name order
    EXPECT_EQ(b->insertButton()->text(), "&Unos");
    EXPECT_EQ(b->closeButton()->text(), "&Izlaz");
    b->list()->setFocus();
    key(b->list(), Qt::Key_Insert);
    FormWindow* f = form(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->procedure(), "UpdateOPSTIN");
    const QString longName = "Novo Sarajevo - sjedište opš"; // 28 characters
    setEntry(f, "NA_NOP", longName);
    EXPECT_EQ(entry(f, "NA_NOP")->text(), longName); // the entry takes 30

    // Cancel after a change: "Save Record"; Cancel stays in the form.
    sink.sink.answers = {Button::Cancel};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    // The very same form object, so the typed text was kept and no second form was opened.
    ASSERT_EQ(form(b), f);
    // Yes saves as OK does.
    sink.sink.answers = {Button::Yes};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(form(b), nullptr);
    auto& o = data().OPS;
    o.open();
    o.clear();
    // The file was empty when the form opened, so the new municipality got code 1.
    o.NA_OPS = 1;
    ASSERT_TRUE(o.fetch(OPSTIN::KeyNA_OPS));
    // The entry takes more than the file keeps: of the 28 characters typed, the first 20 are
    // stored, "Novo Sarajevo - sjed".
    EXPECT_EQ(o.NA_NOP.utf8(), longName.left(20).toStdString());
    o.close();
}

TEST_F(Geography, HistoryKeyBringsBackTheLastSavedValue) {
    auto* b = openOnNewStation<BrowseREGIJE>();
    b->insertButton()->click();
    settle();
    FormWindow* f = form(b);
    ASSERT_NE(f, nullptr);
    setEntry(f, "REG_NAZ", "Hercegovina");
    f->okButton()->click();
    settle();

    b->insertButton()->click();
    settle();
    f = form(b);
    ASSERT_NE(f, nullptr);
    // The region saved above took code 1, so this new form reserves 2.
    EXPECT_EQ(entry(f, "REG_SRE")->text(), "2");
    QLineEdit* name = entry(f, "REG_NAZ");
    name->setFocus();
    EXPECT_TRUE(name->text().isEmpty());
    // Ctrl+H is not this form's key; Ctrl with the key of code DE is.
    QTest::keyClick(name, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(name->text().isEmpty());
    QTest::keyClick(name, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "Hercegovina");
    // The key of the code field brings back its saved code.
    QLineEdit* code = entry(f, "REG_SRE");
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Apostrophe, Qt::ControlModifier);
    // The history is kept by field: the reserved 2 gives way to the saved 1, not to the name
    // recalled before.
    EXPECT_EQ(code->text(), "1");
}

// Opens the same window twice from the menu and checks that highlight, open form and record buffer
// belong to one window and don't leak into the other.
TEST_F(Geography, TwoCountryWindowsFromTheMenuAreIndependent) {
    for (int c = 1; c <= 5; ++c) addCountry(c, "Zemlja " + std::to_string(c));
    QAction* item = frame->item("Države");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    item->trigger();
    settle();
    auto browses = windowsOf<BrowseDRZAVE>();
    ASSERT_EQ(browses.size(), 2u);
    BrowseDRZAVE *a = browses[0], *b = browses[1];
    EXPECT_NE(&a->st(), &b->st()); // a station each
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 2);

    a->list()->setFocus();
    key(a->list(), Qt::Key_Down);
    key(a->list(), Qt::Key_Down);
    // Two steps down from the first row reach code 3, while the other window stays on 1.
    EXPECT_EQ(cell(a, highlighted(a), 0), "3");
    EXPECT_EQ(cell(b, highlighted(b), 0), "1");

    // A form open in one doesn't block the other, nor the menu.
    a->changeButton()->click();
    settle();
    ASSERT_NE(form(a), nullptr);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(item->isEnabled());
    b->changeButton()->click();
    settle();
    FormWindow* fb = form(b);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(entry(fb, "DA_DRZ")->text(), "1");
    // Both forms are open on the same file, yet each shows its own window's record, because the
    // buffers belong to separate stations.
    EXPECT_EQ(entry(form(a), "DA_DRZ")->text(), "3");
    setEntry(fb, "DA_NAD", "Prva");
    fb->okButton()->click();
    settle();
    EXPECT_EQ(form(b), nullptr);
    // Saving in one window must close only that window's form.
    EXPECT_NE(form(a), nullptr);
    form(a)->cancelButton()->click();
    settle();
    DRZAVE r;
    ASSERT_TRUE(country(1, &r));
    EXPECT_EQ(r.DA_NAD, "Prva");
}

TEST_F(Geography, AWindowMovedAndClosedReopensAtTheSamePlace) {
    auto* b = openOnNewStation<BrowseREGIJE>();
    b->frameWidget()->move(37, 41);
    b->frameWidget()->resize(500, 333);
    b->closeButton()->click();
    settle();
    // A new browse on another station, so the place must have been kept outside the closed window
    // and its station.
    auto* again = openOnNewStation<BrowseREGIJE>();
    EXPECT_EQ(again->frameWidget()->pos(), QPoint(37, 41));
    EXPECT_EQ(again->frameWidget()->size(), QSize(500, 333));
}

} // namespace
} // namespace tolvera::test
