// The relations of the dictionary: their data, and what they do on a station.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dictionary/records.h"
#include "dictionary/relations.h"
#include "dictionary/station.h"
#include "support/scripted_sink.h"
#include "support/temp_dir.h"

namespace tolvera {
namespace {

// Each link names real fields, and the child key starts with the child's
// linking field, so a parent's children lie together in that key's order.
TEST(RelationsData, EveryLinkNamesRealFieldsAndKeys) {
    const auto& rels = dictionaryRelations();
    ASSERT_EQ(rels.size(), 12u);
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& r : rels) {
        SCOPED_TRACE(r.parent + " -> " + r.child);
        EXPECT_TRUE(seen.insert({r.parent, r.child}).second) << "declared twice";
        const Layout* p = layoutByLabel(r.parent);
        const Layout* c = layoutByLabel(r.child);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(c, nullptr);
        int k = c->keyIndex(r.childKey);
        ASSERT_GE(k, 0);
        ASSERT_EQ(r.links.size(), 1u);
        int pf = p->fieldIndex(r.links[0].first);
        int cf = c->fieldIndex(r.links[0].second);
        ASSERT_GE(pf, 0);
        ASSERT_GE(cf, 0);
        EXPECT_EQ(c->keys[static_cast<std::size_t>(k)].components.front(), cf);
        EXPECT_EQ(p->fields[static_cast<std::size_t>(pf)].kind, FieldKind::Long);
        EXPECT_EQ(c->fields[static_cast<std::size_t>(cf)].kind, FieldKind::Long);
        // The parent side is the parent's primary key.
        const auto& pk = p->keys[static_cast<std::size_t>(p->primaryKey())];
        EXPECT_EQ(pk.components, std::vector<int>{pf});
        // The child knows this parent.
        const auto& parents = parentsOf(r.child);
        EXPECT_NE(std::find(parents.begin(), parents.end(), r.parent), parents.end());
        EXPECT_EQ(findRelation(r.parent, r.child), &r);
    }
}

TEST(RelationsData, ParentOrderAndFilesWithoutRelations) {
    EXPECT_EQ(parentsOf("KUFPED"), (std::vector<std::string>{"PPODAC", "RPODAC", "PKOMIT"}));
    EXPECT_EQ(parentsOf("KIFPED"), (std::vector<std::string>{"PPODAC", "PKOMIT", "RPODAC"}));
    EXPECT_EQ(parentsOf("PDVPRV"), (std::vector<std::string>{"PPODAC", "REGURED"}));
    EXPECT_EQ(parentsOf("PPODAC"), (std::vector<std::string>{"DRZAVE", "BANKE1", "OPSTIN"}));
    EXPECT_EQ(parentsOf("RPODAC"), (std::vector<std::string>{"OPSTIN"}));
    for (const char* lone : {"KONROB", "OPCIJE", "KOMITS", "REGIJE", "BANKE", "KIFISPOR", "KUFNABAV"}) {
        SCOPED_TRACE(lone);
        EXPECT_TRUE(parentsOf(lone).empty());
        for (const auto& r : dictionaryRelations()) {
            EXPECT_NE(r.parent, lone);
            EXPECT_NE(r.child, lone);
        }
    }
    // Partner codes in PKOMIT are not tied to the geography files.
    EXPECT_EQ(findRelation("DRZAVE", "PKOMIT"), nullptr);
    EXPECT_EQ(findRelation("KUFPED", "PPODAC"), nullptr);
}

class RelationsOnStation : public ::testing::Test {
protected:
    void SetUp() override { resetMemoryTables(); }
    void TearDown() override { resetMemoryTables(); }
    test::ScopedSink sink;
    test::TempDir dir;
};

// Opening KUFPED opens it and counts its parents as in use; they open at
// their first read, and closing KUFPED lowers the counts and closes them.
TEST_F(RelationsOnStation, OpeningCountsRelatedFilesAndOpensThemOnFirstUse) {
    Station st(dir.path());
    st.KU.open();
    EXPECT_TRUE(st.KU.isPhysicallyOpen());
    EXPECT_EQ(st.KU.openCount(), 1);
    for (FileInstance* f : {static_cast<FileInstance*>(&st.PPO), static_cast<FileInstance*>(&st.RPO),
                            static_cast<FileInstance*>(&st.PKO)}) {
        SCOPED_TRACE(f->layout().label);
        EXPECT_EQ(f->openCount(), 1);
        EXPECT_FALSE(f->isPhysicallyOpen());
    }
    // Files that are not related to KUFPED are untouched.
    for (FileInstance* f : st.files())
        if (f != &st.KU && f != &st.PPO && f != &st.RPO && f != &st.PKO) {
            EXPECT_EQ(f->openCount(), 0) << f->layout().label;
        }

    // The company name of a book record is read without opening PPODAC.
    st.PPO.U1_PRE = 5;
    EXPECT_FALSE(st.PPO.fetch(PPODAC::KeyU1_PRE));
    EXPECT_TRUE(st.PPO.isPhysicallyOpen());
    EXPECT_FALSE(st.RPO.isPhysicallyOpen());
    EXPECT_TRUE(sink.sink.shown.empty());

    st.KU.close();
    for (FileInstance* f : st.files()) {
        SCOPED_TRACE(f->layout().label);
        EXPECT_EQ(f->openCount(), 0);
        EXPECT_FALSE(f->isPhysicallyOpen());
    }
}

// Where a related file's relations are known on the station already, the
// counting goes on through it, each file once; a second open counts again
// and each close takes back its own counts.
TEST_F(RelationsOnStation, CountingGoesOnThroughKnownRelationsEachFileOnce) {
    Station st(dir.path());
    st.PPO.open();
    EXPECT_EQ(st.KU.openCount(), 1);
    EXPECT_EQ(st.OPS.openCount(), 1);
    EXPECT_EQ(st.RPO.openCount(), 0); // not related to PPODAC itself
    st.PPO.close();

    st.KU.open();
    // Directly: PPODAC, RPODAC, PKOMIT; through PPODAC: KIFPED, PDVPRV, DRZAVE, BANKE1, OPSTIN.
    for (const char* label : {"PPODAC", "RPODAC", "PKOMIT", "KIFPED", "PDVPRV", "DRZAVE", "BANKE1", "OPSTIN"})
        EXPECT_EQ(st.find(label)->openCount(), 1) << label;
    for (const char* label : {"REGURED", "KONROB", "OPCIJE", "KOMITS", "REGIJE", "BANKE", "KIFISPOR", "KUFNABAV"})
        EXPECT_EQ(st.find(label)->openCount(), 0) << label;
    EXPECT_EQ(st.KU.openCount(), 1);

    st.PPO.open(); // a window of its own opens the companies too
    EXPECT_EQ(st.PPO.openCount(), 2);
    EXPECT_EQ(st.RPO.openCount(), 2); // through KUFPED, whose relations are known now
    st.KU.close();
    EXPECT_EQ(st.PPO.openCount(), 1);
    EXPECT_TRUE(st.PPO.isPhysicallyOpen());
    EXPECT_EQ(st.RPO.openCount(), 1);
    st.PPO.close();
    for (FileInstance* f : st.files()) EXPECT_EQ(f->openCount(), 0) << f->layout().label;
}

// A list bound to a relation shows only the children of the parent in the
// parent's buffer, in the order of the child key.
TEST_F(RelationsOnStation, ChildListLimitedToTheParentsChildren) {
    Station st(dir.path());
    st.REG2.open();
    st.PDV.open();
    const std::pair<int, int> lines[] = {{1, 3}, {2, 2}, {3, 3}, {4, 1}, {5, 3}, {6, 4}};
    for (auto [company, office] : lines) {
        st.PDV.clear();
        st.PDV.PDV_PRE = company;
        st.PDV.PDV_BRJ = office;
        ASSERT_TRUE(st.PDV.insert());
    }
    const Relation* r = findRelation("REGURED", "PDVPRV");
    ASSERT_NE(r, nullptr);
    auto children = [&](int office) {
        st.REG2.clear();
        st.REG2.REG_BRJ = office;
        std::vector<int> got;
        setToChildren(*r, st.REG2, st.PDV);
        while (st.PDV.next() && belongsTo(*r, st.REG2, st.PDV)) got.push_back(st.PDV.PDV_PRE);
        return got;
    };
    EXPECT_EQ(children(3), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(children(1), (std::vector<int>{4}));
    EXPECT_EQ(children(4), (std::vector<int>{6}));
    EXPECT_TRUE(children(9).empty());
    EXPECT_TRUE(children(0).empty());
    st.PDV.close();
    st.REG2.close();
}

// Every rule is "none": deleting or renumbering a parent leaves its children
// as they are, with no question and no message.
TEST_F(RelationsOnStation, ParentsChangeAndGoWithoutTouchingChildren) {
    Station st(dir.path());
    st.PPO.open();
    st.KU.open();
    st.PKO.open();
    st.REG2.open();
    st.PDV.open();
    st.PPO.clear();
    st.PPO.U1_PRE = 5;
    st.PPO.U1_NPR = "Čelik";
    ASSERT_TRUE(st.PPO.insert());
    st.PKO.clear();
    st.PKO.U3_SPA = 10;
    ASSERT_TRUE(st.PKO.insert());
    for (int red = 1; red <= 3; ++red) {
        st.KU.clear();
        st.KU.KU_PRE = 5;
        st.KU.KU_RED = red;
        st.KU.KU_DOB = 10;
        ASSERT_TRUE(st.KU.insert());
    }
    st.REG2.clear();
    st.REG2.REG_BRJ = 3;
    ASSERT_TRUE(st.REG2.insert());
    st.PDV.clear();
    st.PDV.PDV_PRE = 5;
    st.PDV.PDV_BRJ = 3;
    ASSERT_TRUE(st.PDV.insert());

    st.PPO.clear();
    st.PPO.U1_PRE = 5;
    ASSERT_TRUE(st.PPO.fetch(PPODAC::KeyU1_PRE));
    ASSERT_TRUE(st.PPO.remove());
    st.PKO.clear();
    st.PKO.U3_SPA = 10;
    ASSERT_TRUE(st.PKO.fetch(PKOMIT::KeyU3_SPA));
    st.PKO.U3_SPA = 11;
    ASSERT_TRUE(st.PKO.update());
    st.REG2.clear();
    st.REG2.REG_BRJ = 3;
    ASSERT_TRUE(st.REG2.fetch(REGURED::KeyREGBROJ));
    ASSERT_TRUE(st.REG2.remove());

    EXPECT_EQ(st.PPO.records(), 0);
    st.KU.set(KUFPED::KeyKUKPRED);
    int n = 0;
    while (st.KU.next()) {
        ++n;
        EXPECT_EQ(st.KU.KU_PRE, 5);
        EXPECT_EQ(st.KU.KU_DOB, 10);
    }
    EXPECT_EQ(n, 3);
    st.PDV.clear();
    st.PDV.PDV_PRE = 5;
    ASSERT_TRUE(st.PDV.fetch(PDVPRV::KeyPDVPRED));
    EXPECT_EQ(st.PDV.PDV_BRJ, 3);
    EXPECT_TRUE(sink.sink.shown.empty()) << sink.sink.shown.front().title;
    st.closeAll();
}

} // namespace
} // namespace tolvera
