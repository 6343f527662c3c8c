#include "ebooks/ebook_check.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "base/text.h"
#include "ebooks/ebook_check_fields.h"

namespace fs = std::filesystem;

namespace tolvera::ebooks {

namespace {

using namespace check;

constexpr EbookFormat kKif{'2', "e-KIF", 21, 0, 7, 8, 9, 10, 11, 11, 13};
constexpr EbookFormat kKuf{'1', "e-KUF", 20, 7, 8, 9, 10, 11, 12, 9, 11};

bool undefinedCp1250(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the valid UTF-8 character at s[i], or 0: no overlong form,
// no surrogate, nothing past U+10FFFF.
std::size_t utf8Char(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    const std::size_t left = s.size() - i;
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && continuation(b(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !continuation(b(1)) || !continuation(b(2))) return 0;
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0)) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !continuation(b(1)) || !continuation(b(2)) || !continuation(b(3))) return 0;
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90)) return 0;
        return 4;
    }
    return 0;
}

// The UTF-8 form of a letter of the Latin alphabets of Europe (U+00C0 to
// U+017F: all the Bosnian letters) or of a typographic quote, dash or the
// euro sign, at p. Read as Windows-1250 these are pairs like "Ä" before "Ť"
// that its own texts do not hold.
bool utf8At(std::string_view s, std::size_t i) {
    const std::size_t n = utf8Char(s, i);
    const auto c = static_cast<unsigned char>(s[i]);
    if (n == 2) return c >= 0xC3 && c <= 0xC5;
    return n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) <= 0x82;
}

std::string hexByte(unsigned char c) {
    static const char* const kHex = "0123456789abcdef";
    return std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
}

std::string systemError(int e) {
    const std::error_code ec(e, std::generic_category());
    return ec.message() + " (" + std::to_string(ec.value()) + ")";
}

std::string fileNameText(const fs::path& p) {
    auto s = p.filename().u8string();
    return std::string(s.begin(), s.end());
}

// What the name says: <PDV number>_<YYMM>_<kind>_<NN>.csv.
struct NameParts {
    bool ok = false;
    std::string tax, period, kind, number;
};

NameParts parseName(const std::string& name) {
    NameParts r;
    if (name.size() < 4) return r;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".csv") return r;
    const std::string stem = name.substr(0, name.size() - 4);
    if (stem.size() < 10) return r;
    const std::string tail = stem.substr(stem.size() - 10); // "_YYMM_K_NN"
    if (tail[0] != '_' || tail[5] != '_' || tail[7] != '_') return r;
    r.tax = stem.substr(0, stem.size() - 10);
    r.period = tail.substr(1, 4);
    r.kind = tail.substr(6, 1);
    r.number = tail.substr(8, 2);
    r.ok = isDigits(r.period, 4) && (r.kind == "1" || r.kind == "2") && isDigits(r.number, 2);
    return r;
}

Severity severityOf(Rule r) {
    switch (r) {
    case Rule::NoFinalLineEnd:
    case Rule::PartnerTaxMissing:
    case Rule::PartnerIdMissing:
        return Severity::Warning;
    default:
        return Severity::Error;
    }
}

// The check of one file, line by line in file order.
class Checker {
public:
    Checker(EbookEncoding encoding, NameParts name, CheckReport& r) : enc_(encoding), name_(std::move(name)), r_(r) {
        if (name_.ok) {
            book_ = formatOf(name_.kind[0]);
            period_ = name_.period;
            fileNumber_ = name_.number;
        }
    }

