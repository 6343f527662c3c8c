// The rapid-entry windows leaving and getting back the keyboard: another
// window of the frame, a lookup's list, a message box. Whatever the last
// booking was (passing the last amount, or going backwards from the first
// field round to the save entry), coming back books nothing and leaves the
// cursor where it was; only the user's own move into a field runs its rule.
// And the save entry books only an invoice that has its company and its
// sequence number.
#include <QMdiArea>
#include <QMessageBox>

#include "books/windows/rapid_entry_fixture.h"

namespace tolvera::test {
namespace {

enum class Booking { Forward, Backwards };
enum class Away { OtherWindow, LookupList, MessageBox };

const char* name(Booking b) { return b == Booking::Forward ? "forward" : "backwards"; }
const char* name(Away a) {
    switch (a) {
    case Away::OtherWindow: return "another window";
    case Away::LookupList: return "a lookup's list";
    case Away::MessageBox: return "a message box";
    }
    return "";
}

// The rest of an invoice, put into the window values.
void fillKif(UnosKIFPED* w) {
    auto& v = w->rules().L1;
    v.KI_BRJ = std::string_view("IF-7");
    v.KI_DAD = dmy("02.03.2012");
    v.KI_KUP = 10;
    v.KI_IZN = dec("117.00");
    w->redraw();
}
void fillKuf(UnosKUFPED* w) {
    auto& v = w->rules().L1;
    v.KU_BRJ = std::string_view("UF-7");
    v.KU_DAD = dmy("02.03.2012");
    v.KU_DOB = 10;
    v.KU_INP = dec("100.00");
    v.KU_IUP = dec("17.00");
    w->redraw();
}

class RapidEntryActivation : public RapidEntryWindows {
protected:
    // The window of `Unos`, its book open in the test's station, with an
    // invoice of company 1 (numbered by its options) typed and the cursor on its last amount.
    template <class Browse, class Unos>
    Unos* typedInvoice(const char* last) {
        auto* w = startFrom<Browse, Unos>();
        if (!w) return nullptr;
        typeEnter(w, "1"); // the company: numbered for it
        typeEnter(w, "2");
        w->enterField(last);
        settle();
        return w;
    }

    // Books the invoice typed: Enter from the last amount into the save
    // entry, or Alt+P and Up until the cursor has gone round into it.
    void book(RapidEntryWindow* w, Booking how, std::int64_t& booked) {
        if (how == Booking::Forward) {
            key(w, Qt::Key_Return);
        } else {
            key(w, Qt::Key_P, Qt::AltModifier);
            ASSERT_EQ(at(w), w->procedure() == "UnosKIFPED" ? "KI_PRE" : "KU_PRE");
            for (int i = 0; i < 12 && !w->typedSinceSave() && records(bookOf(w)) == booked; ++i) key(w, Qt::Key_Up);
        }
        ++booked;
        ASSERT_EQ(records(bookOf(w)), booked) << "booked " << name(how);
        ASSERT_TRUE(texts().empty()) << texts().front();
    }
    FileInstance& bookOf(RapidEntryWindow* w) {
        if (w->procedure() == "UnosKIFPED") return data().KI;
        return data().KU;
    }

    // The keyboard goes to something else and comes back to `w`.
    void goAwayAndBack(RapidEntryWindow* w, Away where) {
        switch (where) {
        case Away::OtherWindow: {
            // Ctrl+F6 to the book browse and back.
            QMdiSubWindow* mine = qobject_cast<QMdiSubWindow*>(w->frameWidget());
            for (int i = 0; i < 2; ++i) {
                key(frame->mdiArea()->activeSubWindow(), Qt::Key_F6, Qt::ControlModifier);
                if (i == 0) {
                    ASSERT_NE(frame->mdiArea()->activeSubWindow(), mine);
                }
            }
            ASSERT_EQ(frame->mdiArea()->activeSubWindow(), mine);
            break;
        }
        case Away::LookupList: {
            // The partner's "..." and Escape in its list.
            const std::string partner = w->procedure() == "UnosKIFPED" ? "KI_KUP" : "KU_DOB";
            qobject_cast<QPushButton*>(w->control(partner + "_list"))->click();
            settle();
            auto* list = dynamic_cast<kit::BrowseWindow*>(w->activeChild());
            ASSERT_NE(list, nullptr);
            key(list, Qt::Key_Escape);
            ASSERT_TRUE(ended(list));
            break;
        }
        case Away::MessageBox: {
            QMessageBox box(QMessageBox::Information, "Tolvera", "Poruka", QMessageBox::Ok, frame.get());
            box.show();
            QApplication::setActiveWindow(&box);
            settle();
            box.close();
            QApplication::setActiveWindow(frame.get());
            settle();
            break;
        }
        }
    }

