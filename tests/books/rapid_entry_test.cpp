// The rules of the two rapid-entry windows without their windows: the
// numbering from the company's options, the checks as the cursor enters a
// field and where they send it, the input tax and the total, and the save.
#include <gtest/gtest.h>

#include "books/kif_entry.h"
#include "books/kuf_entry.h"
#include "books/sequence_numbers.h"
#include "dictionary/record_access.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "support/scripted_sink.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

using books::KifEntry;
using books::KufEntry;
using books::Outcome;

// The fields in which two records differ, by name (bytes past a text's end and padding do not count).
template <class R>
std::vector<std::string> differences(const R& a, const R& b) {
    std::vector<std::string> out;
    // Walking the layout means that a field added to it is compared without a change here. The
    // names returned appear in the failure message and say which value was lost.
    for (const FieldDesc& f : R::layout().fields)
        if (isText(f) ? getText(&a, f) != getText(&b, f) : getInt(&a, f) != getInt(&b, f)) out.push_back(f.name);
    return out;
}
// The expected result of differences when two records agree.
const std::vector<std::string> none;

Date day(int d, int m, int y) { return *Date::fromYmd(y, m, d); }
Decimal amount(const char* s) { return *Decimal::parsePlain(s); }

// Gives each test its own directory, message sink and station, and helpers that put single records
// on file. Members are destroyed in reverse order, so the station goes before the directory its
// files lie in.
class RapidEntry : public ::testing::Test {
protected:
    void SetUp() override {
        // G1 is shared by the whole program, so it is reset before and after each test to keep one
        // test's company from reaching the next.
        G1.reset();
        // The casts give the four files one common pointer type, without which the braced list has
        // no type to deduce.
        for (FileInstance* f : {static_cast<FileInstance*>(&st.KU), static_cast<FileInstance*>(&st.KI),
                                static_cast<FileInstance*>(&st.OPC), static_cast<FileInstance*>(&st.PKO)})
            f->open();
    }
    void TearDown() override {
        // The files are closed here, while the directory still exists; it is removed only later,
        // with the fixture's members.
        st.closeAll();
        G1.reset();
    }
    // opc1 / opc2: the KUF and KIF numbering options; -1: no options record.
    void options(int company, int opc1, int opc2) {
        if (opc1 < 0) return;
        st.OPC.clear();
        st.OPC.OP_PRE = company;
        st.OPC.OP_OPC1 = static_cast<std::uint8_t>(opc1);
        st.OPC.OP_OPC2 = static_cast<std::uint8_t>(opc2);
        // A failed assertion here ends this helper but not the test that called it, which runs on
        // with the record missing.
        ASSERT_TRUE(st.OPC.insert());
    }
    void kuf(int company, int red) {
        // Clearing first keeps values of the record last read or written out of the new one. Just
        // the company and the number are set, which is enough for the numbering tests.
        st.KU.clear();
        st.KU.KU_PRE = company;
        st.KU.KU_RED = red;
        ASSERT_TRUE(st.KU.insert());
    }
    void kif(int company, int red) {
        st.KI.clear();
        st.KI.KI_PRE = company;
        st.KI.KI_RED = red;
        ASSERT_TRUE(st.KI.insert());
    }
    // obv: "Obveznik PDV" 1 yes, 2 no; ppo: tax area; mbr: identification number.
    void supplier(int code, int obv, int ppo, const char* mbr) {
        st.PKO.clear();
        st.PKO.U3_SPA = code;
        st.PKO.U3_OBV = static_cast<std::uint8_t>(obv);
        st.PKO.U3_PPO = static_cast<std::uint8_t>(ppo);
        st.PKO.U3_MBR = std::string_view(mbr);
        ASSERT_TRUE(st.PKO.insert());
    }
    std::int64_t records(FileInstance& f) { return f.records(); }
    std::vector<std::string> shown() const { return sink.sink.texts(); }

    TempDir dir;
    ScopedSink sink;
    Station st{dir.path()};
};

struct NumberingCase {
    const char* name;
    int opc1, opc2;   // options of company 2 (-1: none)
    int typed;        // the sequence number typed before the unit is entered
    int kufProposed;  // what entering the unit leaves in the KUF window
    int kifProposed;  // and in the KIF window
};

