// The kit's form and list behaviour that the first registers don't show:
// a form with the "ask" cancel setting and Ctrl+H, a lookup with its
// selection list, and a list that pages through a large file.
#include <QLabel>
#include <QPushButton>

#include "masterdata/windows/BrowseDRZAVE.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

// A company form on the kit, with the country looked up in DRZAVE.
class CompanyForm : public FormWindow {
public:
    explicit CompanyForm(ThreadPtr t)
        : FormWindow(std::move(t), {
              .procedure = "TestCompanyForm",
              .title = "Preduzeće",
              .file = "PPODAC",
              .actions = {.view = "Vidi", .insert = "Dodavanje", .change = "Promjena", .asTitle = true},
              .cancel = CancelSetting::Ask,
              .tabs = {{"Podaci",
                        {{"&Šifra:", "U1_PRE", "n_6"}, {"&Naziv:", "U1_NPR", "s35"}, {"&Država:", "U1_DRZ", "n_6"}}}},
              .lookups = {{.field = "U1_DRZ", .file = "DRZAVE", .key = "KeyDA_DRZ", .nameField = "DA_NAD",
                           .list = [](const ThreadPtr& th) { return new BrowseDRZAVE(th); }}},
          }) {}

protected:
    bool check() override {
        if (st().PPO.U1_PRE == 0) {
            errors().notify("Šifra preduzeća mora biti upisana.");
            return false;
        }
        return true;
    }
};

class KitForm : public WindowTest {
protected:
    CompanyForm* openForm(Request rq, Response* got) {
        thread = newThread();
        auto* f = new CompanyForm(thread);
        thread->station->request = rq;
        f->open([got](Response r) { *got = r; });
        settle();
        return f;
    }
    static QLineEdit* entry(FormWindow* f, const char* field) { return qobject_cast<QLineEdit*>(f->control(field)); }
    void addCountries(int n) {
        auto& d = data().DRZ;
        d.open();
        Transaction tr(d);
        for (int i = 1; i <= n; ++i) {
            d.clear();
            d.DA_DRZ = i;
            d.DA_NAD = "Zemlja " + std::to_string(100000 + i);
            ASSERT_TRUE(d.insert());
        }
        ASSERT_TRUE(tr.commit());
        d.close();
    }
    ThreadPtr thread;
};

TEST_F(KitForm, AskFormUsesCtrlHAndChangesWillBeLost) {
    Response got = Response::None;
    auto* f = openForm(Request::Insert, &got);
    EXPECT_EQ(f->windowTitle(), "Dodavanje"); // the action text as title
    // Its own check keeps the form open with a Bosnian notice.
    entry(f, "U1_NPR")->setText("Prvo d.o.o.");
    f->okButton()->click();
    settle();
    EXPECT_EQ(sink.sink.texts(), std::vector<std::string>({"Šifra preduzeća mora biti upisana."}));
    EXPECT_FALSE(f->isFinished());
    entry(f, "U1_PRE")->setText("7");
    f->okButton()->click();
    settle();
    EXPECT_EQ(got, Response::Completed);

    sink.sink.clear();
    auto t = thread;
    auto* g = new CompanyForm(t);
    t->station->request = Request::Insert;
    g->open([&](Response r) { got = r; });
    settle();
    QLineEdit* name = entry(g, "U1_NPR");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Apostrophe, Qt::ControlModifier); // not this form's key
    EXPECT_TRUE(name->text().isEmpty());
    QTest::keyClick(name, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "Prvo d.o.o.");

    // Cancel after a change asks "Changes will be lost!": No stays, Yes leaves.
    sink.sink.answers = {Button::No};
    g->cancelButton()->click();
    settle();
    EXPECT_EQ(sink.sink.titles(), std::vector<std::string>({"Changes will be lost!"}));
    EXPECT_FALSE(g->isFinished());
    sink.sink.answers = {Button::Yes};
    g->cancelButton()->click();
    settle();
    EXPECT_EQ(got, Response::Cancelled);
    auto& p = data().PPO;
    p.open();
    EXPECT_EQ(p.records(), 1);
    p.close();
}

