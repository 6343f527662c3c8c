// The e-KIF and e-KUF writers against golden files: exact bytes,
// Windows-1250, CR LF, with the header's moment fixed.
#include "ebooks/ebook_fixture.h"
#include "vat/vat_return.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/platform/files.h"
#include "support/outside_db.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

const std::string kDone = "Posao je korektno obavljen - kreiran je file";

const EbookEncoding kEncodings[] = {EbookEncoding::Utf8, EbookEncoding::Windows1250};

TEST_F(EbookTest, KifOfAMonthInDateOrderWithItsChecks) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    for (EbookEncoding e : kEncodings) {
        SCOPED_TRACE(encodingName(e));
        msgs.sink.clear();
        std::vector<std::int32_t> counter;
        std::string time;
        auto p = params(1, e);
        p.onLine = [&](std::int32_t n) { counter.push_back(n); };
        p.onTime = [&](const std::string& t) { time = t; };

        EbookResult r = FormiranjeEKIF(*st, p);

        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.encoding, e);
        // The tax number whole in the name, cut to 12 in the header.
        EXPECT_EQ(r.file, folder / "4400123456789_1203_2_01.csv");
        EXPECT_EQ(readBytes(r.file), golden("kif_march.csv", e));
        // Beside the writer's two checks: what keeps a line from passing the
        // check of the file (a company number of 13 digits, the buyer
        // "Đurić; sin" without numbers), and the ';' written as ','.
        EXPECT_EQ(shown(), (std::vector<std::string>{
                               "Poreski broj preduzeća mora imati 12 cifara, inače porezna uprava odbija file: 7 Šifra "
                               "preduzeća",
                               "Kupac nema poreski ni identifikacioni broj: 5 Redni broj KIF-a",
                               "Znak ; u nazivu kupca zapisan je kao zarez (portal ne prima ; u podatku): 5 Redni broj "
                               "KIF-a",
                               "Tip fakture nije korektan: 6 Redni broj KIF-a",
                               "Kupac nema poreski ni identifikacioni broj: 6 Redni broj KIF-a",
                               "Znak ; u nazivu kupca zapisan je kao zarez (portal ne prima ; u podatku): 6 Redni broj "
                               "KIF-a",
                               "Kupac nije pronađen: 7 Redni broj KIF-a",
                               "JCI i njen datum mora biti unešen: 7 Redni broj KIF-a",
                               kDone,
                           }));
        EXPECT_EQ(counter, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(r.W1_BRSSL, 7);
        EXPECT_EQ(time, "09:05:07");
        EXPECT_EQ(r.W1_VRI, "09:05:07");
        // The work file is left empty, and nothing else is left behind.
        EXPECT_EQ(readBytes(st->KIFN.path()), "");
        auto names = folderEntries();
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".tmp"); }),
                  0);
        EXPECT_TRUE(fs::exists(folder / "Bris_in.txt"));
    }
}

