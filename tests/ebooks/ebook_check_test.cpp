// The check of an e-book file by the portal's rules: a valid e-KIF and
// e-KUF give no finding, in UTF-8 and in the old Windows-1250 form; each
// small broken file gives exactly its finding, each rule broken both ways
// (too high and too low, too long and too short, before and after).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "ebooks/ebook_check.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;
using namespace ebooks;

using Lines = std::vector<std::string>; // UTF-8 (this source is), without line ends
// These two short names pick the encoding throughout the tests. UTF-8 is the default wherever a
// case or helper names none, so only cases of the old form have to say kCp1250.
const EbookEncoding kUtf8 = EbookEncoding::Utf8, kCp1250 = EbookEncoding::Windows1250;

// Gives the Windows-1250 bytes of a UTF-8 text. The result of toCp1250 is dereferenced without a
// look, so pass only text that converts. Bytes Windows-1250 lacks must be put in after the
// conversion, as the \x81 case below does.
std::string cp(const std::string& utf8) { return *toCp1250(utf8); }

// A valid e-KIF of five lines that the tests change one field at a time. An invoice line has 21
// fields, and its amount in field k is summed in field k - 9 of the closing line: field 11 holds
// 117.00, 500.00 and -58.50, and closing field 2 their sum 558.50. Closing field 13 counts the
// three invoices. Whoever changes an amount here must change its total too, or every e-KIF case
// gains a finding.
Lines kifLines() {
    return {
        "1;440012345678;1203;2;01;2012-04-05;10:11:12",
        "2;1203;1;01;F-1;2012-03-01;Čelik d.o.o.;Žepče;420000000001;4200000000001;117.00;0.00;0.00;0.00;100.00;"
        "17.00;0.00;0.00;0.00;0.00;0.00",
        "2;1203;2;04;JCI-4;2012-03-10;Šipad;Sarajevo;000000000000;0000000000000;500.00;0.00;500.00;0.00;0.00;"
        "0.00;0.00;0.00;0.00;0.00;0.00",
        "2;1203;3;01;F-3;2012-03-31;Đurić;Brčko;420000000003;4200000000003;-58.50;0.00;0.00;0.00;0.00;0.00;"
        "-50.00;-8.50;-3.50;-3.00;-2.00",
        "3;558.50;0.00;500.00;0.00;100.00;17.00;-50.00;-8.50;-3.50;-3.00;-2.00;3",
    };
}

// A valid e-KUF of four lines. Its invoice line has 20 fields, as the day of receipt in field 7
// moves the partner one place on, and there are nine amounts, not eleven. The amount in field k is
// summed in closing field k - 10: field 12 holds 100.00 and 1000.00, closing field 2 holds
// 1100.00. Closing field 11 is the count.
Lines kufLines() {
    return {
        "1;440012345678;1203;1;01;2012-04-05;10:11:12",
        "2;1203;1;01;U-1;2012-02-20;2012-03-02;Ćosić d.o.o.;Žepče;420000000001;4200000000001;100.00;117.00;1.00;"
        "17.00;15.00;2.00;1.00;0.60;0.40",
        "2;1203;2;04;JCI-9;2012-03-05;2012-03-06;Šipad;Sarajevo;000000000000;0000000000000;1000.00;1170.00;0.00;"
        "170.00;170.00;0.00;0.00;0.00;0.00",
        "3;1100.00;1287.00;1.00;187.00;185.00;2.00;1.00;0.60;0.40;2",
    };
}

// Field k (from 1) of a line replaced.
void setField(std::string& line, int k, const std::string& value) {
    // Each turn steps past one ';', so b ends at the first character of field k. In "1;440;1203"
    // with k = 2, b becomes 2 and e is 5, and the three characters between are replaced. The line
    // must have field k: a search that finds no ';' gives npos, and npos + 1 wraps round to 0, the
    // start of the line.
    std::size_t b = 0;
    for (int i = 1; i < k; ++i) b = line.find(';', b) + 1;
    const std::size_t e = line.find(';', b);
    // The last field has no ';' after it, so everything to the end of the line is replaced. A
    // value may itself hold a ';', which is how the cases with too many fields are made; the
    // fields after it then move up by one.
    line.replace(b, e == std::string::npos ? std::string::npos : e - b, value);
}

// The line end follows every line, the last one too, as a valid file needs. CRLF is the default;
// the LF case passes its own end.
std::string join(const Lines& lines, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& l : lines) s += l + end;
    return s;
}
// The joined text is converted in one go. That leaves the structure alone, since digits, ';' and
// CRLF are the same bytes in both encodings.
std::string joinCp(const Lines& lines) { return cp(join(lines)); }

// The parts of the name repeat fields 2 to 5 of the header: PDV number, period, book kind, file
// number. They must agree with kifLines (kind 2) and kufLines (kind 1), or each case using the
// default name gets a finding about the name as well.
const char* const kKifName = "440012345678_1203_2_01.csv";
const char* const kKufName = "440012345678_1203_1_01.csv";

// Writes the bytes under the given name, checks them and deletes the file again. The name matters
// as much as the bytes, because the header is compared with it. As nothing is left behind, one
// folder serves a whole table of cases.
CheckReport checkBytes(const TempDir& dir, const std::string& name, const std::string& bytes,
                       EbookEncoding e = kUtf8) {
    writeBytes(dir / name, bytes);
    CheckReport r = checkEbook(dir / name, e);
    fs::remove(dir / name);
    return r;
}