// Entering the unit field, KU_RAJ or KI_RAJ, sets the numbering off. The highest number plus one
// is proposed, not the first gap: 1, 2 and 7 give 8. Companies 1 and 3 hold 500 and 900, so
// numbering that strayed into their records would propose 501 or 901.
TEST_F(RapidEntry, EnteringTheUnitNumbersFromTheCompanysOptionsAndItsOwnRecordsOnly) {
    // Company 2 has KUF 1, 2, 7 and KIF 3; the companies around it have higher numbers.
    for (int r : {1, 2, 7}) kuf(2, r);
    kuf(1, 500);
    kuf(3, 900);
    kif(2, 3);
    kif(3, 40);
    // The typed 55 differs from both automatic results, 8 and 4, so a number left alone can be
    // told from one that was computed. Option 1 means automatic, while 2, 0 and a missing record
    // leave the typed number.
    const NumberingCase cases[] = {
        {"both automatic", 1, 1, 55, 8, 4},
        {"KUF automatic, KIF by hand", 1, 2, 55, 8, 55},
        {"KUF by hand, KIF automatic", 2, 1, 55, 55, 4},
        {"no option chosen", 0, 0, 55, 55, 55},
        {"no options record", -1, -1, 55, 55, 55},
    };
    for (const NumberingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The options record of the previous case is removed first, since a second one for company
        // 2 would be in its way. In the first round none is found.
        st.OPC.clear();
        st.OPC.OP_PRE = 2;
        if (st.OPC.fetch(OPCIJE::KeyPRERED)) {
            ASSERT_TRUE(st.OPC.remove());
        }
        options(2, c.opc1, c.opc2);
        // Set to 0 so that the 2 expected below can come only from entering the unit.
        G1.W1_PRE = 0;
        KufEntry u(st);
        u.L1.KU_PRE = 2;
        u.L1.KU_RED = c.typed;
        const Outcome o = u.enter("KU_RAJ");
        EXPECT_EQ(u.L1.KU_RED, c.kufProposed);
        EXPECT_TRUE(o.listToEnd);
        EXPECT_TRUE(o.messages.empty());
        EXPECT_EQ(G1.W1_PRE.load(), 2);
        KifEntry i(st);
        i.L1.KI_PRE = 2;
        i.L1.KI_RED = c.typed;
        i.enter("KI_RAJ");
        EXPECT_EQ(i.L1.KI_RED, c.kifProposed);
    }
}

// The company starts without records, so the first proposal is 1. Each save then moves the number
// on in the same window, and a second window reaches the same 4 from the records on file.
TEST_F(RapidEntry, AutomaticNumberingStartsAtOneAndGoesOnFromTheLastSaved) {
    options(4, 1, 1);
    KufEntry u(st);
    u.L1.KU_PRE = 4;
    u.enter("KU_RAJ");
    EXPECT_EQ(u.L1.KU_RED, 1);
    for (int expected : {1, 2, 3}) {
        ASSERT_EQ(u.L1.KU_RED, expected);
        u.L1.KU_BRJ = std::string_view("R-" + std::to_string(expected));
        const Outcome o = u.enter(books::kSaveEntry);
        ASSERT_TRUE(o.saved);
        // After a save the cursor returns to the number, and enterFocus asks for that field's
        // entry checks to run as well.
        EXPECT_EQ(o.focus, "KU_RED");
        EXPECT_TRUE(o.enterFocus);
    }
    EXPECT_EQ(u.L1.KU_RED, 4);
    // A window opened later goes on after the last saved.
    KufEntry again(st);
    again.L1.KU_PRE = 4;
    again.enter("KU_RAJ");
    EXPECT_EQ(again.L1.KU_RED, 4);
    EXPECT_EQ(books::lastSequenceNumber(st.KU, 4), 3);
    // A company without records gives no number at all, which nextSequenceNumber turns into 1.
    EXPECT_EQ(books::lastSequenceNumber(st.KU, 5), std::nullopt);
}

