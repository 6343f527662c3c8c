// The program ended by the system (a signal, the end of the session): it
// closes as "&Izlaz" does, asks nothing and keeps nothing unsaved. First in
// this process, then the real program ended from outside (ending.h).
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/procedures.h"
#include "shell/windows/ending.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"
#include "support/files.h"

namespace tolvera::test {
namespace {

// The lines of one section of Tolvera1.INI; empty when there is none.
std::string section(const std::string& ini, const std::string& name) {
    const std::string head = "[" + name + "]";
    auto at = ini.find(head);
    if (at == std::string::npos) return {};
    at += head.size();
    return ini.substr(at, ini.find("\n[", at) - at);
}

// Each of the windows has its placement in the file.
void expectPlacements(const std::string& ini, const std::vector<std::string>& windows) {
    for (const auto& w : windows) {
        const std::string s = section(ini, w);
        EXPECT_NE(s.find("XPos="), std::string::npos) << w << " in\n" << ini;
        EXPECT_NE(s.find("Height="), std::string::npos) << w << " in\n" << ini;
    }
}

class SessionEnd : public WindowTest {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        WindowTest::SetUp();
    }
    kit::FormWindow* formOf(const char* menuItem, bool insert) {
        frame->item(QString::fromUtf8(menuItem))->trigger();
        settle();
        auto* b = dynamic_cast<kit::BrowseWindow*>(kit::KitWindow::openWindows().back());
        (insert ? b->insertButton() : b->changeButton())->click();
        settle();
        return dynamic_cast<kit::FormWindow*>(b->activeChild());
    }
};

TEST_F(SessionEnd, ClosesEveryWindowWithoutQuestionsAndSavesNoForm) {
    {
        auto& d = data().DRZ;
        d.open();
        d.clear();
        d.DA_DRZ = 1;
        d.DA_NAD = "Norveska";
        ASSERT_TRUE(d.insert());
        d.close();
    }
    // A changed record and a new one, both unsaved.
    kit::FormWindow* change = formOf("Države", false);
    ASSERT_NE(change, nullptr);
    qobject_cast<QLineEdit*>(change->control("DA_NAD"))->setText("Island");
    kit::FormWindow* insert = formOf("Regije", true);
    ASSERT_NE(insert, nullptr);
    qobject_cast<QLineEdit*>(insert->control("REG_NAZ"))->setText("Posavina");
    ASSERT_EQ(kit::KitWindow::openWindows().size(), 4u);

    frame->endSession();
    settle();

    EXPECT_TRUE(titles().empty()) << titles().front();
    EXPECT_TRUE(kit::KitWindow::openWindows().empty());
    EXPECT_FALSE(frame->isVisible());
    expectPlacements(readBytes(dir / "Tolvera1.INI"),
                     {"Main", "BrowseDRZAVE", "BrowseREGIJE", "UpdateDRZAVE", "UpdateREGIJE"});
    auto& d = data().DRZ;
    d.open();
    d.clear();
    d.DA_DRZ = 1;
    ASSERT_TRUE(d.fetch(DRZAVE::KeyDA_DRZ));
    EXPECT_EQ(d.DA_NAD.str(), "Norveska");
    d.close();
    // The number the new region had reserved is free again.
    auto& r = data().REG;
    r.open();
    EXPECT_EQ(r.records(), 0);
    r.close();
}

TEST(SessionEndOfTheProgram, TheSystemEndingItClosesTheWindowsAsLeavingDoes) {
    struct Case {
        const char* scenario;
        std::vector<std::string> placed;
    };
    const Case lists{"lists", {"Main", "BrowseDRZAVE", "BrowseREGIJE"}};
    const Case form{"form", {"Main", "BrowseDRZAVE", "BrowseREGIJE", "UpdateDRZAVE"}};
    // "Save Record" is waiting for an answer when the end comes.
    const Case asking{"asking", {"Main", "BrowseDRZAVE", "BrowseREGIJE", "UpdateDRZAVE"}};
    const std::vector<Ending> ways = waysToEnd();
    for (std::size_t i = 0; i < ways.size(); ++i) {
        // The usual way in every scenario, the others in one each.
        std::vector<Case> cases{i % 2 ? lists : form};
        if (i == 0) cases = {lists, form, asking};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.scenario) + " " + ways[i].name);
            TempDir d;
            Ended r = endTheProgram(d.path(), c.scenario, ways[i]);
            ASSERT_TRUE(r.ready) << r.err;
            ASSERT_TRUE(r.exited) << "the program did not end by itself\n" << r.err;
            EXPECT_EQ(r.code, 0) << r.err;
            expectPlacements(readBytes(d / "Tolvera1.INI"), c.placed);
            // The name typed into the new country's form was not saved.
            Station st(d.path());
            st.DRZ.open();
            EXPECT_EQ(st.DRZ.records(), 0);
            st.DRZ.close();
        }
    }
}

} // namespace
} // namespace tolvera::test
