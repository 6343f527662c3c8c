// tolvera-cli print: each report written to a real PDF, whose text (as
// pdftotext reads it) holds the fixture's figures in order; the printed
// VAT return shows what tolvera-cli pdv computes.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "shell/report_writer.h"
#include "base/platform/files.h"
#include "support/files.h"
#include "support/pdf_text.h"
#include "support/run_cli.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

// Fills a set of data files through the program's own import, then runs print against them. SetUp
// calls import once for each label, and tests add further records the same way; print runs a
// report that is expected to succeed and hands its text to the test, while tests of refusals call
// runCli themselves.
class PrintCli : public ::testing::Test {
protected:
    // The rows are picked for their edges: dates on the last day of March and the first of April,
    // buyer and supplier 99 with no PKOMIT record, negative amounts, and amounts with eleven
    // digits before the decimal point. Expected totals in the tests are sums over these rows, so
    // changing one amount means working out the totals again.
    void SetUp() override {
        import("PPODAC", "U1_PRE;U1_NPR;U1_ADR;U1_PBR;U1_MPR;U1_MBR;U1_POB\r\n"
                         "1;Šumarija Žepče d.o.o.;Ulica Đure Đakovića 12;72230;Žepče;4218000000001;218000000001\r\n");
        import("PKOMIT", "U3_SPA;U3_NPA;U3_MPA;U3_POB;U3_MBR\r\n"
                         "10;Čelik Ćehajić d.d.;Zenica;200000000010;4200000000010\r\n"
                         "11;Đuro Šarić obrt;Tuzla;200000000011;4200000000011\r\n");
        import("KIFPED", "KI_PRE;KI_RED;KI_BRJ;KI_DAD;KI_KUP;KI_IZN;KI_IZP;KI_OSN;KI_IPO;KI_IDB\r\n"
                         "1;1;F-1/2010;02.03.2010;10;1170.00;0;1000.00;170.00;0\r\n"
                         "1;2;F-2/2010;05.03.2010;99;-234.00;-5.55;-200.00;-34.00;0\r\n"
                         "1;3;F-3/2010;31.03.2010;11;12345678901.23;0;0;0;1.11\r\n"
                         "1;4;F-4/2010;01.04.2010;11;777.00;0;0;0;0\r\n");
        import("KUFPED", "KU_PRE;KU_RED;KU_VRS;KU_BRJ;KU_DAD;KU_DAO;KU_DAP;KU_DOB;KU_INP;KU_IZN;KU_IUP;KU_UPO;"
                         "KU_ICA;KU_PRZ1;KU_PRV\r\n"
                         // domestic, processed and received in March
                         "1;1;1;UF-1;01.03.2010;03.03.2010;02.03.2010;10;1000.00;1170.00;170.00;170.00;0;0;0\r\n"
                         // import received in March, processed in April: not in the whole book
                         "1;2;2;JCI-2;04.03.2010;02.04.2010;06.03.2010;11;2000.00;2340.00;340.00;340.00;150.00;"
                         "25.50;0\r\n"
                         // import processed in March, received in April: only in the whole book
                         "1;3;2;JCI-3;20.03.2010;21.03.2010;01.04.2010;99;-99999999999.99;0;0;0;9.99;0;0\r\n");
    }

    // Adds records to what the file already holds, so a test that calls it again needs primary
    // keys SetUp has not used. The assertion returns from this helper only: the caller runs on,
    // though Google Test skips the test body after a fatal failure in SetUp.
    void import(const std::string& label, const std::string& csv) {
        // The CSV is put in io and not in work, which keeps the working directory down to what the
        // program itself uses.
        fs::path f = io / (label + ".csv");
        writeBytes(f, csv);
        CliRun r = runCli(work.path(), "import " + label + " '" + f.string() + "'");
        ASSERT_EQ(r.code, 0) << label << ": " << r.err;
    }