TEST_F(EbookTest, KufOfAMonthByReceiptDateInSequenceOrder) {
    seedKufMarch();
    select(7, "01.03.2012", "31.03.2012");
    // Put in order in memory, or (a period of more records than that
    // takes) by the database: the same file, the same warnings.
    const std::size_t kInMemory[] = {EbookParams{}.sortedInMemory, 2, 0};
    for (int c = 0; c < 6; ++c) {
        const EbookEncoding e = kEncodings[c % 2];
        const std::size_t inMemory = kInMemory[c / 2];
        SCOPED_TRACE(std::string(encodingName(e)) + ", in memory up to " + std::to_string(inMemory));
        msgs.sink.clear();
        std::vector<std::int32_t> counter;
        auto p = params(1, e);
        p.sortedInMemory = inMemory;
        p.onLine = [&](std::int32_t n) { counter.push_back(n); };

        EbookResult r = FormiranjeEKUF(*st, p);

        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.file, folder / "4400123456789_1203_1_01.csv");
        // Received in March though dated in February: in; dated in March but
        // received in April: out; an amount wider than 12 characters and a
        // total beyond 11 digits written whole.
        EXPECT_EQ(readBytes(r.file), golden("kuf_march.csv", e));
        // A declaration with its number but without its date is written, with
        // a warning: the tax administration refuses it.
        EXPECT_EQ(shown(), (std::vector<std::string>{
                               "Poreski broj preduzeća mora imati 12 cifara, inače porezna uprava odbija file: 7 Šifra "
                               "preduzeća",
                               "Datum JCI mora biti unešen: 4 Redni broj KUF-a",
                               "Dobavljač nema poreski ni identifikacioni broj: 4 Redni broj KUF-a",
                               "Znak ; u nazivu dobavljača zapisan je kao zarez (portal ne prima ; u podatku): 4 Redni "
                               "broj KUF-a",
                               "Tip fakture nije korektan: 5 Redni broj KUF-a",
                               "Dobavljač nije pronađen: 5 Redni broj KUF-a",
                               kDone,
                           }));
        EXPECT_EQ(counter, (std::vector<std::int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(readBytes(st->KUFN.path()), "");
    }
}

TEST_F(EbookTest, KufWithoutFirstDayTakesRecordsWithoutReceiptDate) {
    company(9, "4400");
    auto r1 = kuf(9, 1, 1, "A-1", "01.01.2012", "05.01.2012", 101);
    auto r2 = kuf(9, 2, 4, "A-2", "03.03.2012", "", 101);
    auto r3 = kuf(9, 3, 1, "A-3", "03.03.2012", "", 101);
    for (auto* r : {&r1, &r2, &r3}) {
        r->KU_INP = D("10.00"), r->KU_IZN = D("11.70"), r->KU_IUP = D("1.70"), r->KU_UPO = D("1.70");
        insert(st->KU, *r);
    }
    insert(st->KU, kuf(9, 4, 1, "A-4", "01.04.2012", "01.04.2012", 101));
    G1.W1_PRE = 9;
    G1.W1_DATOD = Date{};
    G1.W1_DATDO = Day("31.03.2012");

    EbookResult r = FormiranjeEKUF(*st, params(1, EbookEncoding::Windows1250));

    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.file, folder / "4400_0000_1_01.csv");
    EXPECT_EQ(readBytes(r.file), golden("kuf_no_first_day.csv", EbookEncoding::Windows1250));
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "Poreski broj preduzeća mora imati 12 cifara, inače porezna uprava odbija file: 9 Šifra "
                           "preduzeća",
                           "Početni datum perioda nije unešen, pa je period u file-u 0000",
                           "JCI i njen datum mora biti unešen: 2 Redni broj KUF-a",
                           "Datum prijema fakture mora biti unešen: 2 Redni broj KUF-a",
                           "Datum prijema fakture mora biti unešen: 3 Redni broj KUF-a",
                           kDone,
                       }));
}

// A sequence number below 0 (which import takes) is a record of the period
// like any other: the e-books take what the VAT return of the period takes.
TEST_F(EbookTest, NegativeSequenceNumbersAreInTheBooksAsInTheReturn) {
    seedCompanies();
    insert(st->KI, kif(7, -2, 1, "KIF-NEG", "01.03.2012", 101)); // on the first day, before sequence 0
    insert(st->KI, kif(7, 1, 1, "KIF-1", "01.03.2012", 101));
    insert(st->KU, kuf(7, -3, 1, "KUF-NEG", "10.02.2012", "05.03.2012", 101));
    insert(st->KU, kuf(7, 2, 1, "KUF-2", "10.03.2012", "10.03.2012", 101));
    select(7, "01.03.2012", "31.03.2012");

    EbookResult kif = FormiranjeEKIF(*st, params(1));
    EbookResult kuf = FormiranjeEKUF(*st, params(1));

    ASSERT_TRUE(kif.written);
    ASSERT_TRUE(kuf.written);
    EXPECT_EQ(kif.W1_BRSSL, 2);
    EXPECT_EQ(kuf.W1_BRSSL, 2);
    const std::string kifBytes = readBytes(kif.file), kufBytes = readBytes(kuf.file);
    EXPECT_LT(kifBytes.find(";KIF-NEG;"), kifBytes.find(";KIF-1;")) << kifBytes;
    EXPECT_LT(kufBytes.find(";KUF-NEG;"), kufBytes.find(";KUF-2;")) << kufBytes;
    VatComputation vat = computeVatReturn(*st, VatReturnRequest::fromSelection(1));
    EXPECT_EQ(vat.counter, kif.W1_BRSSL + kuf.W1_BRSSL);
}