    // One line without its '\n'; `lf` tells whether one ended it.
    void line(std::string_view s, bool lf) {
        ++lineNo_;
        const bool crlf = !s.empty() && s.back() == '\r';
        if (crlf) s.remove_suffix(1);
        if (lf && !crlf && lfOnly_++ == 0) lfOnlyLine_ = lineNo_;
        if (!lf) add(Rule::NoFinalLineEnd, 0, {});
        if (lineNo_ == 1 && s.starts_with("\xEF\xBB\xBF")) {
            add(Rule::Utf8Bom, 1, s.substr(0, 3));
            s.remove_prefix(3);
        }
        if (s.empty()) {
            add(Rule::EmptyLine, 0, {});
            return;
        }
        content_ = true;
        split(s);
        if (cr_ && loneCr_++ == 0) loneCrLine_ = lineNo_;
        encoding(s);
        const std::string_view kind = f_[0];
        const bool first = firstContent_ == 0;
        if (first) firstContent_ = lineNo_;
        if (kind == "1") {
            bookLine('1');
            if (first) header();
            else add(Rule::HeaderNotFirst, 1, kind);
        } else if (first) {
            add(Rule::FirstNotHeader, 1, kind);
        }
        if (kind == "2") {
            bookLine('2');
            invoice();
        } else if (kind == "3") {
            bookLine('3');
            pending_ = std::string(s);
            pendingLine_ = lineNo_;
        } else if (kind != "1" && !first) {
            add(Rule::LineKind, 1, kind);
        }
    }

    // A line longer than kMaxLine, left out: it is reported and nothing else.
    void tooLong() {
        ++lineNo_;
        content_ = true; // the file has a line, though one too long to read
        add(Rule::LineTooLong, 0, {}, std::to_string(kMaxLine));
    }

    void finish(std::uintmax_t size) {
        if (size > kMaxFileBytes) addAt(Rule::FileTooLarge, 0, 0, std::to_string(size), std::to_string(kMaxFileBytes));
        if (lfOnly_) addAt(Rule::LfOnly, lfOnlyLine_, 0, "", std::to_string(lfOnly_));
        if (loneCr_) addAt(Rule::LoneCr, loneCrLine_, 0, "", std::to_string(loneCr_));
        if (!content_) addAt(Rule::EmptyFile, 0, 0, "");
        if (!pending_.empty()) closing();
        else if (lastKind_) addAt(Rule::LastNotClosing, lastLine_, 1, std::string(1, lastKind_));
        auto& f = r_.findings;
        std::stable_sort(f.begin(), f.end(), [](const Finding& a, const Finding& b) {
            if (a.severity != b.severity) return a.severity < b.severity;
            if (a.line != b.line) return a.line < b.line;
            if (a.field != b.field) return a.field < b.field;
            return a.rule < b.rule;
        });
        r_.read = true;
        r_.book = book_;
        r_.lines = lineNo_;
        r_.invoiceLines = invoices_;
    }

private:
    const EbookEncoding enc_;
    const NameParts name_;
    CheckReport& r_;
    const EbookFormat* book_ = nullptr;
    std::string period_, fileNumber_; // what every line must agree with: the header's, else the name's
    std::vector<std::string_view> f_; // the fields of the line at hand
    bool high_ = false, cr_ = false;  // it has a byte from 0x80 up, a CR
    Cents amounts_[32] = {};          // its amounts' values, by field, as byTable found them
    std::int64_t lineNo_ = 0, firstContent_ = 0, invoices_ = 0;
    bool content_ = false, unknownBookSaid_ = false;
    std::int64_t lfOnly_ = 0, lfOnlyLine_ = 0, loneCr_ = 0, loneCrLine_ = 0;
    char lastKind_ = 0;
    std::int64_t lastLine_ = 0;
    std::string pending_; // the last closing line, checked when it stays the last line
    std::int64_t pendingLine_ = 0;
    std::optional<std::int64_t> nextSequence_;
    bool sequenceSeen_ = false;
    Cents sums_[11] = {};
    bool sumUnknown_[11] = {};

    void addAt(Rule rule, std::int64_t line, int field, std::string value, std::string expected = {}) {
        const Severity s = severityOf(rule);
        ++(s == Severity::Error ? r_.errors : r_.warnings);
        if (r_.findings.size() < kMaxKept)
            r_.findings.push_back(
                Finding{s, rule, line, field, std::move(value), std::move(expected), book_ ? book_->kind : '\0'});
    }
    void add(Rule rule, int field, std::string_view bytes, std::string expected = {}) {
        addAt(rule, lineNo_, field, shownValue(bytes, enc_), std::move(expected));
    }
    void addField(Rule rule, int k, std::string expected = {}) { add(rule, k, f_[k - 1], std::move(expected)); }