// The typed 40 stays although the last number on file is 3, and the following numbers count on
// from it: 41, then 42. The last one saved is 41, because 42 is only prepared.
TEST_F(RapidEntry, ByHandTheNumberStaysAsTypedAndAdvancesByOne) {
    options(4, 2, 2);
    kif(4, 3);
    KifEntry i(st);
    i.L1.KI_PRE = 4;
    i.L1.KI_RED = 40;
    i.enter("KI_RAJ");
    EXPECT_EQ(i.L1.KI_RED, 40);
    ASSERT_TRUE(i.save().saved);
    EXPECT_EQ(i.L1.KI_RED, 41);
    ASSERT_TRUE(i.save().saved);
    EXPECT_EQ(i.L1.KI_RED, 42);
    EXPECT_EQ(books::lastSequenceNumber(st.KI, 4), 41);
}

// A missing, zero or negative last number starts again at 1. The largest allowed number can still
// be reached, but after it there is no next one, not even for INT32_MAX, where adding one would
// overflow.
TEST_F(RapidEntry, NextNumberAtTheEdges) {
    EXPECT_EQ(books::nextSequenceNumber(std::nullopt), 1);
    EXPECT_EQ(books::nextSequenceNumber(0), 1);
    EXPECT_EQ(books::nextSequenceNumber(-5), 1);
    EXPECT_EQ(books::nextSequenceNumber(41), 42);
    EXPECT_EQ(books::nextSequenceNumber(books::kMaxSequenceNumber - 1), books::kMaxSequenceNumber);
    EXPECT_EQ(books::nextSequenceNumber(books::kMaxSequenceNumber), std::nullopt);
    EXPECT_EQ(books::nextSequenceNumber(INT32_MAX), std::nullopt);
    // Automatic numbering past the entry's eight digits asks for a number instead of wrapping.
    options(6, 1, 1);
    kuf(6, books::kMaxSequenceNumber);
    KufEntry u(st);
    u.L1.KU_PRE = 6;
    u.L1.KU_RED = 12;
    const Outcome o = u.enter("KU_RAJ");
    // The typed 12 stays in place, and the single message asks for another number.
    EXPECT_EQ(u.L1.KU_RED, 12);
    ASSERT_EQ(o.messages.size(), 1u);
}

// One check on entering a field. set fills a fresh record before the field is entered, messages
// must match in order, and an empty focus means that the cursor stays where it is.
struct RuleCase {
    const char* name;
    const char* field;
    bool backward;
    std::function<void(KUFPED&)> set;
    std::vector<std::string> messages;
    const char* focus;
    bool enterFocus;
};

