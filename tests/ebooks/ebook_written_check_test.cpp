// The check of an e-book just written: every finding in the writers' own
// output is one the writer warned about on the same record; anything else
// is told as a fault of the program.
#include "ebooks/ebook_fixture.h"

#include <cstring>
#include <functional>

#include "ebooks/ebook_written_check.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;
using namespace ebooks;

// A finding reduced to its place and rule, so that whole lists compare with ==. The wording of the
// messages is tested separately below.
struct Found {
    std::int64_t line;
    // Counted from 1 as well; the same number is the bit of the field in the writer's warned mask.
    int field;
    Rule rule;
    bool operator==(const Found&) const = default;
};

// Lets a failed comparison print the findings readably. It has to stand in the namespace of Found,
// or gtest does not find it and prints raw bytes.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << "{" << f.line << ", " << f.field << ", rule " << static_cast<int>(f.rule) << "}";
}

class WrittenCheckTest : public EbookTest {
protected:
    // The fields of line `line` the writer warned about.
    static std::uint32_t warned(const EbookResult& r, std::int64_t line) {
        // Invoice line n has its record at r.lines[n - 2]. A line outside that range, such as the
        // closing line, gives 0, so a finding there counts as one without a warning. The test for
        // 2 comes first because a negative index cast to size_t would turn huge.
        if (line == 1) return r.headerWarned;
        if (line >= 2 && static_cast<std::size_t>(line - 2) < r.lines.size()) return r.lines[line - 2].warned;
        return 0;
    }

    void cleanMonth() {
        // With 12 digits the number in the header agrees with the one in the file name. The
        // 13-digit number of company 7 does not, which gives the March books their TaxNumberVsName
        // finding.
        company(5, "440012345678");
        insert(st->KI, kif(5, 1, 1, "F-1", "02.03.2012", 101));
        auto r = kif(5, 2, 4, "F-2", "03.03.2012", 101);
        // A record of type 4 needs both the number and the date of its customs declaration;
        // without them the month would not be free of findings.
        r.KI_JCI = "JCI-2", r.KI_DJC = Day("01.03.2012"), r.KI_IZN = D("10.00"), r.KI_IZI = D("10.00");
        insert(st->KI, r);
        auto u = kuf(5, 1, 4, "U-1", "01.03.2012", "04.03.2012", 101);
        u.KU_JCI = "JCI-7", u.KU_DJC = Day("02.03.2012"), u.KU_INP = D("-3.10"), u.KU_IZN = D("-3.63");
        insert(st->KU, u);
    }
};