// All findings as one text, a line for each, in the order of the report. Compared with "", it
// makes a failing test print what was found and not just how many.
std::string toldAll(const CheckReport& r) {
    std::string s;
    for (const auto& f : r.findings) s += describe(f) + "\n";
    return s;
}

// Files the portal takes: none gives a finding.
TEST(EbookCheck, FilesThePortalTakesHaveNoFinding) {
    // make gets a fresh valid book, may change its lines and returns the bytes to write. A null
    // name means the default name of the book's kind.
    struct Case {
        const char* what;
        bool kuf;
        std::function<std::string(Lines&)> make;
        EbookEncoding encoding = kUtf8;
        const char* name = nullptr;
    };
    // Exactly the longest text allowed; the table of broken files has the same fields with 101
    // characters.
    const std::string hundred(100, 'x');
    const Case cases[] = {
        {"the e-KIF, UTF-8, with č ć đ š ž", false, [](Lines& l) { return join(l); }},
        {"the e-KUF, UTF-8", true, [](Lines& l) { return join(l); }},
        {"the e-KIF of the old form", false, [](Lines& l) { return joinCp(l); }, kCp1250},
        {"the e-KUF of the old form", true, [](Lines& l) { return joinCp(l); }, kCp1250},
        {"an empty amount, counted 0 in its total", false,
         [](Lines& l) {
             // Emptying field 11 takes 117.00 out of the column, so its total falls from 558.50 to
             // 441.50.
             setField(l[1], 11, "");
             setField(l[4], 2, "441.50");
             return join(l);
         }},
        {"a name, seat and document number of 100 characters, letters of two bytes among them", true,
         [&](Lines& l) {
             std::string name;
             // Fifty pairs make 100 characters but 150 bytes, as č takes two bytes in UTF-8. A
             // limit counted in bytes would refuse this name.
             for (int i = 0; i < 50; ++i) name += "čx";
             setField(l[1], 5, hundred);
             setField(l[1], 8, name);
             setField(l[1], 9, hundred);
             return join(l);
         }},
        {"amounts of 25 characters", false,
         [](Lines& l) {
             // Both amounts are 25 characters long: 1 + 21 + 3, and a sign + 21 + 3. They are
             // 10^21 and -(10^21 - 1), so the column comes to 1.00, the value put into closing
             // field 4. Each is far beyond a 64-bit integer, so a sum kept in one, or rounded in a
             // double, would miss that total.
             setField(l[1], 13, "1" + std::string(21, '0') + ".00");
             setField(l[2], 13, "-" + std::string(21, '9') + ".00");
             setField(l[4], 4, "1.00");
             return join(l);
         }},
        {"a second file of the period going on from the first", true,
         [](Lines& l) {
             // Only file 01 has to start at 1, so 31 is a good first number here and 32 must
             // follow it. The closing count stays 2: it counts the lines of this file and is not
             // the last sequence number. The header's 02 needs the name ending in 02.
             setField(l[0], 5, "02");
             setField(l[1], 3, "31");
             setField(l[2], 3, "32");
             return join(l);
         },
         kUtf8, "440012345678_1203_1_02.csv"},
        {"a day at each end of a month, a leap day", false,
         [](Lines& l) {
             // 2012 is a leap year, so 29 February stands. The invoice of 31 January shows that a
             // document date outside the period 1203 gives no finding.
             setField(l[0], 6, "2012-02-29");
             setField(l[1], 6, "2012-01-31");
             setField(l[3], 6, "2012-03-01");
             return join(l);
         }},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines are built anew for each case, because make changes them in place.
        Lines lines = c.kuf ? kufLines() : kifLines();
        const std::string name = c.name ? c.name : c.kuf ? kKufName : kKifName;
        CheckReport r = checkBytes(dir, name, c.make(lines), c.encoding);
        ASSERT_TRUE(r.read) << r.readError;
        EXPECT_EQ(toldAll(r), "");
        // The expectations below read through the pointer, so the test has to stop here if the
        // report has no book.
        ASSERT_NE(r.book, nullptr);
        EXPECT_EQ(r.book->kind, c.kuf ? '1' : '2');
        // The header and the closing line count among the lines, but not among the invoice lines:
        // 4 against 2 for the e-KUF, 5 against 3 for the e-KIF.
        EXPECT_EQ(r.lines, c.kuf ? 4 : 5);
        EXPECT_EQ(r.invoiceLines, c.kuf ? 2 : 3);
    }
}

struct Broken {
    const char* what;
    bool kuf;
    std::function<std::string(Lines&)> spoil; // returns the file's bytes
    Rule rule;
    std::int64_t line;
    int field;
    std::string value; // UTF-8
    std::string expected = {};
    const char* name = nullptr; // another file name
    EbookEncoding encoding = kUtf8;
};

auto field(int line, int k, std::string value) {
    return [=](Lines& l) {
        setField(l[static_cast<std::size_t>(line)], k, value);
        return join(l);
    };
}
// Leaves the book as it is, for cases where only the file's name is at fault.
auto same() {
    return [](Lines& l) { return join(l); };
}