// The five suppliers separate the conditions for entering an amount. An identification number is
// needed together with at least one of the two VAT options: 13 has just the first option and 14
// just the second, and both pass, while 12 has both but no number and is refused.
TEST_F(RapidEntry, KufChecksShowTheirMessagesAndSendTheCursorWhereTheyName) {
    supplier(10, 1, 1, "4200000000001"); // a VAT payer
    supplier(11, 0, 0, "4200000000002"); // no VAT options
    supplier(12, 1, 2, "");               // no identification number
    supplier(13, 2, 0, "4200000000004"); // not a payer, with options
    supplier(14, 0, 3, "4200000000005");
    const std::string noJci = "Broj JCI mora biti unešen", noJciDate = "Datum JCI mora biti unešen";
    const std::string noOptions = "Ne postoje opcije o PDV za dobavljača ili nema ident.broja za dobavljača ";
    auto imp = [](const char* jci, Date djc) {
        // The inner function outlives the call that makes it, so it captures by copy. A reference
        // to jci or djc would dangle by the time the case runs.
        return [=](KUFPED& v) {
            v.KU_VRS = 2;
            v.KU_TPF = 4;
            v.KU_JCI = std::string_view(jci);
            v.KU_DJC = djc;
        };
    };
    auto domestic = [](int tpf) { return [=](KUFPED& v) { v.KU_VRS = 1, v.KU_TPF = static_cast<std::uint8_t>(tpf); }; };
    auto by = [](int dob) { return [=](KUFPED& v) { v.KU_DOB = dob; }; };
    // A domestic invoice of types 1 to 3 skips the JCI fields, forward to KU_DAP or back to
    // KU_DAD, and enterFocus makes the field landed on run its own checks. Types 4 and 5 stop
    // there even when marked domestic. If both JCI values are missing, both messages are shown and
    // the cursor goes to the later field, KU_DJC. A number counts as missing when its leading
    // digits give 0, as in A-77 or 000.
    const RuleCase cases[] = {
        {"invoice date without invoice number", "KU_DAD", false, [](KUFPED&) {}, {"Broj računa mora biti unešen"}, "KU_BRJ", false},
        {"invoice date with invoice number", "KU_DAD", false, [](KUFPED& v) { v.KU_BRJ = std::string_view("1/12"); }, {}, "", false},
        {"JCI of a domestic invoice is passed over", "KU_JCI", false, domestic(1), {}, "KU_DAP", true},
        {"the same, coming back", "KU_JCI", true, domestic(3), {}, "KU_DAD", true},
        {"JCI date coming back over a domestic invoice", "KU_DJC", true, domestic(2), {}, "KU_DAD", true},
        {"JCI of a domestic customs type is entered", "KU_JCI", false, domestic(4), {}, "", false},
        {"JCI of type 5 is entered", "KU_JCI", false, domestic(5), {}, "", false},
        {"JCI of an import is entered", "KU_JCI", false, imp("", {}), {}, "", false},
        {"JCI date of an import without its number", "KU_DJC", false, imp("", {}), {noJci}, "KU_JCI", false},
        {"JCI date of an import with its number", "KU_DJC", false, imp("12", {}), {}, "", false},
        {"receipt of an import, both JCI missing", "KU_DAP", false, imp("", {}), {noJci, noJciDate}, "KU_DJC", false},
        {"receipt of an import, number without leading digits", "KU_DAP", false, imp("A-77", day(2, 3, 2012)), {noJci}, "KU_JCI", false},
        {"receipt of an import, number 0", "KU_DAP", false, imp("000", day(2, 3, 2012)), {noJci}, "KU_JCI", false},
        {"receipt of an import, date missing", "KU_DAP", false, imp("77/2012", {}), {noJciDate}, "KU_DJC", false},
        {"receipt of an import, both there", "KU_DAP", false, imp(" 0012", day(2, 3, 2012)), {}, "", false},
        {"receipt of a domestic invoice", "KU_DAP", false, domestic(1), {}, "", false},
        {"VAT payment date without receipt", "KU_DAU", false, [](KUFPED&) {}, {"Datum prijema fakture mora biti unešen"}, "KU_DAP", false},
        {"VAT payment date after receipt", "KU_DAU", false, [](KUFPED& v) { v.KU_DAP = day(5, 3, 2012); }, {}, "", false},
        {"amount of an unknown supplier", "KU_INP", false, by(99), {noOptions}, "KU_DOB", false},
        {"amount of a supplier without VAT options", "KU_INP", false, by(11), {noOptions}, "KU_DOB", false},
        {"amount of a supplier without identification", "KU_INP", false, by(12), {noOptions}, "KU_DOB", false},
        {"amount of a VAT payer", "KU_INP", false, by(10), {}, "", false},
        {"amount of a non-payer with options", "KU_INP", false, by(13), {}, "", false},
        {"amount of a supplier with a tax area only", "KU_INP", false, by(14), {}, "", false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        KufEntry u(st);
        c.set(u.L1);
        const Outcome o = u.enter(c.field, c.backward);
        EXPECT_EQ(o.messages, c.messages);
        EXPECT_EQ(o.focus, c.focus);
        // enterFocus has a meaning only when the cursor is sent somewhere, so it is not compared
        // otherwise.
        if (*c.focus) {
            EXPECT_EQ(o.enterFocus, c.enterFocus);
        }
    }
}

TEST_F(RapidEntry, ProcessingDateIsTodayEachTimeAndTheTypeSetsKindAndAdvance) {
    KufEntry u(st);
    Date now = day(31, 3, 2012);
    // The clock reads now through a reference, so changing now inside the loop moves the window's
    // date.
    u.today = [&] { return now; };
    struct { int tpf; int vrs; int vpr; } cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {5, 2, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.tpf);
        u.L1.KU_TPF = static_cast<std::uint8_t>(c.tpf);
        u.L1.KU_VRS = 1;
        // Set back each round, so the advance mark that type 3 leaves does not carry over into
        // types 4 and 5.
        u.L1.KU_VPR = 0;
        u.L1.KU_DAO = day(1, 1, 2000); // typed over
        EXPECT_TRUE(u.enter("KU_DAO").redraw);
        EXPECT_EQ(u.L1.KU_DAO, now);
        EXPECT_EQ(u.L1.KU_VRS, c.vrs);
        EXPECT_EQ(u.L1.KU_VPR, c.vpr);
        now = day(1, 4, 2012); // past midnight
    }
    // The default clock is the day's date.
    KufEntry fresh(st);
    fresh.enter("KU_DAO");
    EXPECT_EQ(fresh.L1.KU_DAO, Date::today());
    // The sequence number sets the type back to 1.
    u.L1.KU_TPF = 4;
    // Entering this field overwrites the type, which is why a refused save sends the cursor here
    // without entering it.
    u.enter("KU_RED");
    EXPECT_EQ(u.L1.KU_TPF, 1);
}