    // Prints and returns the PDF's text.
    std::string print(const std::string& args, int pages) {
        // Each call writes to the same out.pdf, so a second print in one test replaces the first.
        const fs::path pdf = io / "out.pdf";
        CliRun r = runCli(work.path(), "print " + args + " --pdf '" + pdf.string() + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        // The whole of standard output is compared: the path as it was given, the page count, and
        // "page" or "pages" to match. A report that grows past its page count fails here before
        // its text is looked at.
        EXPECT_EQ(r.out, pdf.string() + ": " + std::to_string(pages) + (pages == 1 ? " page\n" : " pages\n"));
        return pdfText(pdf);
    }

    // work is the program's working directory with the data files; io takes the CSV input and the
    // PDFs. Tests that look for leftovers or compare the data files rely on the two being apart.
    TempDir work, io;
};

// Begins with a blank so that it can be appended directly to a report's name.
const std::string kMarch = " --company 1 --from 01.03.2010 --to 31.03.2010";

// The page and ordinal options set where the numbering starts: with 301 the three March invoices
// become 301, 302 and 303.
TEST_F(PrintCli, KifBook) {
    TOLVERA_NEEDS_PDF_TOOLS();
    const std::string text = print("kif" + kMarch + " --page 12 --ordinal 301", 1);
    // The rows print amounts as 1.170,00 but the totals as 800.00, and both forms are expected.
    // The first total is 1170.00 - 234.00 + 12345678901.23 = 12345679837.23. Buyer 99 has no
    // PKOMIT record, so its amounts follow the number directly, with no name between.
    EXPECT_EQ(missingInOrder(text, {"Šumarija Žepče d.o.o.", "Knjiga izlaznih faktura", "Datum obrade:",
                                    "Žepče", "Strana broj: 12", "Poreski broj: 218000000001",
                                    "Prodaje za priod od: 01.03.2010 do: 31.03.2010 godine", "Naziv kupca",
                                    "301", "F-1/2010", "02.03.2010", "10", "Čelik Ćehajić d.d. Zenica",
                                    "200000000010", "1.170,00", "1.000,00", "170,00",
                                    "302", "F-2/2010", "05.03.2010", "99", "-234,00", "-5,55", "-200,00", "-34,00",
                                    "303", "F-3/2010", "31.03.2010", "11", "Đuro Šarić obrt Tuzla",
                                    "12.345.678.901,23", "1,11",
                                    "Ukupno:", "12,345,679,837.23", "-5.55", "800.00", "136.00", "1.11"}),
              "")
        << text;
    // Dated 01.04.2010, one day past the period, this row shows that the end date is a real bound,
    // while F-3 on 31.03.2010 shows that the last day is included.
    EXPECT_EQ(text.find("F-4/2010"), std::string::npos) << "dated in April";
}

// The books choose rows by different dates. The whole book goes by KU_DAO, so it has JCI-3
// (21.03.) and not JCI-2 (02.04.); kuf1 and kuf2 go by KU_DAP, which brings JCI-2 (06.03.) into
// the imports and leaves JCI-3 (01.04.) out. KU_VRS then parts domestic rows, 1, from imports, 2.
TEST_F(PrintCli, KufBooks) {
    TOLVERA_NEEDS_PDF_TOOLS();
    // The whole book totals 1000.00 - 99999999999.99 = -99999998999.99. In kuf2 the second total
    // is that of the import costs, 150.00 customs and 25.50 transport, which makes 175.50.
    struct Case {
        const char* kind;
        std::vector<std::string> inOrder;
        const char* absent;
    } cases[] = {
        {"kuf", {"Knjiga ulaznih faktura", "Ident-broj: 4218000000001", "Svi podaci", "UF-1", "01.03.2010",
                 "Čelik Ćehajić d.d. Zenica", "4200000000010", "1.000,00", "1.170,00", "170,00", "170,00",
                 "JCI-3", "20.03.2010", "99", "-99.999.999.999,99", "Ukupno:", "-99.999.998.999,99", "1.170,00"},
         "JCI-2"},
        {"kuf1", {"Poreski broj: 218000000001", "Domaća roba", "UF-1", "1.000,00", "Ukupno:", "1.000,00"}, "JCI"},
        {"kuf2", {"Poreski broj: 218000000001", "Uvoz ukupno", "JCI-2", "04.03.2010", "Đuro Šarić obrt Tuzla", "4200000000011", "2.000,00",
                  "2.340,00", "340,00", "Iznos carine:", "150,00", "Ukupno:", "2.000,00", "Iznos prevoza:", "25,50",
                  "Iznos zavisnih troškova:", "0,00", "Iznos ostalih troškova:", "Iznos akciza:",
                  "Iznos prelevmana:", "Ukupno:", "175,50"},
         "UF-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string text = print(std::string(c.kind) + kMarch, 1);
        EXPECT_EQ(missingInOrder(text, c.inOrder), "") << text;
        // For kuf1 the absent text is just "JCI", which rules out both import invoices at once.
        EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
}

// A period without invoices is a valid report and not an error: the book still has its heading,
// its page number, which starts at 1 without --page, and its totals.
TEST_F(PrintCli, EmptySelectionPrintsOnePageWithZeroTotals) {
    TOLVERA_NEEDS_PDF_TOOLS();
    const std::string text = print("kif --company 1 --from 01.01.2011 --to 31.01.2011", 1);
    EXPECT_EQ(missingInOrder(text, {"Knjiga izlaznih faktura", "Strana broj: 1", "Ukupno:", "0.00"}), "") << text;
}

// The boxes of the return in the order the form prints them, by field.
const char* const kBoxes[] = {"PDV_ILP", "PDV_ULP", "PDV_VIZ", "PDV_VUZ", "PDV_VOP", "PDV_IPP", "PDV_UP1",
                              "PDV_UP2", "PDV_UP3", "PDV_IZP", "61",      "71",      "PDV_IFB", "PDV_IRS",
                              "PDV_IDB"};

// Maps each column name of a one-record CSV to its value. It reads the header and the first record
// only, and splits at each semicolon without regard to quotes, so it suits only records whose
// values hold neither.
std::map<std::string, std::string> csvRecord(const std::string& csv) {
    std::istringstream in(csv);
    std::string header, values;
    std::getline(in, header);
    std::getline(in, values);
    auto split = [](std::string line) {
        // std::getline stops at the line feed and leaves the carriage return of a CRLF, which
        // would otherwise become part of the last name and the last value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> out;
        std::stringstream s(line);
        std::string f;
        while (std::getline(s, f, ';')) out.push_back(f);
        return out;
    };
    auto h = split(header), v = split(values);
    std::map<std::string, std::string> m;
    // Stops at the shorter of the two lists, since splitting drops an empty value at the very end
    // of a line.
    for (std::size_t i = 0; i < h.size() && i < v.size(); ++i) m[h[i]] = v[i];
    return m;
}

// Takes the expected figures from the pdv command and not from fixed numbers, so the printed form
// is held to the same computation. Only box 71 is also checked against a fixed value.
TEST_F(PrintCli, PrintedReturnShowsWhatPdvComputesWithBox71Negative) {
    TOLVERA_NEEDS_PDF_TOOLS();
    import("KONROB", "KON_PRE;KON_ODG\r\n1;Amra Hodžić\r\n");
    import("REGURED", "REG_BRJ;REG_MST\r\n11000;Sarajevo\r\n");
    // Both commands get this same text, so the return that is computed and the one that is printed
    // cover the same company, office and period.
    const std::string args = " --company 1 --office 11000 --from 01.03.2010 --to 31.03.2010";
    CliRun pdv = runCli(work.path(), "pdv" + args);
    ASSERT_EQ(pdv.code, 0) << pdv.err;
    auto rec = csvRecord(pdv.out);
    // Boxes 61 and 71 are worked out here from fields of the record: 61 is the sum of the three
    // input VAT fields, and 71 is the output VAT less that sum.
    const Decimal up = *Decimal::parsePlain(rec["PDV_UP1"]) + *Decimal::parsePlain(rec["PDV_UP2"]) +
                       *Decimal::parsePlain(rec["PDV_UP3"]);
    const Decimal rap = *Decimal::parsePlain(rec["PDV_IZP"]) - up;
    // Guards the point of the test: if the fixture changed so that box 71 came out positive, the
    // printing of a negative amount would no longer be covered.
    ASSERT_TRUE(rap.isNegative()) << "this fixture has more input VAT than output VAT";

    std::vector<std::string> figures;
    for (const char* box : kBoxes) {
        const std::string b = box;
        // "61" and "71" in kBoxes are not field names, so they must be caught before the lookup in
        // rec.
        if (b == "61") figures.push_back(report::amountText(up));
        else if (b == "71") figures.push_back(report::amountText(rap, true));
        else figures.push_back(report::amountText(*Decimal::parsePlain(rec[b])));
    }
    // Index 11 is box 71 in kBoxes. Output VAT is 170.00 - 34.00 = 136.00 and input VAT is 170.00
    // + 340.00 = 510.00, from the two invoices received in March, which leaves -374.00. Moving an
    // entry of kBoxes moves this index.
    EXPECT_EQ(figures[11], "-374.00");

    // The due and submission dates are given to print alone; pdv computed the figures without
    // them.
    const std::string text = print("pdv" + args + " --due 20.04.2010 --submitted 15.04.2010", 1);
    // The reader spreads the monospaced blanks; the order is what counts.
    std::vector<std::string> order = {"Obrazac P PDV", "PRIJAVA", "Identifikacijski broj", "Šumarija Žepče d.o.o.",
                                      "01.03.2010. -", "31.03.2010.", "Ulica Đure Đakovića 12", "20.04.2010",
                                      "72230", "Žepče", "11000", "Sarajevo"};
    // The order follows the form from top to bottom: the heading and the company, then the
    // amounts, then the signature part. The town is expected twice, once in the address and once
    // beside the submission date.
    order.insert(order.end(), figures.begin(), figures.end());
    for (const char* t : {"Amra Hodžić", "Žepče", "15.04.2010", "M.P.", "Potpis"}) order.push_back(t);
    EXPECT_EQ(missingInOrder(text, order), "") << text;
    EXPECT_NE(text.find("BAR KOD 1"), std::string::npos);
    // The line of the twelve cells: box number 1, then the tax number.
    const std::size_t id = text.find("Identifikacijski broj");
    ASSERT_NE(id, std::string::npos);
    // Takes the line directly below the label, from just after its line feed up to the next one.
    const std::size_t from = text.find('\n', id) + 1;
    std::string cells = text.substr(from, text.find('\n', from) - from);
    // The digits are printed in separate cells and come back with blanks between them. With the
    // blanks gone, the box number 1 runs into the tax number 218000000001, which gives
    // 1218000000001.
    std::erase(cells, ' ');
    EXPECT_EQ(cells, "1218000000001");
}

// Arguments that are wrong in themselves end with 2; good arguments that cannot be carried out,
// such as an unknown company or a folder that does not exist, end with 1. The text searched for is
// only the part of the message that tells one refusal from another.
TEST_F(PrintCli, RefusesWhatItCannotDo) {
    // err is a std::string because the last row builds its text at run time from the absolute path
    // of the folder.
    struct Row {
        const char* args;
        int code;
        std::string err;
    } rows[] = {
        {"print", 2, "which report?"},
        {"print kfi --company 1 --from 01.03.2010 --to 31.03.2010 --pdf x.pdf", 2, "unknown report \"kfi\""},
        {"print kif --company 1 --from 01.03.2010 --to 31.03.2010", 2, "missing option --pdf"},
        {"print kif --company 1 --from 31.03.2010 --to 01.03.2010 --pdf x.pdf", 2, "ends (01.03.2010) before"},
        {"print kif --company 1 --from 01.03.2010 --to 31.03.2010 --page 0 --pdf x.pdf", 2, "first page \"0\""},
        {"print kuf --company 1 --from 01.03.2010 --to 31.03.2010 --ordinal 123456789 --pdf x.pdf", 2,
         "first ordinal"},
        {"print kuf --company 1 --from 01.03.2010 --to 31.03.2010 --due 01.04.2010 --pdf x.pdf", 2,
         "unknown argument \"--due\""},
        {"print pdv --company 1 --office 1 --from 01.03.2010 --to 31.03.2010 --due 32.04.2010 --pdf x.pdf", 2,
         "--due \"32.04.2010\" is not a date"},
        {"print pdv --company 1 --from 01.03.2010 --to 31.03.2010 --pdf x.pdf", 2, "missing option --office"},
        {"print kif --company 2 --from 01.03.2010 --to 31.03.2010 --pdf x.pdf", 1, "Preduzeće nije pronađeno: 2"},
        {"print pdv --company 1 --office 1 --from 31.03.2010 --to 01.03.2010 --pdf x.pdf", 2, "ends (01.03.2010) before"},
        {"print kif --company 1 --from 01.03.2010 --to 31.03.2010 --pdf /nonexistent/dir/x.pdf", 1,
         // The folder as the system names it (under Wine: Z:\nonexistent\dir).
         "tolvera-cli print: PDF se ne može upisati u " + fs::absolute("/nonexistent/dir").string() + "."},
    };
    for (const Row& r : rows) {
        CliRun c = runCli(work.path(), r.args);
        EXPECT_EQ(c.code, r.code) << r.args << "\n" << c.err;
        EXPECT_NE(c.err.find(r.err), std::string::npos) << r.args << "\n" << c.err;
        // The rows that name x.pdf give it without a folder, so it would appear in the working
        // directory. It is checked after each row, so a file written by one refusal is blamed on
        // that row.
        EXPECT_FALSE(fs::exists(work / "x.pdf")) << r.args;
    }
    // The help must name both forms of the command, since only pdv takes an office.
    CliRun help = runCli(work.path(), "--help");
    EXPECT_NE(help.out.find("tolvera-cli print kif|kuf|kuf1|kuf2"), std::string::npos);
    EXPECT_NE(help.out.find("tolvera-cli print pdv --company N --office N"), std::string::npos);
}

// Each cost fits its own field and only their sum is too large: 999999999.99 + 0.01 =
// 1000000000.00, which is twelve digits where eleven fit. The refusal comes while the book is
// being made, so this also shows that no partly made PDF is left under the requested name.
TEST_F(PrintCli, ARefusedBookWritesNoFile) {
    // Import costs of one row beyond the 11 digits of L1:W1_UKP.
    import("KUFPED", "KU_PRE;KU_RED;KU_VRS;KU_DAD;KU_DAP;KU_ICA;KU_AKC\r\n"
                     "1;9;2;10.03.2010;10.03.2010;999999999.99;0.01\r\n");
    const fs::path pdf = io / "refused.pdf";
    CliRun r = runCli(work.path(), "print kuf2" + kMarch + " --pdf '" + pdf.string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Štampa je prekinuta"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(pdf));
}

// A disk that fills while the PDF is written: the earlier PDF stays whole,
// the run says so and fails, and nothing is left beside it.
TEST_F(PrintCli, AFullDiskKeepsTheEarlierPdfAndFails) {
    if (!fileSizesCanBeLimited()) GTEST_SKIP() << "this system cannot limit a program's file sizes";
    const std::string args = "print kuf" + kMarch + " --pdf '" + (io / "k.pdf").string() + "'";
    // The first run has no limit and produces the PDF that the limited runs must leave alone.
    ASSERT_EQ(runCli(work.path(), args).code, 0);
    const std::string whole = readBytes(io / "k.pdf");
    // Keeps the smallest limit below, 4096 bytes, well under the size of the PDF, so that each
    // limited run really does run out of room.
    ASSERT_GT(whole.size(), 8000u);
    // The limits make the write fail early, halfway and at the very last byte. The last is the
    // hardest to notice, because nearly the whole file has been written by then.
    for (std::size_t room : {std::size_t{4096}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(room);
        // The last argument is the largest file size the program may write, which stands in for a
        // disk that is full.
        CliRun r = runCli(work.path(), args, 0, static_cast<long long>(room));
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("PDF " + (io / "k.pdf").string() + " nije upisan."), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("ostaje kakav je bio"), std::string::npos) << r.err;
        // Compared byte for byte after each run, so the new PDF must not be written over the old
        // one in place.
        EXPECT_EQ(readBytes(io / "k.pdf"), whole);
        // The temporary file beside a PDF has a name that starts with a dot, as in
        // .k.pdf.1234567.part, so a dot file found here is one the failed run did not remove.
        for (const auto& e : fs::directory_iterator(io.path()))
            EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "left behind: " << e.path();
    }
}

// What a killed print leaves beside its PDF goes at the next print of it;
// a temporary file a running print holds, and every other file, stay.
TEST_F(PrintCli, ClearsWhatAKilledPrintLeftBehind) {
    // Temporary files are named with a dot, the PDF's name, a number and .part. A print clears
    // those that fit its own PDF and that no other program has locked.
    const fs::path pdf = io / "k.pdf";
    const fs::path stale = io / ".k.pdf.1234567.part", held = io / ".k.pdf.7654321.part";
    // Each name misses the pattern in one way: "mine" is not a number, other.pdf is a different
    // PDF, and the last has no leading dot. Clearing by a looser pattern would delete one of them.
    const std::vector<fs::path> others = {io / ".k.pdf.mine.part", io / ".other.pdf.42.part", io / "k.pdf.1.part"};
    writeBytes(stale, "%PDF-1.4 cut by a kill");
    writeBytes(held, "%PDF-1.4 being written");
    for (const auto& o : others) writeBytes(o, "kept");
    std::error_code ec;
    // The lock is what marks a temporary file as in use. The handle has to stay open until the
    // checks are done, since closing it gives up the lock and the file would then look abandoned.
    platform::FileHandle running = platform::openFile(held, platform::Open::Read, ec);
    ASSERT_TRUE(running && platform::tryLockFile(running.get(), ec)) << ec.message();

    CliRun r = runCli(work.path(), "print kif" + kMarch + " --pdf '" + pdf.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(readBytes(held), "%PDF-1.4 being written");
    for (const auto& o : others) EXPECT_EQ(readBytes(o), "kept") << o;
    EXPECT_EQ(readBytes(pdf).substr(0, 5), "%PDF-");
}

// A PDF never takes the place of a data or settings file, by whatever
// path it is named, nor of any other file that is not a PDF.
TEST_F(PrintCli, NeverReplacesADataFileOrAnythingButAPdf) {
    writeBytes(work / "Tolvera1.INI", "[Main]\r\nX=1\r\n");
    writeBytes(io / "notes.txt", "the user's notes");
    // Names data files in several ways: bare, with ./, as an absolute path, in other letter case,
    // and by way of the parent folder. Comparing the argument as text with a list of names would
    // miss some of these. The settings file and the notes are the other files that must survive.
    const std::vector<std::string> targets = {
        "KUFPED.sqlite", "./PPODAC.sqlite", (work / "KIFPED.sqlite").string(), "Tolvera1.INI", "kufped.SQLITE",
        "../" + work.path().filename().string() + "/PKOMIT.sqlite", (io / "notes.txt").string()};
    // The contents are read before the first attempt and compared after the last, so damage done
    // by any one of the targets shows up.
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& e : fs::directory_iterator(work.path())) before.emplace_back(e.path(), readBytes(e.path()));
    const std::string notes = readBytes(io / "notes.txt");
    for (const std::string& t : targets) {
        SCOPED_TRACE(t);
        CliRun r = runCli(work.path(), "print kuf" + kMarch + " --pdf '" + t + "'");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // The message must name the refused file, but only its last part is looked for, because
        // the folder may be written differently from the way it was given.
        const std::string name = fs::path(t).filename().string();
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    }
    for (const auto& [path, bytes] : before) EXPECT_EQ(readBytes(path), bytes) << path;
    EXPECT_EQ(readBytes(io / "notes.txt"), notes);
    // Reads the book through the program as well, to show that it still opens and holds its
    // records.
    CliRun book = runCli(work.path(), "export KUFPED");
    EXPECT_EQ(book.code, 0) << book.err;
    EXPECT_NE(book.out.find("JCI-3"), std::string::npos);
}

// On Linux tolvera-cli hands print to tolvera-cli-print beside it; a copy
// of tolvera-cli alone says that it cannot, and writes nothing.
TEST_F(PrintCli, WithoutThePrinterBesideItSaysSo) {
#ifndef __linux__
    GTEST_SKIP() << "only on Linux is printing a program of its own; elsewhere tolvera-cli prints itself";
#else
    TempDir alone;
    // Copies the main program alone into an empty directory. The printer is looked for beside the
    // program that is running, so the one in the build directory must not be found.
    fs::copy_file(TOLVERA_CLI, alone / "tolvera-cli");
    const fs::path pdf = io / "alone.pdf";
    const int code = runProgram(alone / "tolvera-cli", words("print kif" + kMarch + " --pdf '" + pdf.string() + "'"),
                                work.path(), io / "alone.out", io / "alone.err");
    // The code is 1 and not 2: the arguments are right, and it is the run that fails.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readBytes(io / "alone.out"), "");
    EXPECT_NE(readBytes(io / "alone.err").find("tolvera-cli print: cannot start " + (alone / "tolvera-cli-print").string()),
              std::string::npos)
        << readBytes(io / "alone.err");
    EXPECT_FALSE(fs::exists(pdf));
#endif
}

} // namespace
} // namespace tolvera::test