// A ';' in any of the buyer's four fields would split the line: each is
// written as ',' with a warning naming the field, and the line keeps its 21
// fields.
TEST_F(EbookTest, SemicolonInEachPartnerFieldIsWrittenAsAComma) {
    struct Case {
        const char *field, *name, *seat, *tax, *id, *written;
    };
    const Case cases[] = {
        {"nazivu", "A;B", "Tuzla", "420000000001", "4200000000001", ";A,B;Tuzla;420000000001;4200000000001;"},
        {"sjedištu", "AB", "Tu;zla", "420000000001", "4200000000001", ";AB;Tu,zla;420000000001;4200000000001;"},
        {"PDV broju", "AB", "Tuzla", "42000;000001", "4200000000001", ";AB;Tuzla;42000,000001;4200000000001;"},
        {"identifikacionom broju", "AB", "Tuzla", "420000000001", "42000000;0001", ";AB;Tuzla;420000000001;42000000,0001;"},
    };
    seedCompanies();
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        partner(200 + i, c.name, c.seat, c.tax, c.id);
        insert(st->KI, kif(7, 1 + i, 1, "F", "02.03.2012", 200 + i));
    }
    select(7, "01.03.2012", "31.03.2012");

    EbookResult r = FormiranjeEKIF(*st, params(1));

    ASSERT_TRUE(r.written);
    const std::string bytes = readBytes(r.file);
    const auto texts = shown();
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.field);
        EXPECT_NE(bytes.find(c.written), std::string::npos) << bytes;
        const std::string warning = std::string("Znak ; u ") + c.field +
                                    " kupca zapisan je kao zarez (portal ne prima ; u podatku): " +
                                    std::to_string(1 + i) + " Redni broj KIF-a";
        EXPECT_EQ(std::count(texts.begin(), texts.end(), warning), 1);
    }
    std::istringstream lines(bytes);
    for (std::string l; std::getline(lines, l);) {
        if (l.starts_with("2;")) {
            EXPECT_EQ(std::count(l.begin(), l.end(), ';'), 20) << l;
        }
    }
}

// An invoice type outside 1..5 (as another program may have written it) is
// warned about on either side of the range, in both books; 1 and 5 are not.
TEST_F(EbookTest, InvoiceTypeOutsideOneToFiveIsWarned) {
    seedCompanies();
    const int types[] = {0, 1, 5, 6};
    for (int t : types) {
        insert(st->KI, kif(7, 10 + t, t, "T", "02.03.2012", 101));
        insert(st->KU, kuf(7, 10 + t, t, "T", "02.03.2012", "02.03.2012", 101));
    }
    select(7, "01.03.2012", "31.03.2012");
    struct Book {
        const char* name;
        EbookResult (*writer)(Station&, const EbookParams&);
    };
    for (const Book& b : {Book{"KIF", FormiranjeEKIF}, Book{"KUF", FormiranjeEKUF}}) {
        const std::string book = b.name;
        SCOPED_TRACE(book);
        msgs.sink.clear();
        ASSERT_TRUE(b.writer(*st, params(1)).written);
        const auto texts = shown();
        for (int t : types) {
            const std::string warning = "Tip fakture mora biti od 1 do 5: " + std::to_string(10 + t) + " Redni broj " +
                                        book + "-a";
            EXPECT_EQ(std::count(texts.begin(), texts.end(), warning), t == 0 || t == 6 ? 1 : 0) << t;
        }
    }
}