// The tax of 17.00 goes whole to one side: KU_UPO for a supplier marked 1, KU_UPN for the others,
// the unknown supplier 99 included. The old 5.00 and 6.00 are replaced, not added to, and the
// total becomes 100.00 + 17.00 = 117.00.
TEST_F(RapidEntry, InputTaxSplitsByTheSuppliersStatusAndTheTotalIsRecomputedEachTime) {
    supplier(10, 1, 1, "4200000000001");
    supplier(13, 2, 1, "4200000000004");
    supplier(14, 0, 2, "4200000000005");
    struct { int dob; const char* upo; const char* upn; } cases[] = {
        {10, "17.00", "0.00"}, {13, "0.00", "17.00"}, {14, "0.00", "17.00"}, {99, "0.00", "17.00"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.dob);
        KufEntry u(st);
        u.L1.KU_DOB = c.dob;
        u.L1.KU_INP = amount("100.00");
        u.L1.KU_IUP = amount("17.00");
        u.L1.KU_UPO = amount("5.00");
        u.L1.KU_UPN = amount("6.00");
        u.L1.KU_IZN = amount("1.00");
        const Outcome o = u.enter("KU_IZN");
        EXPECT_TRUE(o.redraw);
        EXPECT_TRUE(o.messages.empty());
        EXPECT_EQ(u.L1.KU_UPO, amount(c.upo));
        EXPECT_EQ(u.L1.KU_UPN, amount(c.upn));
        EXPECT_EQ(u.L1.KU_IZN, amount("117.00"));
        // Typed over and entered again: computed again.
        u.L1.KU_IZN = amount("999.99");
        // A negative tax lowers the total: 100.00 - 2.50 = 97.50. The 999.99 typed in between
        // plays no part.
        u.L1.KU_IUP = amount("-2.50");
        u.enter("KU_IZN");
        EXPECT_EQ(u.L1.KU_IZN, amount("97.50"));
    }
    // A sum beyond the total's 13 digits is refused, not wrapped.
    KufEntry big(st);
    // The sum would be 100000000000.00, fourteen digits. The old total of 5.00 is left as it was,
    // and the cursor goes to the first amount.
    big.L1.KU_INP = amount("99999999999.99");
    big.L1.KU_IUP = amount("0.01");
    big.L1.KU_IZN = amount("5.00");
    const Outcome o = big.enter("KU_IZN");
    EXPECT_EQ(big.L1.KU_IZN, amount("5.00"));
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.focus, "KU_INP");
}

