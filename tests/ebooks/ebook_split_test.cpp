// A period larger than one file takes: the e-book goes on in the next file
// numbers, each file within the limit with its own header, closing line and
// check, the lines together those of one unsplit file.
#include "ebooks/ebook_fixture.h"

#include "dictionary/file.h"
#include "ebooks/ebook_check.h"
#include "ebooks/ebook_written_check.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;
using namespace ebooks;

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t b = 0; b < bytes.size();) {
        const auto e = bytes.find("\r\n", b);
        lines.push_back(bytes.substr(b, e - b));
        b = e + 2;
    }
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> f;
    std::size_t b = 0;
    for (;;) {
        const auto e = line.find(';', b);
        f.push_back(line.substr(b, e - b));
        if (e == std::string::npos) return f;
        b = e + 1;
    }
}

class EbookSplit : public EbookTest {
protected:
    // n KUF records of March 2012 for company 5 (PDV number of 12 digits),
    // suppliers with Bosnian letters, amounts in every column.
    void seedMonth(int n) {
        company(5, "440012345678");
        partner(201, "Dobavljač Čačak šđž d.o.o.", "Tešanj", "420000000201", "4200000002010");
        auto& ku = st->KU;
        ku.open();
        {
            Transaction t(ku);
            for (int i = 1; i <= n; ++i) {
                ku.clear();
                ku = kuf(5, i, 1, "", "01.03.2012", "02.03.2012", 201);
                ku.KU_BRJ = std::string_view("UF-" + std::to_string(i) + "/2012");
                ku.KU_DAP = Date::fromDayNumber(Day("01.03.2012").dayNumber() + i % 31);
                const std::int64_t c = 100 + i;
                ku.KU_INP = Decimal::fromCents(c * 100), ku.KU_IZN = Decimal::fromCents(c * 117);
                ku.KU_IZP = Decimal::fromCents(i % 7), ku.KU_IUP = Decimal::fromCents(c * 17);
                ku.KU_UPO = Decimal::fromCents(c * 16), ku.KU_UPN = Decimal::fromCents(c);
                ku.KU_IFB = Decimal::fromCents(i % 3), ku.KU_IRS = Decimal::fromCents(i % 5),
                ku.KU_IDB = Decimal::fromCents(i % 11);
                ASSERT_TRUE(ku.insert());
            }
            ASSERT_TRUE(t.commit());
        }
        ku.close();
        select(5, "01.03.2012", "31.03.2012");
    }

    // The files of a split run checked against one unsplit run of the same
    // books: the same invoice lines in order, closing lines that add up.
    void expectSameAsUnsplit(const EbookResult& split, std::uintmax_t limit, EbookEncoding e) {
        ASSERT_TRUE(split.written);
        std::vector<std::string> invoices;
        std::vector<Decimal> sums(9);
        std::int64_t count = 0;
        for (std::size_t k = 0; k < split.files.size(); ++k) {
            SCOPED_TRACE(split.files[k].filename().string());
            const std::string bytes = readBytes(split.files[k]);
            EXPECT_LE(bytes.size(), limit);
            CheckReport r = checkEbook(split.files[k], e);
            ASSERT_TRUE(r.read);
            EXPECT_EQ(r.errors + r.warnings, 0) << (r.findings.empty() ? "" : describe(r.findings.front()));
            const auto lines = linesOf(bytes);
            EXPECT_EQ(fieldsOf(lines.front())[4], (k < 9 ? "0" : "") + std::to_string(k + 1));
            for (std::size_t i = 1; i + 1 < lines.size(); ++i) invoices.push_back(lines[i]);
            const auto closing = fieldsOf(lines.back());
            for (int a = 0; a < 9; ++a) sums[static_cast<std::size_t>(a)] += *Decimal::parsePlain(closing[1 + a]);
            count += std::stoll(closing.back());
        }
        // One run without a limit, into a folder of its own.
        const fs::path other = home.path() / "unsplit";
        setFolder(other);
        auto p = params(1, e);
        p.fileLimit = 0;
        EbookResult whole = FormiranjeEKUF(*st, p);
        setFolder(folder);
        ASSERT_TRUE(whole.written);
        ASSERT_EQ(whole.files.size(), 1u);
        const auto lines = linesOf(readBytes(whole.file));
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), invoices);
        const auto closing = fieldsOf(lines.back());
        for (int a = 0; a < 9; ++a) EXPECT_EQ(sums[static_cast<std::size_t>(a)].plain(), closing[1 + a]) << a;
        EXPECT_EQ(std::to_string(count), closing.back());
        EXPECT_EQ(split.W1_BRSSL, whole.W1_BRSSL);
    }
};