TEST(EbookCheck, EachBrokenFileGivesExactlyItsFinding) {
    const std::string long101(101, 'y');
    // 101 letters in 202 bytes. The finding must say 101, which shows that the length is told in
    // characters.
    std::string name101;
    for (int i = 0; i < 101; ++i) name101 += "ž";
    const Broken cases[] = {
        // the name and the header against it
        {"a name of another form", true, same(), Rule::FileName, 0, 0, "kuf mart.csv", "", "kuf mart.csv"},
        {"a header PDV number other than the name's", false, same(), Rule::TaxNumberVsName, 1, 2, "440012345678",
         "440012345679", "440012345679_1203_2_01.csv"},
        {"a PDV number of 11 digits in header and name", false, field(0, 2, "44001234567"), Rule::TaxNumber, 1, 2,
         "44001234567", "", "44001234567_1203_2_01.csv"},
        {"a PDV number of 13 digits in header and name", false, field(0, 2, "4400123456789"), Rule::TaxNumber, 1, 2,
         "4400123456789", "", "4400123456789_1203_2_01.csv"},
        {"a header period of month 13", true,
         [](Lines& l) {
             // The period stands in the header, the invoice lines and the file's name, so all
             // three get month 13. Were one left at 1203, a finding about the difference would
             // come on top of the one about the month.
             setField(l[0], 3, "1213");
             // The bound i + 1 < l.size() leaves out the closing line, whose field 2 is a total
             // and not a period.
             for (std::size_t i = 1; i + 1 < l.size(); ++i) setField(l[i], 2, "1213");
             return join(l);
         },
         Rule::Period, 1, 3, "1213", "", "440012345678_1213_1_01.csv"},
        {"a header period of month 00", true,
         [](Lines& l) {
             // Month 00 is the other end of the range, again put into every place where the period
             // stands.
             setField(l[0], 3, "1200");
             for (std::size_t i = 1; i + 1 < l.size(); ++i) setField(l[i], 2, "1200");
             return join(l);
         },
         Rule::Period, 1, 3, "1200", "", "440012345678_1200_1_01.csv"},
        {"a period before the name's", false, same(), Rule::PeriodVsName, 1, 3, "1203", "1204",
         "440012345678_1204_2_01.csv"},
        {"a period after the name's", false, same(), Rule::PeriodVsName, 1, 3, "1203", "1202",
         "440012345678_1202_2_01.csv"},
        {"a book kind of 3", false, field(0, 4, "3"), Rule::BookKind, 1, 4, "3"},
        {"a book kind of 0", true, field(0, 4, "0"), Rule::BookKind, 1, 4, "0"},
        {"an e-KIF named as an e-KUF", false, same(), Rule::BookKindVsName, 1, 4, "2", "1",
         "440012345678_1203_1_01.csv"},
        {"an e-KUF named as an e-KIF", true, same(), Rule::BookKindVsName, 1, 4, "1", "2",
         "440012345678_1203_2_01.csv"},
        {"a file number of one digit", true, field(0, 5, "1"), Rule::FileNumber, 1, 5, "1"},
        {"a file number of three digits", true, field(0, 5, "001"), Rule::FileNumber, 1, 5, "001"},
        {"a file number below the name's", true, same(), Rule::FileNumberVsName, 1, 5, "01", "02",
         "440012345678_1203_1_02.csv"},
        {"a file number above the name's", true, field(0, 5, "02"), Rule::FileNumberVsName, 1, 5, "02", "01"},
        {"a creation day past the month's end", false, field(0, 6, "2012-02-30"), Rule::CreationDate, 1, 6,
         "2012-02-30"},
        {"a creation month of 00", false, field(0, 6, "2012-00-10"), Rule::CreationDate, 1, 6, "2012-00-10"},
        {"a creation hour of 24", false, field(0, 7, "24:00:00"), Rule::CreationTime, 1, 7, "24:00:00"},
        {"a creation time short of a digit", false, field(0, 7, "9:05:07"), Rule::CreationTime, 1, 7, "9:05:07"},
        // an invoice line
        {"a line of the period before", false, field(2, 2, "1202"), Rule::LinePeriod, 3, 2, "1202", "1203"},
        {"a line of the period after", false, field(2, 2, "1204"), Rule::LinePeriod, 3, 2, "1204", "1203"},
        {"a gap in the sequence", false, field(3, 3, "4"), Rule::Sequence, 4, 3, "4", "3"},
        {"a sequence number repeated", true, field(2, 3, "1"), Rule::Sequence, 3, 3, "1", "2"},
        {"file 01 starting at 2", true,
         [](Lines& l) {
             setField(l[1], 3, "2");
             setField(l[2], 3, "3");
             return join(l);
         },
         Rule::Sequence, 2, 3, "2", "1"},
        {"a later file starting at 0", true,
         [](Lines& l) {
             // A later file may start at any number from 1 on, so 0 is the nearest wrong start.
             // The expected value is therefore a phrase and not one number. The next line holds 1,
             // which follows 0 and adds no finding.
             setField(l[0], 5, "02");
             setField(l[1], 3, "0");
             setField(l[2], 3, "1");
             return join(l);
         },
         Rule::Sequence, 2, 3, "0", "1 ili veći", "440012345678_1203_1_02.csv"},
        {"a sequence number with a leading zero", false, field(3, 3, "03"), Rule::SequenceForm, 4, 3, "03"},
        {"a sequence number of 11 digits", false, field(3, 3, "10000000003"), Rule::TooLong, 4, 3, "10000000003",
         "10"},
        {"an invoice type of 00", false, field(1, 4, "00"), Rule::InvoiceType, 2, 4, "00"},
        {"an invoice type of 06", false, field(1, 4, "06"), Rule::InvoiceType, 2, 4, "06"},
        {"a document number of 101 characters", true, field(1, 5, long101), Rule::TooLong, 2, 5, long101.substr(0, 60) + "… (101 znakova)", "100"},
        {"a partner name of 101 letters", false, field(1, 7, name101), Rule::TooLong, 2, 7, [&] {
             // The cut comes after 60 characters, not 60 bytes: sixty ž are 120 bytes, and a cut
             // by bytes would show only thirty of them.
             std::string s;
             for (int i = 0; i < 60; ++i) s += "ž";
             return s + "… (101 znakova)";
         }(), "100"},
        {"a partner seat of 101 characters", true, field(1, 9, long101), Rule::TooLong, 2, 9, long101.substr(0, 60) + "… (101 znakova)", "100"},
        {"a customs document without number", false, field(2, 5, ""), Rule::CustomsNumber, 3, 5, ""},
        {"a customs document without date", true, field(2, 6, ""), Rule::CustomsDate, 3, 6, ""},
        {"an invoice without date", false, field(1, 6, ""), Rule::DocumentDateMissing, 2, 6, ""},
        {"an invoice without date of receipt", true, field(1, 7, ""), Rule::ReceiptDateMissing, 2, 7, ""},
        {"a day past the month's end", false, field(1, 6, "2012-02-30"), Rule::DateForm, 2, 6, "2012-02-30"},
        {"a day 00", false, field(1, 6, "2012-03-00"), Rule::DateForm, 2, 6, "2012-03-00"},
        {"a leap day of a common year", true, field(1, 7, "2011-02-29"), Rule::DateForm, 2, 7, "2011-02-29"},
        {"a month of 13", false, field(1, 6, "2012-13-01"), Rule::DateForm, 2, 6, "2012-13-01"},
        {"a partner PDV number of 11 digits", false, field(1, 9, "42000000000"), Rule::PartnerTax, 2, 9, "42000000000"},
        {"a partner PDV number of 13 digits", true, field(1, 10, "4200000000001"), Rule::PartnerTax, 2, 10,
         "4200000000001"},
        {"a partner JIB of 12 digits", false, field(1, 10, "420000000001"), Rule::PartnerId, 2, 10, "420000000001"},
        {"a partner JIB of 14 digits", true, field(1, 11, "42000000000011"), Rule::PartnerId, 2, 11,
         "42000000000011"},
        {"a partner without PDV number", false, field(1, 9, ""), Rule::PartnerTaxMissing, 2, 9, ""},
        {"an import without JIB", true, field(2, 11, ""), Rule::PartnerIdMissing, 3, 11, ""},
        {"an amount with a decimal comma", false, field(1, 11, "117,00"), Rule::AmountForm, 2, 11, "117,00"},
        {"an amount with one decimal", true, field(1, 14, "1.0"), Rule::AmountForm, 2, 14, "1.0"},
        {"an amount with three decimals", true, field(1, 14, "1.000"), Rule::AmountForm, 2, 14, "1.000"},
        {"an amount with a leading zero", false, field(1, 11, "0117.00"), Rule::AmountForm, 2, 11, "0117.00"},
        {"an amount of 26 characters", false, field(1, 12, "10000000000000000000000.00"), Rule::TooLong, 2, 12,
         "10000000000000000000000.00", "25"},
        // the closing line
        {"a total 0.01 too high", false, field(4, 2, "558.51"), Rule::Total, 5, 2, "558.51", "558.50"},
        {"a total 0.01 too low", true, field(3, 10, "0.39"), Rule::Total, 4, 10, "0.39", "0.40"},
        {"a count too high", false, field(4, 13, "4"), Rule::Count, 5, 13, "4", "3"},
        {"a count too low", true, field(3, 11, "1"), Rule::Count, 4, 11, "1", "2"},
        {"a count with a leading zero", true, field(3, 11, "02"), Rule::CountForm, 4, 11, "02"},
        {"a total of another form", true, field(3, 2, "1100"), Rule::AmountForm, 4, 2, "1100"},
        // the lines and the file's structure
        {"the closing line missing", false, [](Lines& l) { l.pop_back(); return join(l); }, Rule::LastNotClosing, 4, 1,
         "2"},
        {"a closing line before the last invoice", false,
         [](Lines& l) {
             // The early closing line is right for the two invoices before it: 117.00 + 500.00 =
             // 617.00, count 2. The last line is right for all three. With no wrong total or count
             // in either, the place of the early line is all that is left to find.
             Lines m = {l[0], l[1], l[2], "3;617.00;0.00;500.00;0.00;100.00;17.00;0.00;0.00;0.00;0.00;0.00;2", l[3], l[4]};
             return join(m);
         },
         Rule::ClosingNotLast, 4, 1, "3"},
        {"the header missing", false, [](Lines& l) { l.erase(l.begin()); return join(l); }, Rule::FirstNotHeader, 1, 1,
         "2", "", nullptr},
        {"LF line ends", false, [](Lines& l) { return join(l, "\n"); }, Rule::LfOnly, 1, 0, "", "5"},
        {"a CR inside a line", false, field(1, 5, "F\r1"), Rule::LoneCr, 2, 0, "", "1"},
        {"no line end after the last line", true,
         [](Lines& l) {
             // Takes off the two bytes of the last CRLF and nothing more, so the closing line
             // itself is complete and its total and count still agree.
             std::string s = join(l);
             return s.substr(0, s.size() - 2);
         },
         Rule::NoFinalLineEnd, 4, 0, ""},
        {"an empty line", false, [](Lines& l) { l.insert(l.begin() + 2, ""); return join(l); }, Rule::EmptyLine, 3, 0,
         ""},
        {"a UTF-8 mark before the header", false, [](Lines& l) { return "\xEF\xBB\xBF" + join(l); }, Rule::Utf8Bom, 1,
         1, "\xEF\xBB\xBF"},
        {"a ';' inside a name", false, field(3, 7, "Đurić; sin"), Rule::ExtraFields, 4, 0, "22", "21"},
        {"an invoice line short of a field", true,
         [](Lines& l) {
             // Cuts the line at its last ';', which drops the 0.40 of field 20. The closing line
             // still gives 0.40 for that column, yet only the field count may be reported: a line
             // that cannot be read by its fields must not set off a finding about the total as
             // well.
             l[1] = l[1].substr(0, l[1].rfind(';'));
             return join(l);
         },
         Rule::FieldCount, 2, 0, "19", "20"},
        {"an invoice line with a field too many", true, field(1, 5, "U;1"), Rule::ExtraFields, 2, 0, "21", "20"},
        {"a second header", true, [](Lines& l) { l.insert(l.end() - 1, l.front()); return join(l); },
         Rule::HeaderNotFirst, 4, 1, "1"},
        {"a line of no kind", false, [](Lines& l) { l.insert(l.begin() + 1, "4;x"); return join(l); }, Rule::LineKind, 2,
         1, "4"},
        // the characters
        {"a Windows-1250 name in a UTF-8 file", false, field(1, 7, cp("Čelik d.o.o.")), Rule::NotUtf8, 2, 7,
         "\\xc8elik d.o.o.", "Windows-1250"},
        {"bytes that are no text at all", true, field(1, 8, "Ze\x81\xFFpce"), Rule::NotUtf8, 2, 8, "Ze\\x81\\xffpce"},
        {"UTF-8 in a file of the old form", false,
         [](Lines& l) {
             // Converts the whole book first and then puts the UTF-8 bytes of one name back. Č is
             // C4 8C in UTF-8, and Windows-1250 reads these bytes as Ä and Ś, hence the "ÄŚelik"
             // in the expected value.
             std::string s = joinCp(l);
             const std::string celik = cp("Čelik");
             s.replace(s.find(celik), celik.size(), "Čelik");
             return s;
         },
         Rule::Utf8Text, 2, 7, "ÄŚelik d.o.o.", "", nullptr, kCp1250},
        {"a byte Windows-1250 does not have", true,
         [](Lines& l) {
             // Each line is converted before the field is set, because a lone \x81 is not UTF-8
             // and could not go through cp.
             for (auto& x : l) x = cp(x);
             setField(l[1], 9, "Ze\x81pce");
             return join(l);
         },
         Rule::NotCp1250, 2, 9, "Ze\\x81pce", "", nullptr, kCp1250},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = c.kuf ? kufLines() : kifLines();
        const std::string name = c.name ? c.name : c.kuf ? kKufName : kKifName;
        CheckReport r = checkBytes(dir, name, c.spoil(lines), c.encoding);
        ASSERT_TRUE(r.read) << r.readError;
        // Exactly one finding, so a case also fails when its fault sets off a second rule. The
        // message lists everything found.
        ASSERT_EQ(r.findings.size(), 1u) << toldAll(r);
        const Finding& f = r.findings[0];
        // Compares the whole sentences first, so that a failure reads as text; the single members
        // follow. Severity and book are copied from the finding itself, which means this table
        // does not test them.
        EXPECT_EQ(describe(f), describe(Finding{f.severity, c.rule, c.line, c.field, c.value, c.expected, f.book}));
        EXPECT_EQ(f.rule, c.rule);
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.field, c.field);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.expected, c.expected);
        // Just one of the two counters has gone up, whichever severity the rule has.
        EXPECT_EQ(r.errors + r.warnings, 1);
    }
}