// A period without records: the header, the closing line with zero totals
// and count 0; file number 0 is "00" in the header and in the name.
TEST_F(EbookTest, EmptyPeriodGivesTwoLines) {
    struct Case {
        const char* book;
        EbookResult (*writer)(Station&, const EbookParams&);
        const char* name;
        const char* golden;
    };
    const Case cases[] = {
        {"KIF", FormiranjeEKIF, "4400123456789_1205_2_00.csv", "kif_empty.csv"},
        {"KUF", FormiranjeEKUF, "4400123456789_1205_1_00.csv", "kuf_empty.csv"},
    };
    seedKifMarch();
    seedKufMarch();
    select(7, "01.05.2012", "31.05.2012");
    for (const auto& c : cases) {
        for (EbookEncoding e : kEncodings) {
            SCOPED_TRACE(std::string(c.book) + " " + encodingName(e));
            msgs.sink.clear();
            EbookResult r = c.writer(*st, params(0, e));
            ASSERT_TRUE(r.written);
            EXPECT_EQ(r.file, folder / c.name);
            EXPECT_EQ(readBytes(r.file), golden(c.golden, e));
            EXPECT_EQ(r.W1_BRSSL, 0);
            EXPECT_EQ(shown(), (std::vector<std::string>{
                                   "Poreski broj preduzeća mora imati 12 cifara, inače porezna uprava odbija file: 7 "
                                   "Šifra preduzeća",
                                   kDone}));
        }
    }
}

TEST_F(EbookTest, MissingCompanyLeavesItsFieldsEmptyAndWarns) {
    insert(st->KI, kif(42, 1, 1, "F-1", "02.03.2012", 101));
    select(42, "01.03.2012", "31.03.2012");

    EbookResult r = FormiranjeEKIF(*st, params(3));

    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.file, folder / "_1203_2_03.csv");
    std::string bytes = readBytes(r.file);
    EXPECT_TRUE(bytes.starts_with("1;;1203;2;03;2026-12-18;09:05:07\r\n2;1203;1;01;F-1;2012-03-02;")) << bytes;
    EXPECT_EQ(shown(), (std::vector<std::string>{"Preduzeće nije pronađeno: 42 Šifra preduzeća", kDone}));
}

TEST_F(EbookTest, LineBreakInAStoredNameDoesNotSplitTheLine) {
    company(7, "4400");
    partner(103, "Prvi\r\nred", "Tuzla", "", "");
    insert(st->KI, kif(7, 1, 1, "F-1", "02.03.2012", 103));
    select(7, "01.03.2012", "31.03.2012");

    EbookResult r = FormiranjeEKIF(*st, params(1));

    ASSERT_TRUE(r.written);
    std::string bytes = readBytes(r.file);
    EXPECT_NE(bytes.find("\r\n2;1203;1;01;F-1;2012-03-02;Prvi  red;Tuzla;;;0.00;"), std::string::npos) << bytes;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
}

// Whatever an earlier run or a careless hand left in the work file or the
// template, the submission holds exactly this run's lines.
TEST_F(EbookTest, LeftoversNeverReachTheSubmission) {
    seedKifMarch();
    fs::create_directories(folder);
    writeBytes(folder / "Bris_in.txt", "stari red\r\n");
    writeBytes(st->KIFN.path(), "1;stari;header\r\n2;1203;1;01;stari red\r\n");
    select(7, "01.05.2012", "31.05.2012");

    EbookResult r = FormiranjeEKIF(*st, params(0));

    ASSERT_TRUE(r.written);
    EXPECT_EQ(readBytes(r.file), golden("kif_empty.csv"));
    EXPECT_EQ(readBytes(st->KIFN.path()), "");
    // A second run right after gives the same file again.
    r = FormiranjeEKIF(*st, params(0));
    ASSERT_TRUE(r.written);
    EXPECT_EQ(readBytes(r.file), golden("kif_empty.csv"));
}