// Small files, so that the lines of a few hundred records fill several:
// both character sets (a UTF-8 letter takes two bytes of the limit).
TEST_F(EbookSplit, APeriodGoesOnInTheNextFileNumbers) {
    seedMonth(300);
    for (EbookEncoding e : {EbookEncoding::Utf8, EbookEncoding::Windows1250}) {
        SCOPED_TRACE(encodingName(e));
        fs::remove_all(folder);
        msgs.sink.clear();
        auto p = params(1, e);
        p.fileLimit = 20000;
        EbookResult r = FormiranjeEKUF(*st, p);
        ASSERT_TRUE(r.written);
        ASSERT_GE(r.files.size(), 3u);
        for (std::size_t k = 0; k < r.files.size(); ++k) {
            EXPECT_EQ(r.files[k], folder / ("440012345678_1203_1_" + std::string(k < 9 ? "0" : "") +
                                            std::to_string(k + 1) + ".csv"));
            // As full as the limit lets it: the next file's first line would not have fitted.
            if (k + 1 < r.files.size()) {
                EXPECT_GT(fs::file_size(r.files[k]) + linesOf(readBytes(r.files[k + 1]))[1].size() + 2, p.fileLimit - 200);
            }
        }
        EXPECT_EQ(r.file, r.files.front());
        // One success message, and the check of every file after it.
        EXPECT_EQ(shown(), std::vector<std::string>{kEbookDone});
        WrittenCheck w = checkWrittenEbook(r);
        EXPECT_FALSE(w.errors);
        EXPECT_EQ(w.reports.size(), r.files.size());
        for (std::size_t k = 0; k < r.files.size(); ++k)
            EXPECT_EQ(w.messages[k], "Provjera file-a " + r.files[k].filename().string() + ": bez grešaka i upozorenja.");
        expectSameAsUnsplit(r, p.fileLimit, e);
        auto names = folderEntries();
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".tmp"); }), 0);
    }
}

// The checked findings of a later file still name the record behind their line.
TEST_F(EbookSplit, AFindingInALaterFileNamesItsRecord) {
    seedMonth(300);
    auto p = params(1);
    p.fileLimit = 20000;
    EbookResult r = FormiranjeEKUF(*st, p);
    ASSERT_TRUE(r.written);
    ASSERT_GE(r.files.size(), 2u);
    // The second file's third invoice line spoilt by hand.
    const fs::path second = r.files[1];
    auto lines = linesOf(readBytes(second));
    auto f = fieldsOf(lines[3]);
    const std::string sequence = f[2];
    f[11] = "1,00";
    std::string line;
    for (const auto& x : f) line += (line.empty() ? "" : ";") + x;
    lines[3] = line;
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    writeBytes(second, bytes);
    WrittenCheck w = checkWrittenEbook(r);
    EXPECT_TRUE(w.programFault);
    const std::string told = "Greška programa: Greška u redu 4 (Redni broj KUF-a " + sequence + "), polje 12 \"1,00\"";
    EXPECT_NE(std::find_if(w.messages.begin(), w.messages.end(), [&](const std::string& m) { return m.starts_with(told); }),
              w.messages.end())
        << ::testing::PrintToString(w.messages);
}

// Past file number 99 there is no name: nothing is written at all.
TEST_F(EbookSplit, AFileNumberPast99IsRefusedBeforeAnythingIsWritten) {
    seedMonth(300);
    fs::create_directories(folder);
    writeBytes(folder / "440012345678_1203_1_98.csv", "stari\r\n");
    auto p = params(98);
    p.fileLimit = 20000;
    EbookResult r = FormiranjeEKUF(*st, p);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(shown().back(), "E-KUF nije kreiran. Knjiga perioda ne stane u file-ove do broja datoteke 99 (svaki "
                              "file ima najviše 20000 bajtova), pa nijedan file nije napravljen.");
    EXPECT_EQ(readBytes(folder / "440012345678_1203_1_98.csv"), "stari\r\n");
    EXPECT_FALSE(fs::exists(folder / "440012345678_1203_1_99.csv"));
    EXPECT_EQ(readBytes(st->KUFN.path()), "");
}

// A book of an office's size at the portal's own limit: about 12 MB of
// lines become three files of at most 5 MB.
TEST_F(EbookSplit, ABookOfTwelveMegabytesBecomesThreeFiles) {
    seedMonth(72000);
    auto p = params(1);
    EbookResult r = FormiranjeEKUF(*st, p);
    ASSERT_TRUE(r.written);
    ASSERT_EQ(r.files.size(), 3u);
    std::uintmax_t total = 0;
    for (const auto& f : r.files) total += fs::file_size(f);
    EXPECT_GT(total, 11u << 20);
    expectSameAsUnsplit(r, kMaxFileBytes, EbookEncoding::Utf8);
}

} // namespace
} // namespace tolvera::test
