// The relations of the dictionary: their data, and what they do on a station.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dictionary/records.h"
#include "dictionary/relations.h"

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

} // namespace
} // namespace tolvera