TEST_F(EbookTest, FolderAndEmptyTemplateAreMadeWhenMissing) {
    seedKufMarch();
    folder = home.path() / "nov" / "Tolvera";
    setFolder(folder);
    select(7, "01.05.2012", "31.05.2012");

    EbookResult r = FormiranjeEKUF(*st, params(0));

    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.file, folder / "4400123456789_1205_1_00.csv");
    EXPECT_EQ(readBytes(r.file), golden("kuf_empty.csv"));
    ASSERT_TRUE(fs::exists(folder / "Bris_in.txt"));
    EXPECT_EQ(fs::file_size(folder / "Bris_in.txt"), 0u);
}

TEST_F(EbookTest, ExistingSubmissionOfTheSameNameIsReplaced) {
    seedKifMarch();
    fs::create_directories(folder);
    writeBytes(folder / "4400123456789_1203_2_01.csv", "stari file\r\n");
    select(7, "01.03.2012", "31.03.2012");

    EbookResult r = FormiranjeEKIF(*st, params(1));

    ASSERT_TRUE(r.written);
    EXPECT_EQ(readBytes(r.file), golden("kif_march.csv"));
}

// A step that fails shows a message naming the file and the system's error,
// never the success message, and leaves no half file under the name.
TEST_F(EbookTest, FailedStepIsReportedAndLeavesNoHalfFile) {
    struct Case {
        const char* what;
        void (*arrange)(const fs::path& folder);
        const char* named; // a file the message must name
    };
    const Case cases[] = {
        {"copy cannot be made beside the name",
         [](const fs::path& f) {
             fs::create_directories(f / "4400123456789_1203_2_01.csv.tmp");
             writeBytes(f / "4400123456789_1203_2_01.csv", "stari file\r\n");
         },
         "4400123456789_1203_2_01.csv.tmp"},
        {"name is taken by a folder",
         [](const fs::path& f) {
             fs::create_directories(f / "4400123456789_1203_2_01.csv" / "x");
         },
         "4400123456789_1203_2_01.csv"},
    };
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.arrange(folder);
        msgs.sink.clear();

        EbookResult r = FormiranjeEKIF(*st, params(1));

        EXPECT_FALSE(r.written);
        auto texts = shown();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kDone), 0);
        const std::string& last = texts.back();
        EXPECT_TRUE(last.starts_with("E-KIF nije kreiran. ")) << last;
        EXPECT_NE(last.find(c.named), std::string::npos) << last;
        EXPECT_NE(last.find("Greška: "), std::string::npos) << last;
        // The old file, where there was one, is untouched; no copy is left.
        auto target = folder / "4400123456789_1203_2_01.csv";
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(readBytes(target), "stari file\r\n");
        }
        EXPECT_FALSE(fs::is_regular_file(folder / "4400123456789_1203_2_01.csv.tmp"));
        EXPECT_EQ(readBytes(st->KIFN.path()), "");
    }
}

