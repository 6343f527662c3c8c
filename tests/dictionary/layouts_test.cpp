// The layouts of the seventeen files: sizes as the record layouts count them,
// field counts, and every key with its components and flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/records.h"

namespace tolvera {
namespace {

// Holds the dictionary's layouts against tables written out by hand, so a changed field, width,
// key or flag shows up as a failed row. Layouts are looked up by label or by key prefix and then
// compared member by member; the row counts are checked too, so a file or key added without a row
// fails as well. The tests only read the layouts and do not depend on each other's order. A
// deliberate change to a record has to be made in these tables too.
struct SizeCase {
    const char* label;
    // Stands before the colon in the written names of the file's keys, as KU in "KU:KeyKUKPRED".
    const char* prefix;
    StorageKind storage;
    int fields;
    // The record's size as recordBytes() counts it; KIFISPOR, with a single text field of 5000,
    // comes to 5000.
    int bytes;
};

TEST(Layouts, SizesFieldCountsAndStorage) {
    const SizeCase cases[] = {
        {"KUFPED", "KU", StorageKind::Keyed, 29, 171},
        {"KIFPED", "KI", StorageKind::Keyed, 22, 136},
        {"KIFISPOR", "KIFN", StorageKind::Text, 1, 5000},
        {"KUFNABAV", "KUFN", StorageKind::Text, 1, 5000},
        {"PDVPRV", "PDV", StorageKind::Memory, 16, 116},
        {"REGURED", "REG2", StorageKind::Keyed, 3, 64},
        {"KONROB", "KON2", StorageKind::Keyed, 10, 98},
        {"PPODAC", "PPO", StorageKind::Keyed, 21, 1496},
        {"RPODAC", "RPO", StorageKind::Keyed, 9, 113},
        {"PKOMIT", "PKO", StorageKind::Keyed, 22, 5522},
        {"KOMITS", "KOM", StorageKind::Keyed, 4, 15},
        {"OPCIJE", "OPC", StorageKind::Keyed, 16, 137},
        {"DRZAVE", "DRZ", StorageKind::Keyed, 3, 49},
        {"REGIJE", "REG", StorageKind::Keyed, 2, 29},
        {"OPSTIN", "OPS", StorageKind::Keyed, 2, 24},
        {"BANKE", "BAN", StorageKind::Keyed, 29, 1124},
        {"BANKE1", "BAN1", StorageKind::Keyed, 21, 604},
    };
    // Together with the lookup of each label below, this makes sure that no layout is left without
    // a row.
    ASSERT_EQ(allLayouts().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Layout* l = layoutByLabel(c.label);
        // Must stop the test, because l is dereferenced from here on.
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->label, c.label);
        EXPECT_EQ(l->prefix, c.prefix);
        EXPECT_EQ(l->storage, c.storage);
        EXPECT_EQ(static_cast<int>(l->fields.size()), c.fields);
        EXPECT_EQ(l->recordBytes(), c.bytes);
        // A keyed file or table has exactly one primary key; a text file none.
        int primaries = 0;
        // A bool adds as 0 or 1, so this counts the primary keys.
        for (const auto& k : l->keys) primaries += k.primary;
        EXPECT_EQ(primaries, c.storage == StorageKind::Text ? 0 : 1);
    }
    // The lookup takes whole labels in their exact case: neither a longer name nor lower case
    // finds KUFPED.
    EXPECT_EQ(layoutByLabel("KUFPEDX"), nullptr);
    EXPECT_EQ(layoutByLabel("kufped"), nullptr);
}

TEST(Layouts, TextFilesHaveTheirNamesAndOneLineField) {
    EXPECT_EQ(KIFISPOR::layout().fileName, "Kifispor.txt");
    EXPECT_EQ(KUFNABAV::layout().fileName, "Kufnabav.txt");
    EXPECT_EQ(KIFISPOR::layout().fields[0].name, "KFI_UKSL");
    EXPECT_EQ(KUFNABAV::layout().fields[0].name, "KFN_UKSL");
    EXPECT_EQ(KIFISPOR::layout().fields[0].capacity, 5000);
    EXPECT_TRUE(KIFISPOR::layout().keys.empty());
}

// Field kinds, widths and capacities come from the struct; spot-check each kind.
TEST(Layouts, FieldKindsAndCapacities) {
    // Capacity depends on the kind. A Decimal of w bytes holds 2w - 1 digits: 7 gives 13, 6 gives
    // 11, 3 gives 5. A CString gives one byte to its ending NUL, so 60 holds 59 characters, while
    // a String uses its full width. Numbers and dates have capacity 0. The layout is kept by
    // reference, so it must outlive the table.
    struct C { const Layout& l; const char* field; FieldKind kind; int width; int capacity; } cases[] = {
        {KUFPED::layout(), "KU_PRE", FieldKind::Long, 4, 0},
        {KUFPED::layout(), "KU_TPF", FieldKind::Byte, 1, 0},
        {KUFPED::layout(), "KU_DAP", FieldKind::Date, 4, 0},
        {KUFPED::layout(), "KU_INP", FieldKind::Decimal, 7, 13},
        {KIFPED::layout(), "KI_OSP", FieldKind::Decimal, 6, 11},
        {KOMITS::layout(), "KOM_STP", FieldKind::Decimal, 3, 5},
        {PPODAC::layout(), "U1_ORG", FieldKind::String, 1000, 1000},
        {PKOMIT::layout(), "U3_ORG", FieldKind::String, 5000, 5000},
        {OPCIJE::layout(), "OP_OSE", FieldKind::CString, 60, 59},
        {OPCIJE::layout(), "OP_POR", FieldKind::CString, 60, 59},
        {BANKE::layout(), "BA_ZIR13", FieldKind::String, 20, 20},
        {BANKE1::layout(), "BA1_ZI5", FieldKind::String, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.l.label) + ":" + c.field);
        int i = c.l.fieldIndex(c.field);
        // Checked before the cast below, which would turn a negative index into a huge one.
        ASSERT_GE(i, 0);
        const auto& f = c.l.fields[static_cast<std::size_t>(i)];
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.capacity, c.capacity);
    }
    // Repeated groups keep their order: the options 1..13 right after the company.
    const auto& o = OPCIJE::layout();
    // The company is field 0, so option i stands at index i: OP_OPC1 at 1, OP_OPC13 at 13.
    for (int i = 1; i <= 13; ++i) EXPECT_EQ(o.fields[static_cast<std::size_t>(i)].name, "OP_OPC" + std::to_string(i));
    // Indexes count from 0, so this is the 28th of the 29 fields; a field added or dropped before
    // it would shift the name.
    EXPECT_EQ(BANKE::layout().fields[27].name, "BA_NBA13");
    EXPECT_EQ(BANKE1::layout().fields[18].name, "BA1_NB5");
}

