// A read error in the middle of either book or of PDVPRV is not the end of
// it: the VAT return is refused and nothing reaches PDVPRV, the printed
// returns are refused with no pages.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "processing/books_fixture.h"
#include "support/files.h"
#include "support/outside_db.h"
#include "vat/vat_printout.h"
#include "vat/vat_return.h"

namespace tolvera {
namespace {

using test::a;
using test::d;

// Far more records than one read-ahead batch holds.
constexpr int kRecords = 2000;

class VatReadError : public test::BooksFixture {
protected:
    void seedBooks() {
        Transaction ki(st.KI), ku(st.KU);
        for (int red = 1; red <= kRecords; ++red) {
            kif(7, red, [&](KIFPED& r) {
                r.KI_DAD = d(1 + red % 28, 3, 2010);
                r.KI_OSN = a("1.00");
            });
            kuf(7, red, [&](KUFPED& r) {
                r.KU_DAO = r.KU_DAD = r.KU_DAP = d(1 + red % 28, 3, 2010);
                r.KU_INP = a("1.00");
            });
        }
        ASSERT_TRUE(ki.commit());
        ASSERT_TRUE(ku.commit());
    }
    std::string titleSeen(const char* title) const {
        auto t = messages.sink.titles();
        return std::find(t.begin(), t.end(), title) != t.end() ? title : "";
    }
};

TEST_F(VatReadError, ReadErrorInEitherBookRefusesTheReturnAndLeavesPdvprvAsItWas) {
    seedBooks();
    const VatReturnRequest req{7, 1, d(1, 3, 2010), d(31, 3, 2010)};
    struct Case {
        const char* book;     // the file another program spoils
        std::int32_t spoilAt; // the counter of the first record of its book
        bool existing;        // PDVPRV already holds a return for the company
        const char* refusal;
    } cases[] = {
        {"KIFPED", 1, false, "PDV prijava nije formirana: čitanje knjige KIFPED je prekinuto greškom, pa ne bi bila potpuna."},
        {"KUFPED", kRecords + 1, false,
         "PDV prijava nije formirana: čitanje knjige KUFPED je prekinuto greškom, pa ne bi bila potpuna."},
        {"KIFPED", 1, true, "PDV prijava nije formirana: čitanje knjige KIFPED je prekinuto greškom, pa ne bi bila potpuna."},
        {"KUFPED", kRecords + 1, true,
         "PDV prijava nije formirana: čitanje knjige KUFPED je prekinuto greškom, pa ne bi bila potpuna."},
    };
    PDVPRV old;
    old.PDV_PRE = 7;
    old.PDV_BRJ = 99;
    old.PDV_ILP = a("5.00");
    old.PDV_OSB = "Stara Osoba";

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book) + (c.existing ? ", over an existing return" : ""));
        resetMemoryTables();
        if (c.existing) {
            ASSERT_TRUE(replaceVatReturn(st, old));
        }
        ASSERT_TRUE(test::hasFile(dir.path(), c.book));
        messages.sink.clear();

        // A record in the middle of the book holds, in a field the return
        // sums, a value that another program wrote and that its field can't
        // hold: the walk fails there.
        const bool kif = std::string(c.book) == "KIFPED";
        const std::string field = kif ? "\"KI_OSN\"" : "\"KU_IUP\"";
        const std::string record = std::string(kif ? "\"KI_RED\"" : "\"KU_RED\"") + " = " + std::to_string(kRecords / 2 + 1);
        std::string intact = test::OutsideDb(dir.path(), c.book).text("SELECT " + field + " FROM \"" + c.book + "\" WHERE " + record);
        ASSERT_FALSE(intact.empty());
        intact.pop_back();
        ASSERT_EQ(test::changeFromOutside(dir.path(), c.book, field + (kif ? " = 100000000000" : " = 10000000000000"), record), "");
        std::int32_t last = 0;
        VatReturnResult r = runVatReturn(st, req, [&](std::int32_t n) {
            last = n;
            return true;
        });
        ASSERT_EQ(test::changeFromOutside(dir.path(), c.book, field + " = " + intact, record), "");
        EXPECT_GT(last, c.spoilAt) << "the error must come after the first record of the book";

        EXPECT_LT(last, c.spoilAt + kRecords - 1) << "the error must come in the middle of the book";
        EXPECT_EQ(r.outcome, VatOutcome::Refused);
        EXPECT_EQ(r.message, c.refusal);
        EXPECT_FALSE(r.existing);
        EXPECT_EQ(titleSeen("Record Retrieval Error"), "Record Retrieval Error");
        auto stored = findVatReturn(st, 7);
        if (c.existing) {
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->PDV_ILP, a("5.00")) << "the existing return is kept as it was";
            EXPECT_EQ(stored->PDV_OSB, "Stara Osoba");
        } else {
            EXPECT_FALSE(stored) << "nothing added to PDVPRV";
        }
    }

    // Read to their ends, the same books give the return.
    resetMemoryTables();
    VatReturnResult whole = runVatReturn(st, req);
    ASSERT_EQ(whole.outcome, VatOutcome::Added) << whole.message;
    EXPECT_EQ(whole.counter, 2 * kRecords);
    EXPECT_EQ(whole.computed.PDV_ILP, a("2000.00"));
}