// The work file changed after the run's last line and before its copy (by
// another program, by hand, by the disk): the copy must hold exactly the
// lines written, byte for byte, not only as many bytes.
TEST_F(EbookTest, WorkFileChangedBeforeItsCopyGivesNoSubmission) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& work);
    };
    const Case cases[] = {
        {"one byte changed in place",
         [](const fs::path& w) {
             const auto size = fs::file_size(w);
             std::fstream f(w, std::ios::in | std::ios::out | std::ios::binary);
             f.seekg(static_cast<std::streamoff>(size / 2));
             const char c = static_cast<char>(f.get());
             f.seekp(static_cast<std::streamoff>(size / 2));
             f.put(c == '7' ? '8' : '7');
             f.close();
             ASSERT_EQ(fs::file_size(w), size);
         }},
        {"a line added", [](const fs::path& w) { std::ofstream(w, std::ios::binary | std::ios::app) << "2;x\r\n"; }},
        {"the end cut off", [](const fs::path& w) { fs::resize_file(w, fs::file_size(w) - 4); }},
    };
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    const fs::path target = folder / "4400123456789_1203_2_01.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(folder);
        writeBytes(target, "stari file\r\n");
        msgs.sink.clear();
        auto p = params(1);
        std::string seen;
        p.fileCalls.beforeCopy = [&](const fs::path& work) {
            seen = readBytes(work);
            c.change(work);
        };

        EbookResult r = FormiranjeEKIF(*st, p);

        EXPECT_EQ(seen, golden("kif_march.csv", EbookEncoding::Windows1250))
            << "the work file holds the run's lines (Windows-1250) before the change";
        EXPECT_FALSE(r.written);
        auto texts = shown();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kDone), 0);
        EXPECT_TRUE(texts.back().starts_with("E-KIF nije kreiran. Radni file ")) << texts.back();
        EXPECT_TRUE(texts.back().ends_with(" ne sadrži tačno redove upisane u ovom poslu.")) << texts.back();
        EXPECT_EQ(readBytes(target), "stari file\r\n");
        EXPECT_FALSE(fs::exists(folder / "4400123456789_1203_2_01.csv.tmp"));
        EXPECT_EQ(readBytes(st->KIFN.path()), "");
    }
}

// The copy reaches the disk whole before it takes the submission's name,
// so that after a power cut the name holds the old file or the new one,
// never a part of it; a sync or a rename that fails leaves the old one.
TEST_F(EbookTest, CopyIsSyncedWholeBeforeItIsRenamed) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    const fs::path target = folder / "4400123456789_1203_2_01.csv", tmp = folder / "4400123456789_1203_2_01.csv.tmp";
    const std::string want = golden("kif_march.csv");
    struct Case {
        const char* what;
        bool syncFails, renameFails;
        std::vector<std::string> steps;
    };
    const std::string synced = "sync " + std::to_string(want.size());
    const Case cases[] = {
        {"both succeed", false, false, {synced, "rename"}},
        {"the sync fails", true, false, {"sync failed"}},
        {"the rename fails", false, true, {synced, "rename failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(folder);
        writeBytes(target, "stari file\r\n");
        msgs.sink.clear();
        std::vector<std::string> steps;
        auto p = params(1);
        p.fileCalls.sync = [&](std::FILE* f, std::error_code& ec) {
            if (c.syncFails) {
                ec = std::make_error_code(std::errc::io_error);
                steps.push_back("sync failed");
                return false;
            }
            const bool ok = platform::syncFile(f, ec);
            steps.push_back("sync " + std::to_string(readBytes(tmp) == want ? want.size() : 0));
            return ok;
        };
        p.fileCalls.rename = [&](const fs::path& from, const fs::path& to, std::error_code& ec) {
            EXPECT_EQ(from, tmp);
            EXPECT_EQ(to, target);
            if (c.renameFails) {
                ec = std::make_error_code(std::errc::permission_denied);
                steps.push_back("rename failed");
                return false;
            }
            steps.push_back("rename");
            return platform::replaceFile(from, to, ec);
        };

        EbookResult r = FormiranjeEKIF(*st, p);

        EXPECT_EQ(steps, c.steps);
        const bool ok = !c.syncFails && !c.renameFails;
        EXPECT_EQ(r.written, ok);
        EXPECT_EQ(readBytes(target), ok ? want : "stari file\r\n");
        EXPECT_FALSE(fs::exists(tmp));
        auto texts = shown();
        ASSERT_FALSE(texts.empty());
        if (ok) {
            EXPECT_EQ(texts.back(), kDone);
        } else {
            EXPECT_TRUE(texts.back().starts_with("E-KIF nije kreiran. File ")) << texts.back();
            EXPECT_NE(texts.back().find("Greška: "), std::string::npos) << texts.back();
        }
    }
}

TEST_F(EbookTest, FolderThatCannotBeMadeIsReported) {
    seedKufMarch();
    writeBytes(home.path() / "datoteka", "x");
    folder = home.path() / "datoteka" / "Tolvera";
    setFolder(folder);
    select(7, "01.03.2012", "31.03.2012");

    EbookResult r = FormiranjeEKUF(*st, params(1));

    EXPECT_FALSE(r.written);
    auto texts = shown();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with("E-KUF nije kreiran. Folder ")) << texts[0];
    EXPECT_NE(texts[0].find((home.path() / "datoteka").string()), std::string::npos) << texts[0];
}