    // The fields at ';', and whether the line has a byte from 0x80 up or a CR.
    void split(std::string_view s) {
        f_.clear();
        const char* p = s.data();
        const char* const end = p + s.size();
        for (;;) {
            const char* q = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(end - p)));
            if (!q) break;
            f_.emplace_back(p, static_cast<std::size_t>(q - p));
            p = q + 1;
        }
        f_.emplace_back(p, static_cast<std::size_t>(end - p));
        cr_ = s.find('\r') != std::string_view::npos;
    }

    // Whether the line has a byte from 0x80 up (high_), and whether it is
    // all UTF-8 (';' is a character of its own, so each field is then).
    bool scanText(std::string_view s) {
        high_ = false;
        for (std::size_t i = 0; i < s.size();) {
            if (const std::size_t run = asciiRun(s.substr(i))) {
                i += run;
                continue;
            }
            high_ = true;
            if (enc_ == EbookEncoding::Windows1250) return false;
            const std::size_t n = utf8Char(s, i);
            if (n == 0) return false;
            i += n;
        }
        return true;
    }

    // One finding per field whose bytes are not text of the file's character set.
    void encoding(std::string_view line) {
        if (scanText(line) || !high_) return;
        for (std::size_t k = 0; k < f_.size(); ++k) {
            const std::string_view v = f_[k];
            unsigned char any = 0;
            for (char c : v) any |= static_cast<unsigned char>(c);
            if (!(any & 0x80)) continue;
            if (enc_ == EbookEncoding::Utf8) {
                bool valid = true, cp1250 = true;
                for (std::size_t i = 0; i < v.size();) {
                    const std::size_t n = utf8Char(v, i);
                    if (n == 0) {
                        valid = false;
                        if (undefinedCp1250(static_cast<unsigned char>(v[i]))) cp1250 = false;
                        i += 1;
                    } else {
                        i += n;
                    }
                }
                if (!valid) addField(Rule::NotUtf8, static_cast<int>(k + 1), cp1250 ? "Windows-1250" : "");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                const auto c = static_cast<unsigned char>(v[i]);
                if (c < 0x80) continue;
                if (undefinedCp1250(c)) {
                    addField(Rule::NotCp1250, static_cast<int>(k + 1));
                    break;
                }
                if (utf8At(v, i)) {
                    addField(Rule::Utf8Text, static_cast<int>(k + 1));
                    break;
                }
            }
        }
    }

    // The characters of a field: code points in UTF-8, bytes in Windows-1250.
    std::size_t chars(std::string_view v) const {
        if (enc_ == EbookEncoding::Windows1250 || !high_) return v.size();
        std::size_t n = 0;
        for (char c : v) n += !continuation(static_cast<unsigned char>(c));
        return n;
    }

    // The fields of the line by the table; `from` is the first field checked.
    // An amount of the form leaves its value in amounts_[k]; one that is not
    // leaves `bad` there.
    static constexpr Cents bad = static_cast<Cents>(1) << 120;
    void byTable(std::span<const FieldRule> rules, int from = 1) {
        for (int k = from; k <= static_cast<int>(rules.size()); ++k) {
            Cents* amount = k < 32 ? &amounts_[k] : nullptr;
            if (amount) *amount = bad;
            // A field no longer in bytes than its width is no wider in characters.
            const std::string_view v = f_[k - 1];
            const int width = rules[k - 1].width;
            const bool wide = width > 0 && v.size() > static_cast<std::size_t>(width);
            if (auto fault = fieldFault(rules[k - 1], v, wide ? chars(v) : v.size(), amount))
                addField(fault->rule, k, fault->width ? std::to_string(fault->width) : std::string());
        }
    }

    // A line of the book after a closing line makes that one not the last.
    void bookLine(char kind) {
        if (!pending_.empty()) {
            addAt(Rule::ClosingNotLast, pendingLine_, 1, "3");
            pending_.clear();
        }
        lastKind_ = kind;
        lastLine_ = lineNo_;
    }

    bool fieldCount(int expected) {
        const int n = static_cast<int>(f_.size());
        if (n == expected) return true;
        add(Rule::FieldCount, 0, std::to_string(n), std::to_string(expected));
        return false;
    }

    void header() {
        const int n = static_cast<int>(f_.size());
        if (n != kHeaderFields) add(Rule::FieldCount, 0, std::to_string(n), std::to_string(kHeaderFields));
        const auto rules = headerRules().first(static_cast<std::size_t>(std::min(n, kHeaderFields)));
        byTable(rules, 2);
        auto field = [&](int k) { return k <= n ? f_[k - 1] : std::string_view{}; };
        // The header against the name: the portal refuses a file whose name says otherwise.
        if (n >= 2 && name_.ok && field(2) != name_.tax) addField(Rule::TaxNumberVsName, 2, shownValue(name_.tax, enc_));
        if (periodForm(field(3))) {
            if (name_.ok && field(3) != name_.period) addField(Rule::PeriodVsName, 3, name_.period);
            period_ = std::string(field(3));
        }
        if (field(4) == "1" || field(4) == "2") {
            if (name_.ok && field(4) != name_.kind) addField(Rule::BookKindVsName, 4, name_.kind);
            book_ = formatOf(field(4)[0]);
        }
        if (isDigits(field(5), 2)) {
            if (name_.ok && field(5) != name_.number) addField(Rule::FileNumberVsName, 5, name_.number);
            fileNumber_ = std::string(field(5));
        }
    }

    void invoice() {
        ++invoices_;
        const int n = static_cast<int>(f_.size());
        if (!book_ && (n == kKif.invoiceFields || n == kKuf.invoiceFields))
            book_ = n == kKif.invoiceFields ? &kKif : &kKuf; // neither header nor name told
        if (!book_) {
            if (!unknownBookSaid_) add(Rule::UnknownBook, 0, {});
            unknownBookSaid_ = true;
            std::fill(std::begin(sumUnknown_), std::end(sumUnknown_), true);
            return;
        }
        const EbookFormat& b = *book_;
        if (n < b.invoiceFields) {
            add(Rule::FieldCount, 0, std::to_string(n), std::to_string(b.invoiceFields));
            std::fill(sumUnknown_, sumUnknown_ + b.amounts, true);
            sequence(false, 0);
            return;
        }
        std::int64_t seq = 0;
        const bool valid = plainNumber(f_[2], seq);
        sequence(valid, seq);
        if (n > b.invoiceFields) {
            add(Rule::ExtraFields, 0, std::to_string(n), std::to_string(b.invoiceFields));
            // The amounts counted from the end: a ';' inside a text shifts
            // only the fields before them.
            for (int a = 0; a < b.amounts; ++a) {
                const std::string_view v = f_[static_cast<std::size_t>(n - b.amounts + a)];
                Cents cents;
                if (v.size() <= 25 && amountValue(v, cents)) sums_[a] += cents;
                else sumUnknown_[a] = true;
            }
            return;
        }
        byTable(invoiceRules(b), 2);
        betweenFields();
        for (int a = 0; a < b.amounts; ++a) {
            const Cents cents = amounts_[b.firstAmount + a];
            if (cents == bad) sumUnknown_[a] = true;
            else sums_[a] += cents;
        }
    }

    void betweenFields() {
        if (!period_.empty() && f_[1] != period_) addField(Rule::LinePeriod, 2, period_);
        const bool customs = f_[3] == "04";
        if (customs && f_[kDocumentNumber - 1].empty()) addField(Rule::CustomsNumber, kDocumentNumber);
        if (f_[kDocumentDate - 1].empty())
            addField(customs ? Rule::CustomsDate : Rule::DocumentDateMissing, kDocumentDate);
    }

    // Sequence numbers run on by one; the first of file 01 (or 00) is 1, the
    // first of a later file goes on from the file before.
    void sequence(bool valid, std::int64_t value) {
        if (!valid) {
            if (nextSequence_) ++*nextSequence_;
            sequenceSeen_ = true;
            return;
        }
        if (!sequenceSeen_) {
            const bool firstFile = fileNumber_.empty() || fileNumber_ == "00" || fileNumber_ == "01";
            if (firstFile && value != 1) addField(Rule::Sequence, 3, "1");
            else if (value < 1) addField(Rule::Sequence, 3, "1 ili veći");
        } else if (nextSequence_ && value != *nextSequence_) {
            addField(Rule::Sequence, 3, std::to_string(*nextSequence_));
        }
        sequenceSeen_ = true;
        nextSequence_ = value + 1;
    }

    // The closing line, when it is the last line of the book: each total
    // against the column it sums (an empty amount counts 0), the count
    // against the invoice lines.
    void closing() {
        const std::int64_t at = lineNo_;
        lineNo_ = pendingLine_;
        split(pending_);
        const EbookFormat* b = book_;
        const int n = static_cast<int>(f_.size());
        if (!b && (n == kKif.closingFields || n == kKuf.closingFields)) b = n == kKif.closingFields ? &kKif : &kKuf;
        if (b && fieldCount(b->closingFields)) {
            byTable(closingRules(*b), 2);
            for (int a = 0; a < b->amounts; ++a) {
                const Cents cents = amounts_[2 + a];
                if (cents != bad && !sumUnknown_[a] && cents != sums_[a])
                    addField(Rule::Total, 2 + a, centsText(sums_[a]));
            }
            std::int64_t count;
            if (plainNumber(f_.back(), count) && count != invoices_)
                addField(Rule::Count, n, std::to_string(invoices_));
        }
        lineNo_ = at;
    }
};

} // namespace