TEST_F(WrittenCheckTest, EveryEbookOfTheFixturesHasOnlyFindingsTheWriterWarnedAbout) {
    using Writer = EbookResult (*)(Station&, const EbookParams&);
    struct Case {
        const char* what;
        // Called only once the station has been rebuilt, so it must reach the books through the
        // fixture and not hold on to anything from the old station.
        std::function<void()> seed;
        Writer writer;
        int company;
        const char *from, *to;
        // In the order of the report, which is not plain line order: in both March books the
        // customs errors come before the missing partner numbers of earlier lines.
        std::vector<Found> found;
    };
    const Case cases[] = {
        {"the KIF of March", [this] { seedKifMarch(); }, FormiranjeEKIF, 7, "01.03.2012",
         "31.03.2012",
         {{1, 2, Rule::TaxNumberVsName},
          {7, 5, Rule::CustomsNumber},
          {7, 6, Rule::CustomsDate},
          {4, 9, Rule::PartnerTaxMissing},
          {4, 10, Rule::PartnerIdMissing},
          {6, 9, Rule::PartnerTaxMissing},
          {6, 10, Rule::PartnerIdMissing},
          {7, 9, Rule::PartnerTaxMissing},
          {7, 10, Rule::PartnerIdMissing}}},
        {"the KUF of March", [this] { seedKufMarch(); }, FormiranjeEKUF, 7, "01.03.2012",
         "31.03.2012",
         {{1, 2, Rule::TaxNumberVsName},
          {3, 6, Rule::CustomsDate},
          {3, 10, Rule::PartnerTaxMissing},
          {3, 11, Rule::PartnerIdMissing},
          {4, 10, Rule::PartnerTaxMissing},
          {4, 11, Rule::PartnerIdMissing}}},
        {"a KIF without records", [this] { seedKifMarch(); }, FormiranjeEKIF, 7, "01.05.2012",
         "31.05.2012", {{1, 2, Rule::TaxNumberVsName}}},
        {"a KUF without records", [this] { seedKufMarch(); }, FormiranjeEKUF, 7, "01.05.2012",
         "31.05.2012", {{1, 2, Rule::TaxNumberVsName}}},
        {"a company that is missing", [this] { insert(st->KI, kif(42, 1, 1, "F-1", "02.03.2012", 101)); },
         FormiranjeEKIF, 42, "01.03.2012", "31.03.2012", {{1, 2, Rule::TaxNumber}}},
        {"a company tax number of 4 digits, a buyer without numbers",
         [this] {
             company(7, "4400");
             partner(103, "Prvi\r\nred", "Tuzla", "", "");
             insert(st->KI, kif(7, 1, 1, "F-1", "02.03.2012", 103));
         },
         FormiranjeEKIF, 7, "01.03.2012", "31.03.2012",
         {{1, 2, Rule::TaxNumber}, {2, 9, Rule::PartnerTaxMissing}, {2, 10, Rule::PartnerIdMissing}}},
        {"a month of clean books (KIF)", [this] { cleanMonth(); }, FormiranjeEKIF, 5, "01.03.2012",
         "31.03.2012", {}},
        {"a month of clean books (KUF)", [this] { cleanMonth(); }, FormiranjeEKUF, 5, "01.03.2012",
         "31.03.2012", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on books of its own.
        st.reset();
        // The station was released just before, since Windows refuses to delete files that are
        // still open.
        for (const auto& e : fs::directory_iterator(data.path())) fs::remove_all(e.path());
        st = std::make_unique<Station>(data.path());
        // Partners go in before the seed of the case, because cleanMonth refers to partner 101
        // without adding it.
        seedPartners();
        // The companies went with the deleted files, so the flag must not claim they are still
        // there.
        companiesSeeded = false;
        c.seed();
        select(c.company, c.from, c.to);

        // In either character set.
        for (EbookEncoding e : {EbookEncoding::Utf8, EbookEncoding::Windows1250}) {
            SCOPED_TRACE(encodingName(e));
            EbookResult r = c.writer(*st, params(1, e));
            ASSERT_TRUE(r.written);
            WrittenCheck w = checkWrittenEbook(r);
            ASSERT_TRUE(w.ran);
            ASSERT_TRUE(w.report.read) << w.report.readError;
            std::vector<Found> found;
            for (const auto& f : w.report.findings) {
                found.push_back({f.line, f.field, f.rule});
                // For {3, 6} of the KUF this tests bit 6 of r.lines[1].warned.
                EXPECT_TRUE((warned(r, f.line) >> f.field) & 1u) << describe(f);
            }
            // The loop above shows that no finding lacks a warning; this comparison also fails
            // when an expected finding is absent or the order changes.
            EXPECT_EQ(found, c.found);
            EXPECT_FALSE(w.programFault);
            // Warnings alone do not set the flag.
            EXPECT_EQ(w.errors, w.report.errors > 0);
            for (const auto& m : w.messages) EXPECT_FALSE(m.starts_with("Greška programa")) << m;
            if (c.found.empty()) {
                EXPECT_EQ(w.messages, std::vector<std::string>{"Provjera file-a " + r.file.filename().string() +
                                                               ": bez grešaka i upozorenja."});
            }
        }
    }
}

TEST_F(WrittenCheckTest, FindingsNameTheRecordBehindTheirLine) {
    seedKufMarch();
    select(7, "01.03.2012", "31.03.2012");
    EbookResult r = FormiranjeEKUF(*st, params(1));
    ASSERT_TRUE(r.written);
    WrittenCheck w = checkWrittenEbook(r);
    EXPECT_EQ(w.messages, (std::vector<std::string>{
                              "Provjera file-a 4400123456789_1203_1_01.csv: 2 greške, 4 upozorenja.",
                              "Greška u redu 1, polje 2 \"440012345678\": PDV broj se ne slaže s imenom file-a, u kojem "
                              "je \"4400123456789\": portal odbija takav file",
                              "Greška u redu 3 (Redni broj KUF-a 4), polje 6 \"\": carinska deklaracija (tip 04) mora "
                              "imati datum",
                              "Upozorenje u redu 3 (Redni broj KUF-a 4), polje 10 \"\": PDV broj dobavljača nije "
                              "naveden: tačno samo za partnera koji nije obveznik PDV",
                              "Upozorenje u redu 3 (Redni broj KUF-a 4), polje 11 \"\": identifikacioni broj dobavljača "
                              "nije naveden: tačno samo za partnera koji ga nema",
                              "Upozorenje u redu 4 (Redni broj KUF-a 5), polje 10 \"\": PDV broj dobavljača nije "
                              "naveden: tačno samo za partnera koji nije obveznik PDV",
                              "Upozorenje u redu 4 (Redni broj KUF-a 5), polje 11 \"\": identifikacioni broj dobavljača "
                              "nije naveden: tačno samo za partnera koji ga nema",
                              "Porezna uprava neće primiti file s greškom: ispravite knjigu ili podatke preduzeća i "
                              "komitenata pa napravite file ponovo.",
                          }));
    EXPECT_TRUE(w.errors);
    EXPECT_FALSE(w.programFault);
}

// What the writer did not warn about, and what it warned about on another
// field, is the program's fault, never passed as the books'.
TEST_F(WrittenCheckTest, AnErrorTheWriterDidNotWarnAboutIsAFaultOfTheProgram) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    // Each case swaps one text in the finished file for another of the same length, so all other
    // bytes keep their place.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* told;
    };
    const Case cases[] = {
        {"a total", "3;1235174.56;", "3;1235174.57;",
         "Greška programa: Greška u redu 9, polje 2 \"1235174.57\": zbir mora biti 1235174.56, koliko daju redovi "
         "faktura u ovoj koloni"},
        // Line 7 had warnings, about its declaration and its buyer.
        {"an amount on a line warned about", ";;;;;;10.00;", ";;;;;;10,00;",
         "Greška programa: Greška u redu 7 (Redni broj KIF-a 7), polje 11 \"10,00\": iznos mora biti oblika 1234.56 "
         "ili -1234.56: cifre bez vodećih nula i razdvajanja hiljada, tačka i dvije decimale (ili prazno polje kad se "
         "iznos ne može navesti)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        msgs.sink.clear();
        // Written anew for each case, which also wipes out the damage done by the one before.
        EbookResult r = FormiranjeEKIF(*st, params(1));
        ASSERT_TRUE(r.written);
        std::string bytes = readBytes(r.file);
        const auto at = bytes.find(c.from);
        // Without a match, replace would throw instead of giving a clear failure.
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, std::strlen(c.from), c.to);
        writeBytes(r.file, bytes);

        WrittenCheck w = checkWrittenEbook(r);
        EXPECT_TRUE(w.errors);
        EXPECT_TRUE(w.programFault);
        EXPECT_NE(std::find(w.messages.begin(), w.messages.end(), c.told), w.messages.end())
            << ::testing::PrintToString(w.messages);
        // This takes the last place, where a run with errors in the books alone has the advice to
        // correct them.
        EXPECT_EQ(w.messages.back(),
                  "Program je u file upisao grešku na koju nije upozorio: to je greška programa, prijavite je.");
    }
}

TEST_F(WrittenCheckTest, AFileGoneBeforeItsCheckIsReported) {
    seedKifMarch();
    // May has no records, yet the writer still produces a file, which is all this test needs.
    select(7, "01.05.2012", "31.05.2012");
    EbookResult r = FormiranjeEKIF(*st, params(1));
    ASSERT_TRUE(r.written);
    fs::remove(r.file);
    WrittenCheck w = checkWrittenEbook(r);
    EXPECT_TRUE(w.errors);
    ASSERT_EQ(w.messages.size(), 1u);
    // Only the beginning is compared, leaving open the reason that follows the colon.
    EXPECT_TRUE(w.messages[0].starts_with("Provjera file-a 4400123456789_1205_2_01.csv nije moguća: ")) << w.messages[0];

    // Nothing is checked when nothing was written.
    EXPECT_FALSE(checkWrittenEbook(EbookResult{}).ran);
}

} // namespace
} // namespace tolvera::test