    // Every kind of booking, then every way away and back, twice each.
    template <class Browse, class Unos, class Fill>
    void walk(const char* last, Fill fill) {
        addOptions(1, 1, 1);
        for (Booking how : {Booking::Forward, Booking::Backwards})
            for (Away where : {Away::OtherWindow, Away::LookupList, Away::MessageBox}) {
                SCOPED_TRACE(std::string(name(how)) + ", then " + name(where));
                auto* w = typedInvoice<Browse, Unos>(last);
                ASSERT_NE(w, nullptr);
                fill(w);
                std::int64_t booked = records(bookOf(w));
                book(w, Booking::Forward, booked);
                if (how == Booking::Backwards) book(w, Booking::Backwards, booked);
                const std::string cursor = at(w);
                for (int round = 0; round < 2; ++round) {
                    goAwayAndBack(w, where);
                    EXPECT_EQ(records(bookOf(w)), booked);
                    // Back from a list the cursor is in the code it was opened for.
                    if (where != Away::LookupList) {
                        EXPECT_EQ(at(w), cursor);
                    }
                }
                EXPECT_TRUE(texts().empty()) << texts().front();
                w->frameWidget()->close();
                settle();
                ASSERT_TRUE(ended(w));
                browse->frameWidget()->close();
                settle();
            }
    }
};

TEST_F(RapidEntryActivation, KifComingBackBooksNothing) {
    walk<BrowseKIFPED, UnosKIFPED>("KI_IDB", fillKif);
    // Two invoices for each of the three ways back with the wrap, one for the others.
    EXPECT_EQ(records(data().KI), 9);
}

TEST_F(RapidEntryActivation, KufComingBackBooksNothingAndLeavesTheCursorBe) {
    walk<BrowseKUFPED, UnosKUFPED>("KU_IDB", fillKuf);
    EXPECT_EQ(records(data().KU), 9);
}

// The save entry entered with no company or no sequence number: nothing is
// booked, a message says what is missing and the cursor goes to it.
TEST_F(RapidEntryActivation, TheSaveEntryBooksNoInvoiceWithoutItsCompanyAndNumber) {
    struct Case {
        const char* company; // typed into the company, "" for none
        const char* message;
        const char* cursor;
    };
    const Case cases[] = {
        {"", "Preduzeće mora biti unešeno", "PRE"},
        {"1", "Redni broj mora biti unešen", "RED"}, // no options: numbered by hand, and not yet
    };
    for (const char* window : {"KI", "KU"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(window) + " company \"" + c.company + "\"");
            sink.sink.clear();
            RapidEntryWindow* w = nullptr;
            if (window == std::string("KI")) w = startFrom<BrowseKIFPED, UnosKIFPED>();
            else w = startFrom<BrowseKUFPED, UnosKUFPED>();
            ASSERT_NE(w, nullptr);
            if (*c.company) {
                typeEnter(w, c.company);
                key(w, Qt::Key_P, Qt::AltModifier);
            }
            ASSERT_EQ(at(w), std::string(window) + "_PRE");
            // Up from the first field goes round to the save entry (in the
            // KUF window past the cost amounts, which follow it).
            for (int i = 0; i < 8 && texts().empty(); ++i) key(w, Qt::Key_Up);
            EXPECT_EQ(texts(), std::vector<std::string>({c.message}));
            EXPECT_EQ(at(w), std::string(window) + "_" + c.cursor);
            EXPECT_EQ(records(bookOf(w)), 0);
            w->frameWidget()->close();
            settle();
            browse->frameWidget()->close();
            settle();
        }
}

} // namespace
} // namespace tolvera::test