const EbookFormat& kifFormat() { return kKif; }
const EbookFormat& kufFormat() { return kKuf; }
const EbookFormat* formatOf(char kind) { return kind == '2' ? &kKif : kind == '1' ? &kKuf : nullptr; }

bool isDigits(std::string_view s, std::size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

TextFault textFault(std::string_view cp1250) {
    for (std::size_t i = asciiRun(cp1250); i < cp1250.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1250[i]);
        if (c < 0x80) continue;
        if (undefinedCp1250(c)) return TextFault::NotCp1250;
        if (utf8At(cp1250, i)) return TextFault::Utf8;
    }
    return TextFault::None;
}

std::string shownValue(std::string_view bytes, EbookEncoding encoding) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t n = 1;
        std::string piece;
        if (control(c)) {
            piece = hexByte(c);
        } else if (c < 0x80) {
            piece = std::string(1, static_cast<char>(c));
        } else if (encoding == EbookEncoding::Utf8) {
            n = utf8Char(bytes, i);
            if (n == 0) n = 1, piece = hexByte(c);
            else piece = std::string(bytes.substr(i, n));
        } else {
            piece = undefinedCp1250(c) ? hexByte(c) : toUtf8(bytes.substr(i, 1));
        }
        if (chars < kShownChars) out += piece;
        ++chars;
        i += n;
    }
    if (chars > kShownChars) out += "… (" + std::to_string(chars) + " znakova)";
    return out;
}