TEST_F(EbookTest, BadInputIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        const char* taxNumber;
        int fileNumber;
        const char* says;
        const char* from = "01.03.2012";
    };
    // YYMM tells no century: 0101 would be January 2001's name, 0001 the year 2000's.
    const char* const century = "Period mora biti od 2000. do 2099. godine (ime file-a i zaglavlje imaju samo GGMM)";
    const Case cases[] = {
        {"file number over 99", "4400", 100, "Broj datoteke u poreznom periodu mora biti od 0 do 99"},
        {"file number below 0", "4400", -1, "Broj datoteke u poreznom periodu mora biti od 0 do 99"},
        {"tax number leading out of the folder", "../../4400", 1, "sadrži znak koji ne može biti u imenu file-a"},
        {"a period in the year 1", "4400", 1, century, "01.01.0001"},
        {"a period in 1999", "4400", 1, century, "31.12.1999"},
        {"a period in 2100", "4400", 1, century, "01.01.2100"},
    };
    int code = 70;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        company(++code, c.taxNumber);
        select(code, c.from, "31.03.2112");
        msgs.sink.clear();
        EbookResult r = FormiranjeEKIF(*st, params(c.fileNumber));
        EXPECT_FALSE(r.written);
        auto texts = shown();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.says), std::string::npos) << texts[0];
        EXPECT_FALSE(fs::exists(home.path() / "4400_1203_2_01.csv"));
        if (fs::exists(folder)) {
            for (const auto& e : fs::directory_iterator(folder)) EXPECT_FALSE(e.path().extension() == ".csv") << e.path();
        }
    }
}

// The portal takes no ';' in a value: each, in any text of a line, is a ','
// with a warning naming the record and the field.
TEST_F(EbookTest, ASemicolonInAnyTextIsWrittenAsACommaWithItsWarning) {
    company(5, "440012345678");
    partner(103, "Ime; d.o.o.", "Ulica 1; Tuzla", "4200;0000001", "42000;0000001");
    auto r = kif(5, 1, 1, "F;1", "02.03.2012", 103);
    insert(st->KI, r);
    select(5, "01.03.2012", "31.03.2012");
    EbookResult w = FormiranjeEKIF(*st, params(1));
    ASSERT_TRUE(w.written);
    const std::string bytes = readBytes(w.file);
    EXPECT_NE(bytes.find("\r\n2;1203;1;01;F,1;2012-03-02;Ime, d.o.o.;Ulica 1, Tuzla;4200,0000001;42000,0000001;"),
              std::string::npos)
        << bytes;
    const auto texts = shown();
    for (const char* field : {"broju dokumenta", "nazivu kupca", "sjedištu kupca", "PDV broju kupca",
                              "identifikacionom broju kupca"}) {
        const std::string told =
            std::string("Znak ; u ") + field + " zapisan je kao zarez (portal ne prima ; u podatku): 1 Redni broj KIF-a";
        EXPECT_NE(std::find(texts.begin(), texts.end(), told), texts.end()) << told;
    }
}

// The first and the last month YYMM can name are written.
TEST_F(EbookTest, PeriodsOf2000And2099AreWritten) {
    company(5, "440012345678");
    for (const char* from : {"01.01.2000", "01.12.2099"}) {
        SCOPED_TRACE(from);
        select(5, from, "31.12.2099");
        EbookResult r = FormiranjeEKUF(*st, params(1));
        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.file.filename().string(), std::string("440012345678_") + (from[9] == '0' ? "0001" : "9912") + "_1_01.csv");
    }
}