// The portal takes 5 MB a file: 5,242,880 bytes pass, one byte more fails.
TEST(EbookCheck, AFileOfMoreThanFiveMegabytesIsRefused) {
    TempDir dir;
    for (std::uintmax_t size : {kMaxFileBytes, kMaxFileBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string header = "1;440012345678;1203;1;01;2012-04-05;10:11:12";
        // The document number is the part whose length can be chosen freely. The amount is 1.00 in
        // each line, so the total after n lines is simply n.00 and closing can write it without
        // adding up.
        auto lineOf = [](int seq, const std::string& doc) {
            return "2;1203;" + std::to_string(seq) + ";01;" + doc +
                   ";2012-03-01;2012-03-02;Dobavljač;Tuzla;420000000001;4200000000001;1.00;0.00;0.00;0.00;0.00;0.00;"
                   "0.00;0.00;0.00";
        };
        auto closing = [](int n) {
            return "3;" + std::to_string(n) + ".00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;" + std::to_string(n);
        };
        Lines l = {header};
        // The 2 added here and below is the CRLF that join puts after each line.
        std::uintmax_t bytes = header.size() + 2;
        int n = 0;
        const std::uintmax_t bare = lineOf(1, "").size() + 2; // a line and its end, without document number
        // The bytes left for three last lines and the closing line.
        auto room = [&] { return size - bytes - closing(n + 3).size() - 2; };
        // Adds ordinary lines while more is left than three lines with document numbers of 100
        // characters could fill. What remains can then be spread over three lines within the
        // limit. Holding this much back also keeps the unsigned subtraction in room from going
        // below zero.
        while (room() > 3 * (bare + 100)) {
            l.push_back(lineOf(++n, "U-1"));
            bytes += l.back().size() + 2;
        }
        // The last three lines' document numbers fill up to the size exactly.
        std::uintmax_t bareLast = 0;
        // Measured anew with the real sequence numbers, which by now have more digits than the 1
        // used for bare.
        for (int i = 1; i <= 3; ++i) bareLast += lineOf(n + i, "").size() + 2;
        const std::uintmax_t extra = room() - bareLast;
        // The third part takes what the division leaves over: 200 bytes become 66, 66 and 68.
        const std::uintmax_t part[3] = {extra / 3, extra / 3, extra - 2 * (extra / 3)};
        const int last = n + 3;
        for (std::uintmax_t d : part) {
            // A document number must have 1 to 100 characters here. Outside that range the file
            // could get a finding of its own, and the test would no longer be about the size
            // alone.
            ASSERT_GE(d, 1u);
            ASSERT_LE(d, 100u);
            l.push_back(lineOf(++n, std::string(d, 'U')));
        }
        // room reserved the closing line for n + 3 invoices, so the sum of bytes holds only if n
        // ends there.
        ASSERT_EQ(n, last);
        l.push_back(closing(n));
        const std::string s = join(l);
        // Proves the arithmetic above before the check runs; one byte off and the test would not
        // stand at the limit.
        ASSERT_EQ(s.size(), size);
        CheckReport r = checkBytes(dir, kKufName, s);
        if (size == kMaxFileBytes) {
            EXPECT_EQ(toldAll(r), "");
        } else {
            // The larger book is valid in everything but its size, so this one finding about the
            // file is all that may come. Its value is the size in bytes.
            EXPECT_EQ(toldAll(r), "Greška u file-u \"5242881\": file ima 5242881 bajtova, a portal prima najviše 5242880 "
                                  "(5 MB): podijelite period na više file-ova s brojevima datoteke 01, 02 …\n");
        }
    }
}

// What a finding shows of a value never drives the terminal: control bytes
// escaped, a long value cut with its length said; a line too long is one
// finding, and no other about the same bytes.
TEST(EbookCheck, ValuesAreShownEscapedAndCut) {
    // ESC is the byte that starts a terminal sequence. Shown as \x1b, it leaves the rest of the
    // sequence as plain text.
    EXPECT_EQ(shownValue("1\x1b[2J00.00", kUtf8), "1\\x1b[2J00.00");
    EXPECT_EQ(shownValue("a\rb\nc\x7f", kCp1250), "a\\x0db\\x0ac\\x7f");
    // The cut counts characters of the value, not of what is shown: 60 NULs become 240 characters
    // on the screen, and the number in brackets is the full 1000.
    EXPECT_EQ(shownValue(std::string(1000, '\0'), kUtf8), [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "\\x00";
        return s + "… (1000 znakova)";
    }());
    // Whatever the encoding of the file, the shown value is UTF-8.
    EXPECT_EQ(shownValue(cp("čćđšž"), kCp1250), "čćđšž");

    TempDir dir;
    Lines l = kifLines();
    // The unreadable amount replaces 117.00, so the total 558.50 can no longer be confirmed. Only
    // the amount's form is reported, with no further finding about the total, unlike an empty
    // amount, which counts as 0.
    setField(l[1], 11, "1\x1b[2J00.00");
    CheckReport amount = checkBytes(dir, kKifName, join(l));
    EXPECT_EQ(toldAll(amount), "Greška u redu 2, polje 11 \"1\\x1b[2J00.00\": iznos mora biti oblika 1234.56 ili "
                               "-1234.56: cifre bez vodećih nula i razdvajanja hiljada, tačka i dvije decimale (ili "
                               "prazno polje kad se iznos ne može navesti)\n");

    // A line of 2 MiB of NULs: one finding, and the file has its line.
    CheckReport huge = checkBytes(dir, kKifName, std::string(2 << 20, '\0'));
    // 2 << 20 is 2,097,152 bytes, twice the limit for a line. No finding about the NULs, the
    // missing header or the missing line end may join this one.
    EXPECT_EQ(toldAll(huge), "Greška u redu 1: red je duži od 1048576 znakova; njegov sadržaj se ne provjerava\n");
    EXPECT_EQ(huge.lines, 1);
    // The same line between the lines of a book: the rest is checked as ever.
    Lines around = kifLines();
    around.insert(around.begin() + 2, std::string(2 << 20, 'x'));
    CheckReport between = checkBytes(dir, kKifName, join(around));
    EXPECT_EQ(toldAll(between), "Greška u redu 3: red je duži od 1048576 znakova; njegov sadržaj se ne provjerava\n");
}

// Errors come before warnings; each kind in order of line and field.
TEST(EbookCheck, ErrorsComeFirstInOrderOfLineAndField) {
    Lines l = kifLines();
    setField(l[3], 9, "");           // warning, line 4
    setField(l[1], 10, "42");        // error, line 2 field 10
    setField(l[1], 6, "2012-13-01"); // error, line 2 field 6
    setField(l[2], 9, "");           // warning, line 3
    setField(l[4], 2, "0.00");       // error, line 5
    TempDir dir;
    CheckReport r = checkBytes(dir, kKifName, join(l));
    std::vector<std::pair<std::int64_t, int>> order;
    for (const auto& f : r.findings) order.emplace_back(f.line, f.field);
    EXPECT_EQ(order, (std::vector<std::pair<std::int64_t, int>>{{2, 6}, {2, 10}, {5, 2}, {3, 9}, {4, 9}}));
    EXPECT_EQ(r.errors, 3);
    EXPECT_EQ(r.warnings, 2);
}

// Builds the findings by hand, so the wording is tested without a file. The last member is the
// book kind and picks the words: '2' speaks of the buyer (kupac), '1' of the supplier (dobavljač).
// A record text goes in brackets after the line number, and an empty one leaves the brackets out.
TEST(EbookCheck, FindingsAreToldInBosnian) {
    struct Case {
        Finding f;
        std::string record;
        const char* text;
    };
    const Case cases[] = {
        {{Severity::Error, Rule::PartnerId, 4, 10, "123456789012", "", '2'}, "",
         "Greška u redu 4, polje 10 \"123456789012\": identifikacioni broj kupca mora imati 13 cifara (trinaest nula "
         "kod uvoza i izvoza)"},
        {{Severity::Warning, Rule::PartnerTaxMissing, 3, 10, "", "", '1'}, "Redni broj KUF-a 7",
         "Upozorenje u redu 3 (Redni broj KUF-a 7), polje 10 \"\": PDV broj dobavljača nije naveden: tačno samo za "
         "partnera koji nije obveznik PDV"},
        {{Severity::Error, Rule::Total, 9, 2, "558.51", "558.50", '2'}, "",
         "Greška u redu 9, polje 2 \"558.51\": zbir mora biti 558.50, koliko daju redovi faktura u ovoj koloni"},
        {{Severity::Error, Rule::NotUtf8, 2, 7, "\\xc8elik", "Windows-1250", '2'}, "",
         "Greška u redu 2, polje 7 \"\\xc8elik\": tekst nije UTF-8 nego izgleda kao Windows-1250, a portal prima samo "
         "UTF-8: napravite file ponovo u kodiranju UTF-8"},
        {{Severity::Error, Rule::TaxNumberVsName, 1, 2, "440012345678", "440012345679", '2'}, "",
         "Greška u redu 1, polje 2 \"440012345678\": PDV broj se ne slaže s imenom file-a, u kojem je "
         "\"440012345679\": portal odbija takav file"},
        {{Severity::Error, Rule::EmptyFile, 0, 0, "", "", 0}, "", "Greška u file-u: file nema nijednog reda"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.f, c.record), c.text);
    // The noun follows the number: one form for 1, another for 3, a third for 12. The last digit
    // alone does not decide, as 12 and 22 both end in 2 but take different forms.
    EXPECT_EQ(errorCount(1), "1 greška");
    EXPECT_EQ(errorCount(3), "3 greške");
    EXPECT_EQ(errorCount(12), "12 grešaka");
    EXPECT_EQ(errorCount(22), "22 greške");
    EXPECT_EQ(warningCount(1), "1 upozorenje");
    EXPECT_EQ(warningCount(5), "5 upozorenja");
}

TEST(EbookCheck, AFileThatCannotBeReadIsSaidSo) {
    TempDir dir;
    // The encoding is left to its default here. A file that cannot be opened sets read to false
    // and gives a readError with the file's name, not a finding.
    CheckReport missing = checkEbook(dir / kKifName);
    EXPECT_FALSE(missing.read);
    EXPECT_NE(missing.readError.find(kKifName), std::string::npos) << missing.readError;
    fs::create_directories(dir / "folder.csv");
    CheckReport folder = checkEbook(dir / "folder.csv");
    EXPECT_FALSE(folder.read);
    EXPECT_NE(folder.readError.find("folder.csv"), std::string::npos) << folder.readError;

    // An empty file can be read, so it counts as a checked file with a fault and not as a read
    // error.
    CheckReport empty = checkBytes(dir, kKifName, "");
    ASSERT_TRUE(empty.read);
    EXPECT_EQ(toldAll(empty), "Greška u file-u: file nema nijednog reda\n");
}

// A month of an office's size: the lines run through many blocks; each
// fault found where it is.
TEST(EbookCheck, ALargeFileIsCheckedLineByLine) {
    Lines l = {"1;440012345678;1203;1;01;2012-04-05;10:11:12"};
    const int n = 30000;
    std::int64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        const int seq = i < 20000 ? i : i + 1; // a gap at line 20001
        std::string line = "2;1203;" + std::to_string(seq) + ";01;U-" + std::to_string(i) + ";2012-03-0" +
                           std::to_string(1 + i % 9) + ";2012-03-10;Dobavljač " + std::to_string(i % 97) +
                           ";Tuzla;420000000001;4200000000001;" + std::to_string(i) + ".25;0.00;0.00;0.00;0.00;0.00;"
                           "0.00;0.00;0.00";
        if (i % 7001 == 0) setField(line, 11, "42"); // identification numbers of 2 digits
        l.push_back(line);
        // Summed in hundredths to stay exact. The sum reaches 45,002,250,000, more than 32 bits
        // can hold, hence the 64-bit total.
        total += i * 100 + 25;
    }
    // Adding 100 and dropping the first digit keeps the leading zero: 5 becomes 105 and then "05".
    const std::string cents = std::to_string(100 + total % 100).substr(1);
    // The count is n, the number of invoice lines, although the last sequence number is 30001
    // because of the gap.
    l.push_back("3;" + std::to_string(total / 100) + "." + cents + ";0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;" +
                std::to_string(n));
    TempDir dir;
    CheckReport r = checkBytes(dir, kKufName, join(l));
    ASSERT_TRUE(r.read);
    const char* const id = "identifikacioni broj dobavljača mora imati 13 cifara (trinaest nula kod uvoza i izvoza)";
    EXPECT_EQ(toldAll(r), std::string("Greška u redu 7002, polje 11 \"42\": ") + id + "\n" +
                              "Greška u redu 14003, polje 11 \"42\": " + id + "\n" +
                              "Greška u redu 20001, polje 3 \"20001\": redni broj mora biti 20000: redni brojevi idu 1, "
                              "2, 3 … bez praznine i ponavljanja, i nastavljaju se u sljedećem file-u istog perioda\n" +
                              "Greška u redu 21004, polje 11 \"42\": " + id + "\n" +
                              "Greška u redu 28005, polje 11 \"42\": " + id + "\n");
    EXPECT_EQ(r.lines, n + 2);
    EXPECT_EQ(r.invoiceLines, n);
}