CheckReport checkEbook(const fs::path& file, EbookEncoding encoding) {
    CheckReport report;
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        report.readError = "File " + fileNameText(file) + " je folder.";
        return report;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        report.readError = "File " + fileNameText(file) + " se ne može čitati. Greška: " + ec.message() + ".";
        return report;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report.readError = "File " + fileNameText(file) + " se ne može otvoriti. Greška: " + systemError(errno) + ".";
        return report;
    }
    const std::string name = fileNameText(file);
    NameParts parts = parseName(name);
    Checker c(encoding, parts, report);
    if (!parts.ok) {
        ++report.errors;
        report.findings.push_back(Finding{Severity::Error, Rule::FileName, 0, 0, shownValue(name, EbookEncoding::Utf8), {}, 0});
    }

    // Lines one after another; a line longer than any e-book line is
    // reported once and its bytes are skipped up to its end.
    std::vector<char> block(1 << 16);
    std::string line; // a line begun in an earlier block
    bool skipping = false;
    for (;;) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (in.bad()) {
            report = CheckReport{};
            report.readError = "File " + fileNameText(file) + " se ne može čitati do kraja.";
            return report;
        }
        const char* p = block.data();
        const char* const end = p + got;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = nl ? nl : end;
            const auto n = static_cast<std::size_t>(stop - p);
            if (nl && !skipping && line.empty() && n <= kMaxLine) {
                c.line(std::string_view(p, n), true);
            } else if (!skipping) {
                if (line.size() + n > kMaxLine) {
                    c.tooLong();
                    skipping = true;
                    line.clear();
                } else {
                    line.append(p, n);
                    if (nl) c.line(line, true), line.clear();
                }
            }
            if (!nl) break;
            skipping = false;
            p = nl + 1;
        }
        if (got < block.size()) break;
    }
    if (!line.empty()) c.line(line, false);
    c.finish(size);
    return report;
}

} // namespace tolvera::ebooks