// For outgoing invoices the JCI number is required by type, 4 or 5, and the buyer needs an invoice
// date first. The cursor is sent to the missing value without entering that field, so its own
// check does not run on top.
TEST_F(RapidEntry, KifChecksShowTheirMessagesAndSendTheCursorWhereTheyName) {
    struct Case {
        const char* name;
        const char* field;
        std::function<void(KIFPED&)> set;
        std::vector<std::string> messages;
        const char* focus;
    } cases[] = {
        {"JCI date of type 4 without number", "KI_DJC", [](KIFPED& v) { v.KI_TPF = 4; }, {"Broj JCI mora biti unešen"}, "KI_JCI"},
        {"JCI date of type 5 without number", "KI_DJC", [](KIFPED& v) { v.KI_TPF = 5; }, {"Broj JCI mora biti unešen"}, "KI_JCI"},
        {"JCI date of type 4 with number", "KI_DJC", [](KIFPED& v) { v.KI_TPF = 4, v.KI_JCI = std::string_view("9"); }, {}, ""},
        {"JCI date of type 1", "KI_DJC", [](KIFPED& v) { v.KI_TPF = 1; }, {}, ""},
        {"invoice date without number", "KI_DAD", [](KIFPED&) {}, {"Broj računa mora biti unešen"}, "KI_BRJ"},
        {"buyer without invoice date", "KI_KUP", [](KIFPED&) {}, {"Datum računa mora biti unešen"}, "KI_DAD"},
        {"buyer with invoice date", "KI_KUP", [](KIFPED& v) { v.KI_DAD = day(3, 3, 2012); }, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KifEntry i(st);
        c.set(i.L1);
        const Outcome o = i.enter(c.field);
        EXPECT_EQ(o.messages, c.messages);
        EXPECT_EQ(o.focus, c.focus);
        EXPECT_FALSE(o.enterFocus);
    }
    // One window serves all five types, with the mark cleared each time, so a 1 can come only from
    // type 3 itself.
    KifEntry i(st);
    for (int tpf : {1, 2, 3, 4, 5}) {
        i.L1.KI_TPF = static_cast<std::uint8_t>(tpf);
        i.L1.KI_VPR = 0;
        i.enter("KI_BRJ");
        EXPECT_EQ(i.L1.KI_VPR, tpf == 3 ? 1 : 0) << tpf;
    }
}

TEST_F(RapidEntry, SaveStoresEveryValueAndPreparesTheNextInvoice) {
    KufEntry u(st);
    KUFPED& v = u.L1;
    v.KU_PRE = 3, v.KU_RAJ = 2, v.KU_RED = 17, v.KU_TPF = 4, v.KU_VRS = 2, v.KU_VPR = 1;
    v.KU_BRJ = std::string_view("UF-9/2012");
    v.KU_DAD = day(1, 3, 2012), v.KU_DAO = day(2, 3, 2012), v.KU_DAP = day(3, 3, 2012);
    v.KU_JCI = std::string_view("C-1234"), v.KU_DJC = day(4, 3, 2012), v.KU_DAU = day(5, 3, 2012);
    v.KU_DOB = 77;
    // The amounts climb by 1.10 from 0.01, so no two fields hold the same value and two fields
    // exchanged on the way to the file would show up.
    Decimal cents = amount("0.01");
    for (Decimal* d : {static_cast<Decimal*>(&v.KU_INP), static_cast<Decimal*>(&v.KU_IZN), static_cast<Decimal*>(&v.KU_IZP),
                       static_cast<Decimal*>(&v.KU_IUP), static_cast<Decimal*>(&v.KU_UPO), static_cast<Decimal*>(&v.KU_UPN),
                       static_cast<Decimal*>(&v.KU_IFB), static_cast<Decimal*>(&v.KU_IRS), static_cast<Decimal*>(&v.KU_IDB),
                       static_cast<Decimal*>(&v.KU_ICA), static_cast<Decimal*>(&v.KU_PRZ1), static_cast<Decimal*>(&v.KU_ZAT),
                       static_cast<Decimal*>(&v.KU_OST), static_cast<Decimal*>(&v.KU_AKC), static_cast<Decimal*>(&v.KU_PRV)}) {
        *d = cents;
        cents += amount("1.10");
    }
    // The copy is needed because a successful save changes the record in the window to the next
    // invoice.
    const KUFPED typed = v;
    const Outcome o = u.enter(books::kSaveEntry);
    ASSERT_TRUE(o.saved);
    EXPECT_TRUE(o.listToEnd);
    // Stored as typed, every field.
    st.KU.clear();
    // Cleared before reading back, so that what is compared comes from the file and not from the
    // buffer the save used.
    st.KU.KU_PRE = 3;
    st.KU.KU_RED = 17;
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_EQ(differences(st.KU.rec(), typed), none);
    // The next invoice: JCI emptied, domestic again, the number one up, the rest kept.
    KUFPED expected = typed;
    expected.KU_JCI = std::string_view{};
    expected.KU_DJC = Date{};
    expected.KU_VRS = 1;
    expected.KU_RED = 18;
    EXPECT_EQ(differences(v, expected), none);

    KifEntry i(st);
    // KI_VRS is given a 9 on purpose, to show below that the save does not carry it to the file.
    i.L1.KI_PRE = 3, i.L1.KI_RED = 5, i.L1.KI_VRS = 9, i.L1.KI_TPF = 5;
    i.L1.KI_JCI = std::string_view("X"), i.L1.KI_DJC = day(4, 3, 2012), i.L1.KI_IZN = amount("12.34");
    ASSERT_TRUE(i.save().saved);
    st.KI.clear();
    st.KI.KI_PRE = 3;
    st.KI.KI_RED = 5;
    ASSERT_TRUE(st.KI.fetch(KIFPED::KeyKIFPREDUZECE));
    EXPECT_EQ(st.KI.KI_VRS, 0); // not entered in the window
    EXPECT_EQ(st.KI.KI_JCI, "X");
    EXPECT_EQ(st.KI.KI_IZN, amount("12.34"));
    EXPECT_TRUE(i.L1.KI_JCI.empty());
    EXPECT_TRUE(i.L1.KI_DJC.isNull());
    EXPECT_EQ(i.L1.KI_RED, 6);
    EXPECT_EQ(i.L1.KI_IZN, amount("12.34"));
}

// The save runs into the unique key of company and number. It must leave the window as typed, add
// no record, and report the duplicate through the message sink, naming the file and the key.
TEST_F(RapidEntry, ASequenceNumberOnFileIsReportedAndEveryTypedValueKept) {
    kuf(3, 5);
    kif(3, 5);
    const auto kufBefore = records(st.KU), kifBefore = records(st.KI);
    KufEntry u(st);
    u.L1.KU_PRE = 3, u.L1.KU_RED = 5, u.L1.KU_TPF = 4, u.L1.KU_VRS = 2;
    u.L1.KU_BRJ = std::string_view("R-1"), u.L1.KU_JCI = std::string_view("J-1"), u.L1.KU_INP = amount("10.00");
    const KUFPED typed = u.L1;
    const Outcome o = u.enter(books::kSaveEntry);
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.focus, "KU_RED");
    EXPECT_FALSE(o.enterFocus); // the type typed stays
    EXPECT_EQ(differences(u.L1, typed), none);
    EXPECT_EQ(records(st.KU), kufBefore);
    ASSERT_EQ(sink.sink.shown.size(), 1u);
    EXPECT_EQ(sink.sink.shown[0].title, "Duplicate Key Error");
    EXPECT_NE(sink.sink.shown[0].text.find("KU:KeyKUKPRED"), std::string::npos);
    // The record on file is untouched.
    st.KU.clear();
    // Read again from the file. The fixture stored this record without an invoice number, so an
    // empty KU_BRJ shows that the typed R-1 did not overwrite it.
    st.KU.KU_PRE = 3;
    st.KU.KU_RED = 5;
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_TRUE(st.KU.KU_BRJ.empty());
    // Corrected, it is booked.
    u.L1.KU_RED = 6;
    EXPECT_TRUE(u.save().saved);

    KifEntry i(st);
    i.L1.KI_PRE = 3, i.L1.KI_RED = 5, i.L1.KI_TPF = 2;
    const Outcome k = i.save();
    EXPECT_FALSE(k.saved);
    EXPECT_EQ(k.focus, "KI_RED");
    EXPECT_EQ(i.L1.KI_TPF, 2);
    EXPECT_EQ(i.L1.KI_RED, 5);
    EXPECT_EQ(records(st.KI), kifBefore);
    EXPECT_NE(sink.sink.shown.back().text.find("KI:KeyKIFPREDUZECE"), std::string::npos);
}

// Leading blanks are skipped, a sign is taken, and reading stops at the first other character:
// 123/2012 gives 123, but 000/12 gives 0 because the 12 lies behind the slash.
TEST(LeadingNumber, ReadsTheDigitsAJciNumberStartsWith) {
    struct { const char* text; long long n; } cases[] = {
        {"", 0}, {"   ", 0}, {"A123", 0}, {"0", 0}, {"000/12", 0}, {"123/2012", 123}, {" 0012", 12}, {"-5", -5}};
    for (auto c : cases) EXPECT_EQ(books::leadingNumber(c.text), c.n) << c.text;
    // However many digits: never 0 when one of them is not.
    EXPECT_NE(books::leadingNumber("99999999999999999999"), 0);
}

} // namespace
} // namespace tolvera::test
