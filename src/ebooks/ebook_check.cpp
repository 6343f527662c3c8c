#include "ebooks/ebook_check.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include "base/text.h"
#include "ebooks/ebook_check_range.h"

namespace fs = std::filesystem;

namespace tolvera::ebooks {

namespace {

using namespace check;

constexpr EbookFormat kKif{'2', "e-KIF", 21, 0, 7, 8, 9, 10, 11, 11, 13};
constexpr EbookFormat kKuf{'1', "e-KUF", 20, 7, 8, 9, 10, 11, 12, 9, 11};

// Each part reads its lines in blocks of this size; a line longer than
// kMaxLine is no line of an e-book (the writers' lines hold at most 5000
// characters). kPad is room after the data for the line splitter.
constexpr std::size_t kBlock = 256 << 10;
constexpr std::size_t kMaxLine = 1 << 20;
constexpr std::size_t kPad = 64;
// The book and period are settled from the lines in the first kHead bytes.
constexpr std::size_t kHead = 64 << 10;
// A file is checked in parts of at least kPartSize bytes, side by side.
constexpr std::uintmax_t kPartSize = 2 << 20;
constexpr unsigned kMaxParts = 8;

std::string systemError(int e) {
    const std::error_code ec(e, std::generic_category());
    return ec.message() + " (" + std::to_string(ec.value()) + ")";
}

std::string fileNameText(const fs::path& p) {
    auto s = p.filename().u8string();
    return std::string(s.begin(), s.end());
}

// A part's bytes: each block is read to a page boundary (the system copies
// to an aligned place several times faster), and the line begun in the
// block before is moved right in front of it.
class Buffer {
public:
    Buffer() { make(64 << 10); }
    char* area() { return area_; }
    // Moves the n bytes at s (inside this buffer) in front of the area.
    void keep(const char* s, std::size_t n) {
        if (n > room_) {
            Buffer bigger;
            bigger.make(2 * n);
            std::memcpy(bigger.area_ - n, s, n);
            *this = std::move(bigger);
            return;
        }
        std::memmove(area_ - n, s, n);
    }

private:
    static constexpr std::size_t kAlign = 4096;
    std::vector<char> store_;
    char* area_ = nullptr;
    std::size_t room_ = 0;
    void make(std::size_t room) {
        store_.assign(room + kAlign + kBlock + kPad, '\0');
        const auto at = reinterpret_cast<std::uintptr_t>(store_.data()) + room;
        area_ = store_.data() + room + (kAlign - at % kAlign) % kAlign;
        room_ = static_cast<std::size_t>(area_ - store_.data());
    }
};

// The lines that start in [from, to) of the file.
RangeResult checkPart(const fs::path& file, std::uintmax_t from, std::uintmax_t to, const Context& c,
                      std::size_t keep) {
    RangeChecker rc(c, from == 0, keep);
    std::ifstream in(file, std::ios::binary);
    RangeResult failed;
    if (!in) {
        failed.readError = "File " + fileNameText(file) + " se ne može otvoriti. Greška: " + systemError(errno) + ".";
        return failed;
    }
    // The line that runs into `from` belongs to the part before.
    bool skipping = from > 0;
    std::uintmax_t base = skipping ? from - 1 : 0; // the file offset of buf[0]
    if (skipping) in.seekg(static_cast<std::streamoff>(base));
    Buffer buf;
    std::size_t have = 0; // bytes of a line begun in the block before, in front of the area
    for (;;) {
        in.read(buf.area(), static_cast<std::streamsize>(kBlock));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (in.bad()) {
            failed.readError = "File " + fileNameText(file) + " se ne može čitati do kraja.";
            return failed;
        }
        const char* const first = buf.area() - have;
        const char* s = first;
        const char* end = buf.area() + got;
        auto offset = [&](const char* q) { return base + static_cast<std::uintmax_t>(q - first); };
        while (const char* nl = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)))) {
            if (skipping) skipping = false;
            else if (offset(s) >= to) return rc.finish();
            else rc.line(s, static_cast<std::size_t>(nl - s), true);
            s = nl + 1;
        }
        if (!skipping && offset(s) >= to) return rc.finish();
        have = static_cast<std::size_t>(end - s);
        if (!skipping && have > kMaxLine) {
            rc.tooLong(kMaxLine);
            skipping = true;
        }
        if (skipping) {
            base = offset(end);
            have = 0;
        } else {
            base = offset(s);
            buf.keep(s, have);
        }
        if (got < kBlock) break;
    }
    if (have > 0) rc.line(buf.area() - have, have, false);
    return rc.finish();
}