// Runs the real command on a file in a folder of its own, which gtest makes anew for each test.
// options goes directly before the quoted name, so it must end with a space.
class CheckCommand : public ::testing::Test {
protected:
    TempDir dir;
    CliRun check(const std::string& name, const std::string& bytes, const std::string& options = "") {
        writeBytes(dir / name, bytes);
        return runCli(dir.path(), "check " + options + "'" + name + "'");
    }
};

TEST_F(CheckCommand, PrintsEveryFindingAndTellsByItsExitCode) {
    // Findings go to the standard output and the summary to the error output. A valid file thus
    // prints nothing on the first, and a script can read the findings alone.
    CliRun ok = check(kKifName, join(kifLines()));
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, "e-KIF, 5 redova, 3 reda faktura: 0 grešaka, 0 upozorenja\n");

    Lines l = kufLines();
    setField(l[1], 11, "42");
    setField(l[2], 10, "");
    setField(l[3], 3, "1287.01");
    CliRun bad = check(kKufName, join(l));
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out,
              "Greška u redu 2, polje 11 \"42\": identifikacioni broj dobavljača mora imati 13 cifara (trinaest nula "
              "kod uvoza i izvoza)\n"
              "Greška u redu 4, polje 3 \"1287.01\": zbir mora biti 1287.00, koliko daju redovi faktura u ovoj koloni\n"
              "Upozorenje u redu 3, polje 10 \"\": PDV broj dobavljača nije naveden: tačno samo za partnera koji nije "
              "obveznik PDV\n");
    EXPECT_EQ(bad.err, "e-KUF, 4 reda, 2 reda faktura: 2 greške, 1 upozorenje\n");

    // Warnings alone leave the exit code 0.
    Lines w = kifLines();
    setField(w[1], 9, "");
    CliRun warned = check(kKifName, join(w));
    EXPECT_EQ(warned.code, 0);
    EXPECT_EQ(warned.out, "Upozorenje u redu 2, polje 9 \"\": PDV broj kupca nije naveden: tačno samo za partnera koji "
                          "nije obveznik PDV\n");
}