// The responsible person that can't be read is no missing person: the
// return would name nobody, so it is refused.
TEST_F(VatReadError, ResponsiblePersonThatCannotBeReadRefusesTheReturn) {
    responsible(7, "Odgovorna Osoba");
    const VatReturnRequest req{7, 1, d(1, 3, 2010), d(31, 3, 2010)};
    VatComputation ok = computeVatReturn(st, req);
    EXPECT_EQ(ok.refusal, "");
    EXPECT_EQ(ok.record.PDV_OSB, "Odgovorna Osoba");

    // A blob; on the server a letter that Windows-1250 lacks.
    ASSERT_EQ(test::changeFromOutside(dir.path(), "KONROB", test::onServer(dir.path()) ? "\"KON_ODG\" = 'Ā'" : "\"KON_ODG\" = x'00'",
                                      "\"KON_PRE\" = 7"),
              "");
    VatReturnResult r = runVatReturn(st, req);
    EXPECT_EQ(r.outcome, VatOutcome::Refused);
    EXPECT_EQ(r.message, "PDV prijava nije formirana: čitanje odgovorne osobe iz KONROB je prekinuto greškom.");
    EXPECT_EQ(titleSeen("Record Retrieval Error"), "Record Retrieval Error");
    EXPECT_FALSE(findVatReturn(st, 7));
}

// A company or tax office that can't be read is no missing one: the printed
// return would lack its name, so none is printed.
TEST_F(VatReadError, CompanyOrOfficeThatCannotBeReadRefusesThePrintedReturns) {
    company(7, "Preduzeće");
    office(3, "Zenica");
    PDVPRV r;
    r.PDV_PRE = 7;
    r.PDV_BRJ = 3;
    ASSERT_TRUE(replaceVatReturn(st, r));
    auto pages = [&] { return forEachVatPage(st, VatPrintSettings{}, [](const VatPage&) { return true; }); };
    ASSERT_EQ(pages().pages, 1);
    // A blob in a text; on the server a letter that Windows-1250 lacks.
    const std::string foreign = test::onServer(dir.path()) ? "'Ā'" : "x'00'";
    struct Case {
        const char* label;
        const char* field;
        const char* where;
        const char* refusal;
    } cases[] = {
        {"PPODAC", "\"U1_NPR\"", "\"U1_PRE\" = 7",
         "PDV prijave nisu odštampane: čitanje preduzeća iz PPODAC je prekinuto greškom, pa štampa ne bi bila tačna."},
        {"REGURED", "\"REG_MST\"", "\"REG_BRJ\" = 3",
         "PDV prijave nisu odštampane: čitanje poreske uprave iz REGURED je prekinuto greškom, pa štampa ne bi bila tačna."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string intact = test::OutsideDb(dir.path(), c.label).text(std::string("SELECT ") + c.field + " FROM \"" + c.label +
                                                                             "\" WHERE " + c.where);
        ASSERT_FALSE(intact.empty());
        ASSERT_EQ(test::changeFromOutside(dir.path(), c.label, c.field + (" = " + foreign), c.where), "");
        messages.sink.clear();
        VatPrintResult res = pages();
        EXPECT_EQ(res.refusal, c.refusal);
        EXPECT_EQ(res.pages, 0);
        EXPECT_EQ(titleSeen("Record Retrieval Error"), "Record Retrieval Error");
        // Put back as it was (a text, quoted).
        std::string back;
        for (char ch : intact.substr(0, intact.size() - 1)) back += ch == '\'' ? std::string("''") : std::string(1, ch);
        ASSERT_EQ(test::changeFromOutside(dir.path(), c.label, std::string(c.field) + " = '" + back + "'", c.where), "");
    }
}

// PDVPRV is a table in memory: another connection of the program spoils a
// return in it, and the printout's read of it fails there.
TEST_F(VatReadError, ReadErrorInPdvprvRefusesThePrintedReturns) {
    for (int pre = 1; pre <= kRecords; ++pre) {
        PDVPRV r;
        r.PDV_PRE = pre;
        r.PDV_ILP = a("1.00");
        ASSERT_TRUE(replaceVatReturn(st, r));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2("file:/PDVPRV?vfs=memdb", &other, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr),
              SQLITE_OK);
    auto exec = [&](const char* sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(other, sql, nullptr, nullptr, &err);
        std::string why = err ? err : "";
        sqlite3_free(err);
        return rc == SQLITE_OK ? std::string() : why;
    };

    std::int64_t handed = 0;
    VatPrintResult whole = forEachVatPage(st, VatPrintSettings{}, [&](const VatPage&) { ++handed; return true; });
    EXPECT_TRUE(whole.ok()) << whole.refusal;
    EXPECT_EQ(whole.pages, kRecords);

    // Another connection puts a value no field can hold into a return in
    // the middle of the table (the walk reads one state of it, so nothing
    // can be taken away under it meanwhile).
    EXPECT_EQ(exec(("UPDATE \"PDVPRV\" SET PDV_ILP = 'x' WHERE PDV_PRE = " + std::to_string(kRecords / 2)).c_str()), "");
    messages.sink.clear();
    handed = 0;
    VatPrintResult cut = forEachVatPage(st, VatPrintSettings{}, [&](const VatPage&) {
        ++handed;
        return true;
    });
    sqlite3_close(other);

    EXPECT_GT(handed, 0);
    EXPECT_LT(handed, kRecords) << "the error must come in the middle of the table";
    EXPECT_FALSE(cut.ok());
    EXPECT_FALSE(cut.cancelled);
    EXPECT_EQ(cut.refusal,
              "PDV prijave nisu odštampane: čitanje tabele PDVPRV je prekinuto greškom, pa štampa ne bi bila potpuna.");
    EXPECT_EQ(cut.pages, 0);
    EXPECT_EQ(titleSeen("Record Retrieval Error"), "Record Retrieval Error");
}

} // namespace
} // namespace tolvera
