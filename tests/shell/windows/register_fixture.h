#pragma once
// The frame with every register window known by name, and the ways the
// register tests run forms, type into them and read their prompts.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <string>

#include "masterdata/windows/procedures.h"
#include "shell/windows/browse.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"
#include "vat/windows/procedures.h"

namespace tolvera::test {

class RegisterTest : public WindowTest {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        registerVatWindows();
        WindowTest::SetUp();
    }

    void addCompany(std::int32_t code, const std::string& utf8Name) {
        auto& f = data().PPO;
        f.open();
        f.clear();
        f.U1_PRE = code;
        f.U1_NPR = *toCp1250(utf8Name);
        ASSERT_TRUE(f.insert());
        f.close();
    }

    // The form a browse runs for `rq` on its highlighted record.
    static kit::FormWindow* runForm(kit::BrowseWindow* b, Request rq) {
        b->runForm(rq);
        settle();
        return childOf(b);
    }
    // Types into an entry and accepts it with Enter, as a user does.
    static void typeAndAccept(kit::FormWindow* f, const char* field, const QString& text) {
        QLineEdit* e = entryOf(f, field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
    }
    // The prompts of a form's tab, in the order of their controls.
    static QStringList prompts(kit::FormWindow* f, int tab) {
        QStringList out;
        for (QLabel* l : f->tabs()->widget(tab)->findChildren<QLabel*>())
            if (l->buddy()) out << l->text();
        return out;
    }
};

} // namespace tolvera::test
