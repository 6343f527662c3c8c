#pragma once
// The rapid-entry windows started from their book browses, with a company,
// a business unit and three partners on file, and the ways the tests type
// into them and read where the cursor is.
#include <QButtonGroup>

#include "books/windows/BrowseKIFPED.h"
#include "books/windows/BrowseKUFPED.h"
#include "books/windows/UnosKIFPED.h"
#include "books/windows/UnosKUFPED.h"
#include "books/windows/books_windows_fixture.h"
#include "dictionary/selection.h"

namespace tolvera::test {

using books::RapidEntryWindow;

class RapidEntryWindows : public BooksWindowTest {
protected:
    void SetUp() override {
        BooksWindowTest::SetUp();
        G1.reset();
        addCompany(1, "Čelik d.o.o.");
        addUnit(2, "Centar");
        addPartner(10, "Dobavljač PDV", 1, 1, "4200000000010"); // a VAT payer
        addPartner(11, "Obrt Mostar", 2, 1, "4200000000011");   // not one
        addPartner(12, "Bez opcija", 0, 0, "4200000000012");
    }
    void TearDown() override {
        BooksWindowTest::TearDown();
        G1.reset();
    }
    // The rapid-entry window as the book browse's button starts it.
    template <class Browse, class Unos>
    Unos* startFrom() {
        browse = openOnNewStation<Browse>();
        auto* w = dynamic_cast<Unos*>(browse->start(0));
        settle();
        return w;
    }
    // The control the cursor is in.
    std::string at(RapidEntryWindow* w) const { return controlName(w, w->focusWidget()); }
    // Types into the control with the cursor and presses Enter.
    void typeEnter(RapidEntryWindow* w, const QString& text) {
        if (!text.isEmpty()) type(w, text);
        key(w, Qt::Key_Return);
    }
    QString text(RapidEntryWindow* w, const char* field) const { return w->entry(field)->text(); }
    static int option(RapidEntryWindow* w, const char* field) {
        auto* g = qobject_cast<QButtonGroup*>(w->control(field)->property("group").value<QObject*>());
        return g->checkedId();
    }
    // Clicks into a field as with the mouse.
    static void clickInto(RapidEntryWindow* w, const char* field) {
        w->control(field)->setFocus(Qt::MouseFocusReason);
        settle();
    }
    std::vector<std::string> texts() const { return sink.sink.texts(); }

    // The controls in the order Tab goes through them, from the first.
    static std::vector<std::string> chain(RapidEntryWindow* w, const char* first) {
        std::vector<std::string> out;
        QWidget* start = w->control(first);
        QWidget* x = start;
        for (int i = 0; i < 400; ++i) {
            if ((x->focusPolicy() & Qt::TabFocus) && w->isAncestorOf(x)) {
                const std::string name = controlName(w, x);
                if (!name.empty() && (out.empty() || out.back() != name)) out.push_back(name);
            }
            x = x->nextInFocusChain();
            if (x == start) break;
        }
        return out;
    }

    kit::BrowseWindow* browse = nullptr;
};

} // namespace tolvera::test