// A file of the old form: an error by default, right with --encoding windows-1250.
TEST_F(CheckCommand, TheOldFormIsCheckedByItsOwnRulesWhenAskedFor) {
    // The same bytes serve the whole test; only the option changes, so a different result can come
    // from nothing else.
    const std::string old = joinCp(kifLines());
    CliRun utf8 = check(kKifName, old);
    EXPECT_EQ(utf8.code, 1);
    EXPECT_NE(utf8.out.find("izgleda kao Windows-1250, a portal prima samo UTF-8"), std::string::npos) << utf8.out;
    // The encoding's name is taken in small letters and with a capital W alike.
    for (const char* e : {"windows-1250", "Windows-1250"}) {
        CliRun asked = check(kKifName, old, std::string("--encoding ") + e + " ");
        EXPECT_EQ(asked.code, 0) << asked.out << asked.err;
        EXPECT_EQ(asked.out, "");
    }
    CliRun utf8Asked = check(kKifName, join(kifLines()), "--encoding utf-8 ");
    EXPECT_EQ(utf8Asked.code, 0) << utf8Asked.out;
    // An unknown encoding is a bad argument and ends with 2, apart from the 1 of a file with
    // errors.
    CliRun bad = check(kKifName, old, "--encoding latin2 ");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("must be utf-8 or windows-1250"), std::string::npos) << bad.err;
}

// A file that cannot be read fails the check (1); bad arguments are 2, as
// in every command.
TEST_F(CheckCommand, AFileThatCannotBeReadFailsAndBadArgumentsAre2) {
    // says is a part of the message on the error output. The standard output must stay empty,
    // since nothing was checked.
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    // A folder with the ending of a file: its name looks right, so the command has to notice what
    // it is and say so.
    fs::create_directories(dir / "mapa.csv");
    const Case cases[] = {
        {"check nema.csv", 1, "nema.csv se ne može"},
        {"check mapa.csv", 1, "mapa.csv je folder"},
        {"check", 2, "no file named"},
        {"check a.csv b.csv", 2, "one file, and nothing else"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = runCli(dir.path(), c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace tolvera::test