// The book and the period from the first line with content (and, when
// neither it nor the name tells the book, the first invoice line).
std::optional<std::string> settleFromHead(const fs::path& file, Context& c) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "File " + fileNameText(file) + " se ne može otvoriti. Greška: " + systemError(errno) + ".";
    std::string head(kHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.bad()) return "File " + fileNameText(file) + " se ne može čitati.";
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::string_view rest = head;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    bool settled = false;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (!settled) {
            settle(c, line);
            settled = true;
        }
        if (c.book) break;
        if (line.starts_with("2;")) {
            settleFromInvoiceLine(c, line);
            break;
        }
    }
    if (!settled) settle(c, {});
    return std::nullopt;
}

class Merge {
public:
    Merge(const Context& c, CheckReport& r) : c_(c), r_(r) {}

    void add(Rule rule, std::int64_t line, int field, std::string utf8, std::string expected = {}) {
        const Severity s = severityOf(rule);
        ++(s == Severity::Error ? r_.errors : r_.warnings);
        r_.findings.push_back(Finding{s, rule, line, field, std::move(utf8), std::move(expected), c_.book ? c_.book->kind : '\0'});
    }

    void part(RangeResult& p) {
        for (auto& f : p.findings) {
            if (f.line > 0) f.line += offset_;
            r_.findings.push_back(std::move(f));
        }
        r_.errors += p.errors;
        r_.warnings += p.warnings;
        firstContent(p);
        places(p);
        sequence(p);
        if (!c_.book && !invoiceSeen_ && p.firstInvoice) add(Rule::UnknownBook, offset_ + p.firstInvoice, 0, "");
        invoiceSeen_ = invoiceSeen_ || p.firstInvoice;
        for (int a = 0; a < kMaxAmounts; ++a) {
            sums_[a] += p.sums[a];
            unknown_[a] = unknown_[a] || p.sumUnknown[a];
        }
        invoices_ += p.invoiceLines;
        if (p.lfOnly && !lfOnly_) lfOnlyLine_ = offset_ + p.lfOnlyLine;
        lfOnly_ += p.lfOnly;
        if (p.loneCr && !loneCr_) loneCrLine_ = offset_ + p.loneCrLine;
        loneCr_ += p.loneCr;
        offset_ += p.lines;
    }

    void finish() {
        if (lfOnly_) add(Rule::LfOnly, lfOnlyLine_, 0, "", std::to_string(lfOnly_));
        if (loneCr_) add(Rule::LoneCr, loneCrLine_, 0, "", std::to_string(loneCr_));
        if (!firstContent_) add(Rule::EmptyFile, 0, 0, "");
        if (pending_) {
            std::vector<Finding> closing;
            checkClosing(c_, pendingText_, pendingLine_, sums_, unknown_, invoices_, closing);
            for (auto& f : closing) {
                ++(f.severity == Severity::Error ? r_.errors : r_.warnings);
                r_.findings.push_back(std::move(f));
            }
        } else if (lastKind_) {
            add(Rule::LastNotClosing, lastLine_, 1, std::string(1, lastKind_));
        }
        auto& f = r_.findings;
        std::stable_sort(f.begin(), f.end(), [](const Finding& a, const Finding& b) {
            if (a.severity != b.severity) return a.severity < b.severity;
            if (a.line != b.line) return a.line < b.line;
            if (a.field != b.field) return a.field < b.field;
            return a.rule < b.rule;
        });
        if (f.size() > kMaxKept) f.resize(kMaxKept);
        r_.read = true;
        r_.book = c_.book;
        r_.lines = offset_;
        r_.invoiceLines = invoices_;
    }

private:
    const Context& c_;
    CheckReport& r_;
    std::int64_t offset_ = 0, firstContent_ = 0, invoices_ = 0, expected_ = 1;
    bool invoiceSeen_ = false;
    Cents sums_[kMaxAmounts] = {};
    bool unknown_[kMaxAmounts] = {};
    std::int64_t lfOnly_ = 0, lfOnlyLine_ = 0, loneCr_ = 0, loneCrLine_ = 0;
    char lastKind_ = 0;
    std::int64_t lastLine_ = 0;
    bool pending_ = false;
    std::int64_t pendingLine_ = 0;
    std::string pendingText_;

