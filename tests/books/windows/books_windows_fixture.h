#pragma once
// The frame with the book windows and the registers they look up, a
// company with options, business units and partners in the data folder,
// and the ways the book tests walk a window's tab order.
#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

#include "shell/windows/mnemonics.h"
#include "books/windows/procedures.h"
#include "shell/windows/register_fixture.h"

namespace tolvera::test {

inline Date dmy(const char* s) { return *Date::parseDmy(s); }
inline Decimal dec(const char* s) { return *Decimal::parsePlain(s); }

class BooksWindowTest : public RegisterTest {
protected:
    void SetUp() override {
        registerBooksWindows();
        RegisterTest::SetUp();
    }

    // Records through the test's station, each file opened for the put.
    template <class R, class Set>
    void put(File<R>& f, Set set) {
        f.open();
        f.clear();
        set(f.rec());
        ASSERT_TRUE(f.insert());
        f.close();
    }
    void addUnit(std::int32_t code, const char* name) {
        put(data().RPO, [&](RPODAC& r) {
            r.U2_RAJ = code;
            r.U2_NRA = *toCp1250(name);
        });
    }
    // obv: 1 a VAT payer, 2 not; ppo: tax area 1..3; mbr: identification number.
    void addPartner(std::int32_t code, const char* name, int obv, int ppo, const char* mbr) {
        put(data().PKO, [&](PKOMIT& p) {
            p.U3_SPA = code;
            p.U3_NPA = *toCp1250(name);
            p.U3_OBV = static_cast<std::uint8_t>(obv);
            p.U3_PPO = static_cast<std::uint8_t>(ppo);
            p.U3_MBR = std::string_view(mbr);
        });
    }
    // 1: automatic numbering, 2: by hand.
    void addOptions(std::int32_t company, int kuf, int kif) {
        put(data().OPC, [&](OPCIJE& o) {
            o.OP_PRE = company;
            o.OP_OPC1 = static_cast<std::uint8_t>(kuf);
            o.OP_OPC2 = static_cast<std::uint8_t>(kif);
        });
    }
    template <class Set>
    void addKuf(std::int32_t company, std::int32_t red, Set set) {
        put(data().KU, [&](KUFPED& r) {
            r.KU_PRE = company;
            r.KU_RED = red;
            set(r);
        });
    }
    template <class Set>
    void addKif(std::int32_t company, std::int32_t red, Set set) {
        put(data().KI, [&](KIFPED& r) {
            r.KI_PRE = company;
            r.KI_RED = red;
            set(r);
        });
    }

    // The name of the control a widget belongs to: a field's control, a
    // lookup's "..." button ("KU_RAJ_list"), a button's caption; "" for none.
    static std::string controlName(QWidget* window, QWidget* w) {
        for (QWidget* p = w; p && p != window; p = p->parentWidget()) {
            const std::string name = p->objectName().toStdString();
            if (!name.empty() && name.find("qt_") != 0) return name;
            if (auto* b = qobject_cast<QPushButton*>(p)) return kit::declaredCaption(b).toStdString();
        }
        return {};
    }
    // Where Tab takes the cursor from `first`, as many steps as it takes
    // to come back (or `most`); a control met twice in a row counts once.
    static std::vector<std::string> tabWalk(QWidget* window, QWidget* first, int most = 120) {
        std::vector<std::string> out;
        first->setFocus();
        settle();
        for (int i = 0; i < most; ++i) {
            QWidget* f = window->focusWidget();
            if (!f) break;
            const std::string name = controlName(window, f);
            if (i > 0 && f == first) break;
            if (out.empty() || out.back() != name) out.push_back(name);
            QTest::keyClick(f, Qt::Key_Tab);
            settle();
        }
        return out;
    }
};

} // namespace tolvera::test
