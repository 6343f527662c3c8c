/*
 * Carries a run from the selection to the finished submission files. startRun fills a RunStart,
 * from which headerLine and submissionPath build headers and names; BookFiles and the sink keep
 * hold of it, so it must outlive them. BookFiles decides where one file ends and the next begins
 * and hands its lines to a LineSink, of which EbookFileSink passes them on to the work file. The
 * order is begin, add for the invoice lines, then finish, which leads to publishing. Partners
 * supplies the partner columns.
 */
#include "ebooks/ebook_run.h"

#include "base/text.h"
#include "dictionary/error_manager.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_warnings.h"

namespace tolvera {

const char* const kEbookDone = "Posao je korektno obavljen - kreiran je file";

} // namespace tolvera

namespace tolvera::ebooks {

namespace {

// The tax number becomes part of a file name; a character that would lead
// the name out of the e-book folder or that no file system takes is refused.
bool usableInFileName(std::string_view s) {
    // The bytes are Windows-1250, so letters such as "č" lie above 0x7F; as plain char, where that
    // is signed, they would be negative and refused by the test against 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            return false;
    return true;
}

} // namespace

namespace {
std::string partnerUnread(std::int32_t code) {
    return "Čitanje partnera " + std::to_string(code) + " iz PKOMIT je prekinuto greškom, pa file ne bi bio tačan.";
}
} // namespace

namespace {
// Only the fields a line takes: a partner's record is wide (its notes alone
// hold 5000 characters).
const std::vector<int>& lineFields() {
    static const std::vector<int> f = {PKOMIT::layout().fieldIndex("U3_NPA"), PKOMIT::layout().fieldIndex("U3_MPA"),
                                       PKOMIT::layout().fieldIndex("U3_POB"), PKOMIT::layout().fieldIndex("U3_MBR")};
    return f;
}
} // namespace

Partners::Partners(File<PKOMIT>& pko, FileInstance* book, int partnerField) : pko_(pko), state_(pko) {
    // A failed or impossible join leaves book_ null: find then looks partners up itself, and the
    // destructor has no join to undo.
    if (book && state_.active() && book->joinOn(pko, PKOMIT::KeyU3_SPA.index, {partnerField}, lineFields())) book_ = book;
}

Partners::~Partners() {
    if (book_) book_->joinOff();
}

const Partner* Partners::find(std::int32_t code) {
    if (auto it = found_.find(code); it != found_.end()) return &it->second;
    if (missing_.count(code)) return nullptr;
    if (!state_.active()) { // its message is shown
        failure_ = partnerUnread(code);
        return nullptr;
    }
    // The partner the book's record came with, or a lookup of its own.
    const int joined = book_ ? book_->joined() : -1;
    bool found;
    // A joined value of 1 means the partner's fields are already in the buffer, and 0 that no
    // partner has the code. With -1 the record is fetched here; -2 skips the fetch and counts as a
    // read error.
    if (joined >= 0) {
        found = joined == 1;
    } else {
        pko_.U3_SPA = code; // the fetch reads its fields over the buffer
        found = joined == -1 && pko_.fetchFields(PKOMIT::KeyU3_SPA, lineFields());
        if (!found && (joined == -2 || pko_.readFailed())) {
            // The code is not put among the missing, since an unread partner may well exist;
            // failure_ stays set for the rest of the run.
            failure_ = partnerUnread(code);
            return nullptr;
        }
    }
    if (!found) {
        pko_.clear();
        missing_[code] = true;
        return nullptr;
    }
    Partner p{trimmed(pko_.U3_NPA.view()), trimmed(pko_.U3_MPA.view()), trimmed(pko_.U3_POB.first(12)),
              trimmed(pko_.U3_MBR.first(13))};
    p.faults = partnerFaults(p.name, p.seat, p.tax, p.id);
    // Later lines get this same entry: an unordered_map does not move its elements as it grows, so
    // pointers handed out earlier stay valid.
    return &found_.emplace(code, std::move(p)).first->second;
}

void addPartner(Line& l, const Partner* p) {
    if (p) l << p->name << p->seat << p->tax << p->id;
    else l << "" << "" << "" << "";
}

void warn(const char* text, std::int32_t sequence, const char* book) {
    errors().notify(std::string(text) + std::to_string(sequence) + " Redni broj " + book);
}

bool startRun(Station& st, const EbookParams& p, const std::string& book, RunStart& r, EbookResult& out) {
    // One run reads the selection once: another window may change it meanwhile.
    r.company = G1.W1_PRE.load();
    r.from = G1.W1_DATOD.load();
    r.to = G1.W1_DATDO.load();
    if (p.W1_BRD < 0 || p.W1_BRD > 99) {
        errors().notify(book + " nije kreiran. Broj datoteke u poreznom periodu mora biti od 0 do 99, a ne " +
                        std::to_string(p.W1_BRD) + ".");
        return false;
    }
    // YYMM cannot tell one century from another: 0101 would be January 2001's name.
    if (!r.from.isNull() && (r.from.year() < 2000 || r.from.year() > 2099)) {
        errors().notify(book + " nije kreiran. Period mora biti od 2000. do 2099. godine (ime file-a i zaglavlje "
                        "imaju samo GGMM), a ne " + std::to_string(r.from.year()) + ".");
        return false;
    }
    r.period = periodText(r.from);

    st.PPO.clear();
    st.PPO.U1_PRE = r.company;
    if (!st.PPO.fetch(PPODAC::KeyU1_PRE)) {
        if (st.PPO.readFailed()) {
            errors().notify(book + " nije kreiran. Čitanje preduzeća " + std::to_string(r.company) +
                            " iz PPODAC je prekinuto greškom.");
            return false;
        }
        // A missing company does not end the run: the cleared record gives an empty tax number,
        // and the file names then begin with "_".
        st.PPO.clear();
        r.companyFound = false;
        errors().notify("Preduzeće nije pronađeno: " + std::to_string(r.company) + " Šifra preduzeća");
    }
    r.taxNumber = std::string(trimRight(st.PPO.U1_POB.view()));
    if (!usableInFileName(r.taxNumber)) {
        errors().notify(book + " nije kreiran. Poreski broj preduzeća \"" + toUtf8(r.taxNumber) +
                        "\" sadrži znak koji ne može biti u imenu file-a.");
        return false;
    }

    r.now = p.clock ? p.clock() : localDateTime();
    r.time = timeText(r.now.hour, r.now.minute, r.now.second);
    out.W1_VRI = r.time;
    out.encoding = p.encoding;
    if (p.onTime) p.onTime(r.time);
    return true;
}

Line headerLine(const RunStart& r, char kind, int fileNumber) {
    Line l("1");
    std::string tax = trimmed(std::string_view(r.taxNumber).substr(0, 12));
    commaForSeparator(tax); // no 12 digits then: warned about
    l << tax << r.period << std::string(1, kind) << twoDigits(fileNumber)
      << dateForm(r.now.date) << r.time;
    return l;
}

std::filesystem::path submissionPath(const std::filesystem::path& folder, const RunStart& r, char kind, int fileNumber) {
    std::string name = toUtf8(r.taxNumber) + "_" + r.period + "_" + kind + "_" + twoDigits(fileNumber) + ".csv";
    // Going through char8_t makes the path read the bytes as UTF-8; a plain std::string would be
    // taken in the system's narrow encoding, which on Windows need not be UTF-8.
    return folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

EbookFileSink::EbookFileSink(FileInstance& work, Str<5000>& field, std::string book, char kind, const EbookParams& p,
                             EbookResult& result)
    : out_(work, field, std::move(book), p.fileCalls), kind_(kind), p_(p), result_(result) {}

bool EbookFileSink::begin(const RunStart& run) {
    if (!out_.prepare(p_.turnWait)) return false;
    run_ = &run;
    result_.file = submissionPath(out_.folder(), run, kind_, p_.W1_BRD);
    result_.files = {result_.file};
    // A protected submission is refused before the walk, not after it.
    return out_.checkTarget(result_.file);
}

// The 2 is the CR LF. "ač" counts 5 bytes in UTF-8, where "č" takes two, and 4 in Windows-1250.
std::uintmax_t EbookFileSink::bytes(const Line& line) const {
    return 2 + (p_.encoding == EbookEncoding::Utf8 ? utf8Size(line.str()) : line.str().size());
}

// The cut and the new name go together: publish pairs the stretches between cuts with
// result_.files by position.
bool EbookFileSink::nextFile(int number) {
    if (!out_.cut()) return false;
    result_.files.push_back(submissionPath(out_.folder(), *run_, kind_, number));
    return out_.checkTarget(result_.files.back());
}

bool EbookFileSink::add(const Line& line, LineKind) { return out_.add(line.str()); }

void EbookFileSink::broken(const std::string& reason) { out_.fail(reason); }

void EbookFileSink::end() {
    if (!out_.publish(result_.files, p_.encoding)) return;
    result_.written = true;
    out_.reset();
    errors().notify(kEbookDone);
}

BookFiles::BookFiles(LineSink& sink, const RunStart& run, char kind, const EbookParams& p, EbookResult& result,
                     std::size_t amounts)
    : sink_(sink), run_(run), kind_(kind), p_(p), result_(result), totals_(amounts), number_(p.W1_BRD) {}

// Also starts the byte count anew. After 500 invoice lines in the first file, linesBefore holds 0
// and 500.
bool BookFiles::header() {
    const Line h = headerLine(run_, kind_, number_);
    bytes_ = sink_.bytes(h);
    result_.linesBefore.push_back(static_cast<std::size_t>(result_.W1_BRSSL));
    return sink_.add(h, LineKind::Header);
}

bool BookFiles::begin() { return header(); }

// With `more` empty this is the real closing line; otherwise it is the one the file would get if a
// line with those amounts were added, worked out on copies of the totals.
Line BookFiles::closing(std::span<const Decimal> more) const {
    Line c("3");
    for (std::size_t i = 0; i < totals_.size(); ++i) {
        Total t = totals_[i];
        if (i < more.size()) t.add(more[i]);
        c << t.text();
    }
    c << std::to_string(lines_ + (more.empty() ? 0 : 1));
    return c;
}

// Whether the line and the closing line after it stay within the limit.
// Most lines are far from it: the closing line is then taken at its widest.
bool BookFiles::fits(std::uintmax_t size, std::span<const Decimal> amounts) const {
    const std::uintmax_t limit = sink_.limit();
    // The first invoice line is taken whatever its size, or a line larger than the limit would
    // open one file after another without ever fitting.
    if (limit == 0 || lines_ == 0) return true;
    // With 6 totals this is 338. At 900 bytes so far and a line of 50, a limit of 1300 passes at
    // once (1288); under a limit of 1000 the real closing line is measured and may take 50 bytes.
    const std::uintmax_t widest = 2 + 48 * (totals_.size() + 1);
    if (bytes_ + size + widest <= limit) return true;
    return bytes_ + size + sink_.bytes(closing(amounts)) <= limit;
}

// False ends the run: the caller must not go on to finish(false), which would close and publish
// what had been added so far. `amounts` needs one entry per total.
bool BookFiles::add(Line& l, std::span<const Decimal> amounts) {
    if (p_.stop && p_.stop->load()) {
        sink_.broken("Posao je prekinut.");
        return false;
    }
    for (const Decimal& d : amounts) l.amount(d);
    const std::uintmax_t size = sink_.bytes(l);
    if (!fits(size, amounts)) {
        if (!sink_.add(closing(), LineKind::Closing)) return false;
        if (number_ >= 99) {
            sink_.broken("Knjiga perioda ne stane u file-ove do broja datoteke 99 (svaki file ima najviše " +
                         std::to_string(sink_.limit()) + " bajtova), pa nijedan file nije napravljen.");
            return false;
        }
        // The line that did not fit goes to the new file, so totals and count restart before it is
        // added; header() restarts bytes_.
        ++number_;
        std::fill(totals_.begin(), totals_.end(), Total{});
        lines_ = 0;
        if (!sink_.nextFile(number_) || !header()) return false;
    }
    for (std::size_t i = 0; i < totals_.size(); ++i) totals_[i].add(amounts[i]);
    if (!sink_.add(l, LineKind::Invoice)) return false;
    bytes_ += size;
    ++lines_;
    ++result_.W1_BRSSL;
    if (p_.onLine) p_.onLine(result_.W1_BRSSL);
    return true;
}

void BookFiles::finish(bool readFailed, const char* bookFile) {
    if (readFailed) {
        sink_.broken(std::string("Čitanje knjige ") + bookFile + " je prekinuto greškom, pa file ne bi bio potpun.");
        return;
    }
    // A period without invoices still gets a closing line, with a count of 0.
    if (sink_.add(closing(), LineKind::Closing)) sink_.end();
}

} // namespace tolvera::ebooks