    // The first line with content must be the header.
    void firstContent(RangeResult& p) {
        if (firstContent_ || !p.firstContent) return;
        firstContent_ = offset_ + p.firstContent;
        const Marker* m = !p.markers.empty() && p.markers.front().line == p.firstContent ? &p.markers.front() : nullptr;
        if (m && m->kind == '1') {
            for (auto& f : p.headerFindings) {
                f.line += offset_;
                ++(f.severity == Severity::Error ? r_.errors : r_.warnings);
                r_.findings.push_back(std::move(f));
            }
            return;
        }
        const std::string kind = !m ? "2" : m->kind ? std::string(1, m->kind) : toUtf8(m->text);
        add(Rule::FirstNotHeader, firstContent_, 1, kind);
    }

    // A line of the book (header, invoice or closing line) after a closing
    // line makes that one not the last.
    void bookLine(char kind, std::int64_t line) {
        if (pending_) {
            add(Rule::ClosingNotLast, pendingLine_, 1, "3");
            pending_ = false;
        }
        lastKind_ = kind;
        lastLine_ = line;
    }

    void places(RangeResult& p) {
        std::int64_t before = 0;
        for (auto& m : p.markers) {
            // The invoice line before a marker is never the last line.
            if (m.invoicesBefore > before) bookLine('2', 0);
            before = m.invoicesBefore;
            const std::int64_t line = offset_ + m.line;
            if (m.kind == 0) {
                if (line != firstContent_) add(Rule::LineKind, line, 1, toUtf8(m.text));
                continue;
            }
            bookLine(m.kind, line);
            if (m.kind == '1' && line != firstContent_) add(Rule::HeaderNotFirst, line, 1, "1");
            if (m.kind == '3') {
                pending_ = true;
                pendingLine_ = line;
                pendingText_ = std::move(m.text);
            }
        }
        if (p.invoiceLines > before) bookLine('2', offset_ + p.lastInvoice);
    }

    // Sequence numbers run 1, 2, 3 ... across the parts.
    void sequence(const RangeResult& p) {
        if (!p.sequenceSeen) {
            expected_ += p.sequenceBefore;
            return;
        }
        const std::int64_t expected = expected_ + p.sequenceBefore;
        if (p.sequenceValue != expected)
            add(Rule::Sequence, offset_ + p.sequenceLine, 3, p.sequenceText, std::to_string(expected));
        expected_ = p.sequenceNext;
    }
};

} // namespace

const EbookFormat& kifFormat() { return kKif; }
const EbookFormat& kufFormat() { return kKuf; }
const EbookFormat* formatOf(char kind) { return kind == '2' ? &kKif : kind == '1' ? &kKuf : nullptr; }

CheckReport checkEbook(const fs::path& file, unsigned parts) {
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
    Context c;
    const std::string name = fileNameText(file);
    c.name = parseName(name);
    if (auto error = settleFromHead(file, c)) {
        report.readError = *error;
        return report;
    }
    if (parts == 0) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        parts = static_cast<unsigned>(std::clamp<std::uintmax_t>(size / kPartSize, 1, std::min(cores, kMaxParts)));
    }
    const std::size_t keep = kMaxKept / parts + 1;
    std::vector<RangeResult> results(parts);
    auto run = [&](unsigned k) { results[k] = checkPart(file, size * k / parts, size * (k + 1) / parts, c, keep); };
    std::vector<std::thread> threads;
    for (unsigned k = 1; k < parts; ++k) {
        try {
            threads.emplace_back(run, k);
        } catch (const std::system_error&) {
            run(k); // no thread to be had: this one does it
        }
    }
    run(0);
    for (auto& t : threads) t.join();

    for (const auto& p : results)
        if (!p.readError.empty()) {
            report.readError = p.readError;
            return report;
        }
    Merge m(c, report);
    if (!c.name.ok) m.add(Rule::FileName, 0, 0, name);
    for (auto& p : results) m.part(p);
    m.finish();
    return report;
}

} // namespace tolvera::ebooks