// One row for each key. The order of the components counts, since it is the order in which the key
// sorts.
struct KeyCase {
    const char* written;                 // "KU:KeyKUKPRED"
    std::vector<std::string> components; // field names
    bool primary;
    // In the table below this is set only on primary keys.
    bool autoNumber;
};

TEST(Layouts, KeysWithComponentsAndFlags) {
    // Rows of one file stand together and follow the order of the keys in its layout. The primary
    // key need not come first: PKO:KeyU3_SPA is the fourth of its file.
    const KeyCase cases[] = {
        {"KU:KeyKUKPRED", {"KU_PRE", "KU_RED"}, true, false},
        {"KU:KeyREDRAJ", {"KU_PRE", "KU_RAJ", "KU_RED"}, false, false},
        {"KU:KeyKUKDATUM", {"KU_PRE", "KU_DAO", "KU_RED"}, false, false},
        {"KU:KeyKUKDATFAKT", {"KU_PRE", "KU_DAD", "KU_RED"}, false, false},
        {"KU:KeyKUKFAKTURA", {"KU_PRE", "KU_DOB", "KU_BRJ"}, false, false},
        {"KU:KeyKUPRERAJ", {"KU_PRE", "KU_RAJ", "KU_DAD"}, false, false},
        {"KU:KeyKURAJ", {"KU_RAJ"}, false, false},
        {"KU:KeyKUKDOBAV", {"KU_DOB"}, false, false},
        {"KU:KeyKUKBROJFAKTURE", {"KU_BRJ"}, false, false},
        {"KI:KeyKIFPREDUZECE", {"KI_PRE", "KI_RED"}, true, false},
        {"KI:KeyKIFDATUM", {"KI_PRE", "KI_DAD", "KI_RED"}, false, false},
        {"KI:KeyKIFRACUN", {"KI_PRE", "KI_KUP", "KI_BRJ"}, false, false},
        {"KI:KeyKIFPRERAJ", {"KI_PRE", "KI_RAJ", "KI_DAD"}, false, false},
        {"KI:KeyKIRAJ", {"KI_RAJ"}, false, false},
        {"KI:KeyKIFKUPAC", {"KI_KUP"}, false, false},
        {"KI:KeyKIFBROJFAKTURE", {"KI_BRJ"}, false, false},
        {"PDV:KeyPDVPRED", {"PDV_PRE"}, true, false},
        {"PDV:KeyPDVRBJ", {"PDV_BRJ"}, false, false},
        {"REG2:KeyREGBROJ", {"REG_BRJ"}, true, false},
        {"KON2:KeyKONTPRE", {"KON_PRE"}, true, false},
        {"PPO:KeyU1_PRE", {"U1_PRE"}, true, false},
        {"PPO:KeyU1_DRZ", {"U1_DRZ"}, false, false},
        {"PPO:KeyU1_NPR", {"U1_NPR"}, false, false},
        {"PPO:KeyU1_SIB", {"U1_SIB"}, false, false},
        {"PPO:KeyU1_BKP", {"U1_BKP"}, false, false},
        {"PPO:KeyU1_PBR", {"U1_PBR"}, false, false},
        {"PPO:KeyU1_OPS", {"U1_OPS"}, false, false},
        {"RPO:KeyU2_RAJ", {"U2_RAJ"}, true, true},
        {"RPO:KeyU2_SIV", {"U2_SIV"}, false, false},
        {"RPO:KeyU2_NRA", {"U2_NRA"}, false, false},
        {"RPO:KeyU2_OPS", {"U2_OPS"}, false, false},
        {"PKO:KeyU3_DRZ", {"U3_DRZ"}, false, false},
        {"PKO:KeyU3_SRE", {"U3_SRE"}, false, false},
        {"PKO:KeyU3_OPS", {"U3_OPS"}, false, false},
        {"PKO:KeyU3_SPA", {"U3_SPA"}, true, false},
        {"PKO:KeyU3_SIB", {"U3_SIB"}, false, false},
        {"PKO:KeyU3_NPA", {"U3_NPA"}, false, false},
        {"PKO:KeyU3_MPA", {"U3_MPA"}, false, false},
        {"PKO:KeyU3_ZIR", {"U3_ZIR"}, false, false},
        {"PKO:KeyU3_BKP", {"U3_BKP"}, false, false},
        {"PKO:KeyU3_MBR", {"U3_MBR"}, false, false},
        {"PKO:KeyU3_PBR", {"U3_PBR"}, false, false},
        {"KOM:KeyKOM_SPA", {"KOM_SPA"}, true, false},
        {"OPC:KeyPRERED", {"OP_PRE"}, true, false},
        {"DRZ:KeyDA_DRZ", {"DA_DRZ"}, true, true},
        {"DRZ:KeyDA_NAD", {"DA_NAD"}, false, false},
        {"REG:KeyREG_SRE", {"REG_SRE"}, true, true},
        {"REG:KeyREG_NAZ", {"REG_NAZ"}, false, false},
        {"OPS:KeyNA_OPS", {"NA_OPS"}, true, true},
        {"OPS:KeyNA_NOP", {"NA_NOP"}, false, false},
        {"BAN:KeyBA_SIB", {"BA_SIB"}, true, true},
        {"BAN1:KeyBA1_SIB", {"BA1_SIB"}, true, true},
        {"BAN1:KeyBA1_MBA", {"BA1_MBA"}, false, false},
        {"BAN1:KeyBA1_ZIR", {"BA1_ZIR"}, false, false},
    };
    // Every key of the dictionary is in the table, in layout order.
    std::size_t total = 0;
    for (const Layout* l : allLayouts()) total += l->keys.size();
    // Catches a key that was added to a layout but has no row here; the loop below only checks
    // keys that have one.
    ASSERT_EQ(total, std::size(cases));

    std::string lastLabel;
    // The position the next row's key must have within its own file.
    int expectIndex = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        std::string w = c.written;
        // "KU:KeyKUKPRED" gives "KU". The whole prefix is compared below, so REG is not taken for
        // REG2, nor BAN for BAN1.
        std::string prefix = w.substr(0, w.find(':'));
        const Layout* l = nullptr;
        for (const Layout* x : allLayouts())
            if (x->prefix == prefix) l = x;
        ASSERT_NE(l, nullptr);
        // Counting starts again at 0 with each new file. Rows of a file split into two groups
        // would therefore fail, because the second group would be expected to start at 0 again.
        if (l->label != lastLabel) { lastLabel = l->label; expectIndex = 0; }
        int k = l->keyIndex(w);
        // KU:KeyKUKPRED must be key 0, KU:KeyREDRAJ key 1, and so on. The macro evaluates its
        // arguments once, so each row advances the count by one. A wrong position stops the test
        // before the index is used.
        ASSERT_EQ(k, expectIndex++);
        const KeyDesc& d = l->keys[static_cast<std::size_t>(k)];
        EXPECT_EQ(d.written, w);
        EXPECT_EQ(d.primary, c.primary);
        EXPECT_EQ(d.autoNumber, c.autoNumber);
        std::vector<std::string> comps;
        // Components are stored as field indexes; they are turned into names so that a failure can
        // be read against the table.
        for (int i : d.components) comps.push_back(l->fields[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(comps, c.components);
    }
}

// The named key constants point at the keys of the same name.
TEST(Layouts, KeyConstantsMatchTheirNames) {
    // A constant carries only an index, so one that points at a neighbouring key would still
    // compile. Comparing the name that desc() finds shows the mistake.
    EXPECT_EQ(KUFPED::KeyKUKBROJFAKTURE.desc().name, "KeyKUKBROJFAKTURE");
    EXPECT_EQ(KIFPED::KeyKIFKUPAC.desc().name, "KeyKIFKUPAC");
    // written includes the file's prefix, where name does not.
    EXPECT_EQ(PKOMIT::KeyU3_SPA.desc().written, "PKO:KeyU3_SPA");
    // The primary key of PKOMIT is at index 3, so this also shows that primaryKey() looks for the
    // flag and does not simply return the first key.
    EXPECT_EQ(PKOMIT::layout().primaryKey(), PKOMIT::KeyU3_SPA.index);
    EXPECT_EQ(BANKE1::KeyBA1_ZIR.desc().name, "KeyBA1_ZIR");
    EXPECT_EQ(PPODAC::KeyU1_OPS.desc().name, "KeyU1_OPS");
    EXPECT_EQ(RPODAC::KeyU2_OPS.desc().name, "KeyU2_OPS");
    EXPECT_EQ(PDVPRV::KeyPDVRBJ.desc().name, "KeyPDVRBJ");
}

} // namespace
} // namespace tolvera