TEST_F(KitForm, UnknownCodeOpensTheListNearItAndAPickReplacesIt) {
    addCountries(30);
    auto& d = data().DRZ;
    d.open();
    d.DA_DRZ = 25;
    ASSERT_TRUE(d.fetch(DRZAVE::KeyDA_DRZ));
    ASSERT_TRUE(d.remove());
    d.close();
    Response got = Response::None;
    auto* f = openForm(Request::Insert, &got);
    QLineEdit* drz = entry(f, "U1_DRZ");
    // A known code shows its name.
    drz->setFocus();
    QTest::keyClicks(drz, "12");
    QTest::keyClick(drz, Qt::Key_Tab);
    settle();
    EXPECT_EQ(f->lookupDisplay("U1_DRZ")->text(), "Zemlja 100012");
    EXPECT_EQ(f->activeChild(), nullptr);

    // An unknown one opens the country list for selection, near the code.
    drz->setFocus();
    drz->setText("25");
    drz->setModified(true);
    QTest::keyClick(drz, Qt::Key_Tab);
    settle();
    auto* list = dynamic_cast<BrowseDRZAVE*>(f->activeChild());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_TRUE(list->selectButton()->isVisible());
    EXPECT_EQ(list->model()->index(list->list()->currentRowIndex(), 0).data().toString(), "26");
    list->list()->setFocus();
    QTest::keyClick(list->list(), Qt::Key_Down);
    settle();
    list->selectButton()->click();
    settle();
    EXPECT_EQ(f->activeChild(), nullptr);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(drz->text(), "27");
    EXPECT_EQ(f->lookupDisplay("U1_DRZ")->text(), "Zemlja 100027");

    // Closing the list without a pick leaves the code and the cursor in the entry.
    QPushButton* dots = f->findChild<QPushButton*>("U1_DRZ_list");
    ASSERT_NE(dots, nullptr);
    dots->click();
    settle();
    list = dynamic_cast<BrowseDRZAVE*>(f->activeChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->index(list->list()->currentRowIndex(), 0).data().toString(), "27");
    list->closeButton()->click();
    settle();
    EXPECT_EQ(drz->text(), "27");
    EXPECT_EQ(f->focusWidget(), drz);
}

TEST_F(KitForm, ListHoldsOnePageAndWalksTheWholeFile) {
    addCountries(1000);
    auto t = newThread();
    auto* b = new BrowseDRZAVE(t);
    b->open();
    settle();
    PagedModel* m = b->model();
    const int page = m->pageRows(); // the rows in sight whole
    EXPECT_GT(page, 3);
    EXPECT_LT(page, 100);
    EXPECT_TRUE(m->atStart());
    EXPECT_FALSE(m->atEnd());
    b->list()->setFocus();
    QTest::keyClick(b->list(), Qt::Key_End);
    EXPECT_EQ(m->pageRows(), page);
    EXPECT_EQ(m->index(b->list()->currentRowIndex(), 0).data().toString(), "1000");
    EXPECT_TRUE(m->atEnd());
    QTest::keyClick(b->list(), Qt::Key_PageUp);
    EXPECT_EQ(m->index(0, 0).data().toString(), QString::number(1000 - 2 * page + 1));
    QTest::keyClick(b->list(), Qt::Key_Home);
    EXPECT_EQ(m->index(0, 0).data().toString(), "1");
    // Down past the page moves it by one record.
    b->list()->setCurrentRowIndex(page - 1);
    QTest::keyClick(b->list(), Qt::Key_Down);
    EXPECT_EQ(m->index(0, 0).data().toString(), "2");
    EXPECT_EQ(m->index(b->list()->currentRowIndex(), 0).data().toString(), QString::number(page + 1));
    QTest::keyClick(b->list(), Qt::Key_Up);
    b->list()->setCurrentRowIndex(0);
    QTest::keyClick(b->list(), Qt::Key_Up);
    EXPECT_EQ(m->index(0, 0).data().toString(), "1");
    // The code locator jumps anywhere.
    b->locate("777");
    EXPECT_EQ(m->index(b->list()->currentRowIndex(), 0).data().toString(), "777");
    EXPECT_EQ(m->pageRows(), page);
}

} // namespace
} // namespace tolvera::test