// A book that cannot be read to its end gives no file: a read error is not
// the end of the period.
TEST_F(EbookTest, ReadErrorDuringTheWalkGivesNoFile) {
    company(7, "4400");
    st->KU.open();
    {
        Transaction t(st->KU);
        for (int red = 1; red <= 2000; ++red) {
            st->KU = kuf(7, red, 1, "U", "02.03.2012", "02.03.2012", 101);
            ASSERT_TRUE(st->KU.insert());
        }
        ASSERT_TRUE(t.commit());
    }
    st->KU.close();
    select(7, "01.03.2012", "31.03.2012");
    const fs::path book = data.path() / "KUFPED.sqlite";
    const bool server = onServer(data.path());
    const std::string whole = server ? std::string() : readBytes(book);
    // The book's file is spoilt under the reader: after the first line, when
    // the database puts the records in order (the next batch it reads
    // fails), or when the run has opened it and its walk reads the records
    // to put them in order in memory. The server's snapshot sees no change
    // made after it began: there a record further on holds a value its
    // field can't, from before the run.
    auto spoil = [&] {
        if (!server) writeBytes(book, std::string(whole.size(), '\0'));
    };
    if (server) {
        ASSERT_EQ(changeFromOutside(data.path(), "KUFPED", "\"KU_TPF\" = 300", "\"KU_RED\" = 1000"), "");
    }
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in memory" : "by the database");
        if (!server) writeBytes(book, whole);
        msgs.sink.clear();
        auto p = params(1);
        if (inMemory) {
            p.onTime = [&](const std::string&) { spoil(); };
        } else {
            p.sortedInMemory = 0;
            p.onLine = [&](std::int32_t n) {
                if (n == 1) spoil();
            };
        }

        EbookResult r = FormiranjeEKUF(*st, p);

        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.W1_BRSSL > 0, !inMemory);
        EXPECT_LT(r.W1_BRSSL, 2000);
        auto texts = shown();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "E-KUF nije kreiran. Čitanje knjige KUFPED je prekinuto greškom, pa file ne bi bio potpun.");
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kDone), 0);
        EXPECT_FALSE(fs::exists(folder / "4400_1203_1_01.csv"));
        EXPECT_EQ(readBytes(st->KUFN.path()), "");
    }
}

// Two windows writing the same book at once share its work file; neither
// may carry the other's lines.
TEST_F(EbookTest, TwoRunsAtOnceEachGiveTheirOwnWholeFile) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    std::string expected[2] = {golden("kif_march.csv"), golden("kif_march.csv")};
    expected[1].replace(expected[1].find(";2;01;"), 6, ";2;02;");
    bool ok[2] = {true, true};
    auto run = [&](int i) {
        Station own(data.path());
        for (int round = 0; round < 5; ++round) {
            EbookResult r = FormiranjeEKIF(own, params(i + 1));
            ok[i] = ok[i] && r.written && readBytes(r.file) == expected[i];
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
    auto texts = shown();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kDone), 10);
}

} // namespace
} // namespace tolvera::test

namespace tolvera::test {
namespace {

TEST_F(EbookTest, ARunToldToStopEndsBeforeItsNextLineAndLeavesNoFile) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    std::atomic<bool> stop{false};
    auto p = params(1);
    p.stop = &stop;
    p.onLine = [&](std::int32_t n) {
        if (n == 1) stop = true; // as a window closing while the first line is written
    };
    EbookResult r = FormiranjeEKIF(*st, p);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.W1_BRSSL, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "4400123456789_1203_2_01.csv"));
    EXPECT_EQ(std::filesystem::file_size(folder / "Kifispor.txt"), 0u);
    EXPECT_EQ(shown().back(), "E-KIF nije kreiran. Posao je prekinut.");
}

} // namespace
} // namespace tolvera::test
