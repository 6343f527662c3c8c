/*
 * Turns the rows of a KIF or KUF book into landscape pages. collectBookPages() fetches the header,
 * walks the selection, converts each row to a BookLine and adds it to a BookPages, which keeps the
 * lines and the running sums. placeColumns() turns the column tables into cells once, in the
 * constructor, and header(), detail() and totals() draw from those cells. A column's `amount`
 * index ties the table to the order of BookLine::amounts and of the sums, so the three must change
 * together.
 */
#include "processing/book_pages.h"

#include <algorithm>

#include "dictionary/station.h"

namespace tolvera {

using report::Align;
using report::Face;
using report::PageBuilder;
using report::Rect;

namespace {

constexpr double kGap = 1.2;        // characters between two columns
constexpr double kTopBlock = 42;    // company, title and page number above the headings
// Largest font size of the rows, in points; a book whose first line is too wide for it gets a
// smaller one.
constexpr double kMaxSize = 8;

using C = BookColumn;

const std::vector<BookColumn> kKif = {
    {1, {"Redni", "broj", nullptr}, 1, C::Ordinal, 6},
    {2, {"Broj", "fakture", nullptr}, 1, C::Number, 20},
    {3, {"Datum", "izdavanja", "fakture"}, 1, C::Date, 10},
    {4, {"Naziv kupca", nullptr, nullptr}, 1, C::Partner, 57},
    {5, {"Identifikacioni", "broj kupca", nullptr}, 1, C::Id, 15},
    {6, {"Iznos fakture", "-naknade sa", "porezom"}, 1, C::Amount, 17, 0},
    {7, {"Iznos fakture", "u vanposlovne", "svrhe"}, 1, C::Amount, 17, 1},
    {8, {"Iznos fakture", "za izvozne", "isporuke"}, 1, C::Amount, 17, 2},
    {9, {"Iznos fakture", "za ostale ispor.", "osl.plaćanja PDV"}, 1, C::Amount, 15, 3},
    {10, {"Osnovica za obra-", "čun PDV kupcima", "por.obveznicima"}, 2, C::Amount, 15, 4},
    {11, {"Izn.PDV za ispo-", "ruke poreskim", "obveznicima"}, 2, C::Amount, 15, 5},
    {12, {"Osn.za obračun", "PDV kupc.koji", "nisu por.obv."}, 2, C::Amount, 15, 6},
    {13, {"Iznos PDV za", "ispor.kupc.koji", "nisu por.obv."}, 2, C::Amount, 15, 7},
    {14, {"Iznos PDV kup-", "cima koji nisu", "obv.PDV - F. BiH"}, 2, C::Amount, 15, 8},
    {15, {"Iznos PDV kup-", "cima koji nisu", "obv.PDV - RS"}, 2, C::Amount, 15, 9},
    {16, {"Iznos PDV kup-", "cima koji nisu", "obv.PDV - d.Brčko"}, 2, C::Amount, 15, 10},
};

const std::vector<BookColumn> kKuf = {
    {1, {"Redni", "broj", nullptr}, 1, C::Ordinal, 6},
    {2, {"Broj fakture", nullptr, nullptr}, 1, C::Number, 20},
    {3, {"Datum", "fakture", nullptr}, 1, C::Date, 10},
    {4, {"Naziv-ime i prezime dobavljača i sjedište", nullptr, nullptr}, 1, C::Partner, 57},
    {5, {"Identifikacioni broj", "ili JMBG dob.-ispor.", nullptr}, 1, C::Id, 25},
    {6, {"Iznos fakture", "bez poreza", nullptr}, 1, C::Amount, 17, 0},
    {7, {"Ukupan iznod", "fakture sa por.", nullptr}, 1, C::Amount, 17, 1},
    {8, {"Iznos pauš.", "naknade", nullptr}, 1, C::Amount, 15, 2},
    {9, {"Ukupan iznos ulaz.", "por.sadrž.u faktu-", "rama iz kol. 7"}, 1, C::Amount, 15, 3},
    {10, {"Ulazni porez koji", "se može odbiti", nullptr}, 2, C::Amount, 15, 4},
    {11, {"Ul.porez koji se", "ne može odbiti", nullptr}, 2, C::Amount, 15, 5},
};

// In printing order. The six entries and their total make the 7 lines that totalsHeight()
// reserves, so another cost needs that number raised too.
const ImportCostLine kCosts[] = {
    {"Iznos carine:", &ImportCosts::ICA},         {"Iznos prevoza:", &ImportCosts::PRZ1},
    {"Iznos zavisnih troškova:", &ImportCosts::ZAT}, {"Iznos ostalih troškova:", &ImportCosts::OST},
    {"Iznos akciza:", &ImportCosts::AKC},         {"Iznos prelevmana:", &ImportCosts::PRV},
};
constexpr int kCostPositions = 14;

// Must be one more than the highest `amount` index of the book's table (10 in kKif, 5 in kKuf) and
// no more than the 11 places of BookLine::amounts, since add() runs up to it.
std::size_t amountColumns(BookPrintout b) { return b == BookPrintout::KIF ? 11 : 6; }

} // namespace

const std::vector<BookColumn>& bookColumns(BookPrintout b) { return b == BookPrintout::KIF ? kKif : kKuf; }

std::span<const ImportCostLine> importCostLines() { return kCosts; }

BookLine bookLine(const KifPrintRow& row) {
    const KIFPED& k = row.rec;
    BookLine l;
    l.ordinal = row.ordinal;
    l.number = k.KI_BRJ;
    l.date = k.KI_DAD;
    l.partner = k.KI_KUP;
    l.partnerLine = row.W1_DOB;
    l.id = row.U3_POB.view();
    l.amounts = {k.KI_IZN, k.KI_IZP, k.KI_IZI, k.KI_OSP, k.KI_OSN, k.KI_IPO,
                 k.KI_IPN, k.KI_IPD, k.KI_IFB, k.KI_IRS, k.KI_IDB};
    return l;
}

// Fills six of the eleven amounts. The others keep their default and are not read, as kKuf and the
// sums of these books stop at index 5.
BookLine bookLine(const KufPrintRow& row) {
    const KUFPED& k = row.rec;
    BookLine l;
    l.ordinal = row.ordinal;
    l.number = k.KU_BRJ;
    l.date = k.KU_DAD;
    l.partner = k.KU_DOB;
    l.partnerLine = row.W1_DOB;
    l.id = row.U3_MBR.view();
    l.amounts = {k.KU_INP, k.KU_IZN, k.KU_IZP, k.KU_IUP, k.KU_UPO, k.KU_UPN};
    return l;
}

std::array<Decimal, 11> bookTotals(const KifSums& t) {
    return {t.IZN, t.IZP, t.IZI, t.OSP, t.OSN, t.IPO, t.IPN, t.IPD, t.IFB, t.IRS, t.IDB};
}

// Only the first six places carry sums; the last five are value-initialised.
std::array<Decimal, 11> bookTotals(const KufSums& t) { return {t.INP, t.IZN, t.IZP, t.IUP, t.UPO, t.UPN}; }

// columns_ refers to one of the two constant tables and copies nothing. placeColumns() reads it
// and sets the font sizes on which every height depends, so it has to run before the pages are
// laid out.
BookPages::BookPages(BookPrintout b, BookHeader header, const PrintoutSettings& s)
    : report::BandReport(report::PageSetup{report::Orientation::Landscape, 22}, s.firstPage, s.firstOrdinal),
      book_(b), header_(header), columns_(bookColumns(b)), sums_(amountColumns(b)) {
    placeColumns();
}

void BookPages::placeColumns() {
    const report::PageSetup ps = setup();
    double chars = 0;
    int first = 0, second = 0, widest2 = 0;
    for (const BookColumn& c : columns_) {
        if (c.line == 1) {
            chars += c.positions + kGap;
            ++first;
        } else {
            ++second;
            widest2 = std::max(widest2, c.positions);
        }
    }
    const double cw = ps.bodyWidth() / chars; // one character, points
    size_ = std::min(kMaxSize, cw / report::kMonoAdvance);
    lineHeight_ = size_ * 1.3;
    gap_ = kGap * cw;
    headingSize_ = std::min(6.3, size_ * 0.9);

    cells_.assign(columns_.size(), Cell{0, 0});
    double x = ps.left();
    std::vector<double> bounds; // left edges of the first line's cells
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].line != 1) continue;
        const double w = (columns_[i].positions + kGap) * cw;
        cells_[i] = Cell{x, w};
        bounds.push_back(x);
        x += w;
    }
    // The second line's cells share the right part of the row, from the
    // nearest boundary of the first line that leaves each of them room.
    split_ = ps.right();
    const double need = second * (widest2 + kGap) * cw;
    // Goes from the rightmost edge to the left and stops at the first that leaves enough room. In
    // kKuf two columns need 2 * 16.2 = 32.4 characters, exactly what columns 8 and 9 offer; the
    // 0.01 keeps rounding from moving the split one column further. In kKif seven need 113.4: the
    // edge of column 5 leaves only 87, that of column 4 leaves 145.2 and is taken. If none is
    // enough, the leftmost edge stands.
    for (auto it = bounds.rbegin(); it != bounds.rend(); ++it) {
        split_ = *it;
        if (ps.right() - *it >= need - 0.01) break;
    }
    // The cells stretch to the right margin: in kKif 145.2 / 7, about 20.7 characters for amounts
    // of 15 positions. A table without a second line gets width 0 instead of a division by 0.
    const double w2 = second ? (ps.right() - split_) / second : 0;
    double x2 = split_;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].line == 2) {
            cells_[i] = Cell{x2, w2};
            x2 += w2;
        }
}

// The only place where lines and sums grow, which keeps the totals band in step with the printed
// rows.
void BookPages::add(const BookLine& line) {
    for (std::size_t i = 0; i < sums_.size(); ++i) sums_.add(i, line.amounts[i]);
    lines_.push_back(line);
}

// Three heading lines with 3 points of air, then the row of column numbers with 3 more. At heading
// size 6 that is 21.6 + 3 + 7.8 + 3 = 35.4 points. header() repeats the first half to split the
// tier, so both formulas must change together.
double BookPages::headingTier() const { return 3 * headingSize_ * 1.2 + 3 + headingSize_ * 1.3 + 3; }

double BookPages::headerHeight() const { return kTopBlock + 2 * headingTier() + 2; }

// Has to cover what totals() draws. At line height 9 the plain band is 25 points, with the closing
// rule 23 below the top; with import costs it is 74, with the rule at 71.
double BookPages::totalsHeight() const {
    const double band = 3 + 2 * lineHeight_ + 4;
    if (book_ != BookPrintout::KUFImport) return band;
    return std::max(band, 3 + 7 * lineHeight_ + 8);
}

void BookPages::header(PageBuilder& b, double top, int pageNumber) const {
    const report::PageSetup ps = setup();
    const double l = ps.left(), r = ps.right(), third = ps.bodyWidth() / 3;
    // Left: company, place, identifier.
    b.text(Rect{l, top, third, 12}, header_.companyName.utf8(), Face::SansBold, 9);
    b.text(Rect{l, top + 12, third, 11}, header_.companyPlace.utf8(), Face::Sans, 8);
    std::string id = header_.idLabel;
    if (!header_.idValue.empty()) id += " " + header_.idValue.utf8();
    b.text(Rect{l, top + 23, third, 11}, id, Face::Sans, 8);
    // Centre: title and period.
    b.text(Rect{l + third, top, third, 16}, header_.title, Face::SansBold, 13, Align::Center);
    std::string period = header_.periodText;
    period += " " + header_.from.dmy() + " do: " + header_.to.dmy() + " godine";
    b.text(Rect{l + third, top + 18, third, 12}, period, Face::Sans, 9, Align::Center);
    // Right: processing date, page number, the book's tag.
    b.text(Rect{r - third, top, third, 12}, "Datum obrade: " + header_.processingDate.dmy(), Face::Sans, 8, Align::Right);
    b.text(Rect{r - third, top + 12, third, 11}, "Strana broj: " + std::to_string(pageNumber), Face::Sans, 8,
           Align::Right);
    // An empty string means no tag; the pointer itself is dereferenced and must not be null.
    if (*header_.tag) b.text(Rect{r - third, top + 23, third, 11}, header_.tag, Face::SansBold, 8, Align::Right);

    // The framed column headings: the first line's columns above, the
    // second line's below them on the right, each heading over its number.
    const double hy = top + kTopBlock, tier = headingTier();
    const double text = 3 * headingSize_ * 1.2 + 3, num = tier - text, bottom = hy + 2 * tier;
    const double hs = headingSize_;
    // Centres a heading of up to three lines in height h. Counting stops at the first nullptr, so
    // a line after it would not print.
    auto headingLines = [&](const BookColumn& c, const Cell& cell, double y0, double h) {
        int n = 0;
        while (n < 3 && c.heading[n]) ++n;
        const double lh = hs * 1.2, start = y0 + (h - n * lh) / 2;
        for (int k = 0; k < n; ++k)
            b.text(Rect{cell.x + 1, start + k * lh, cell.w - 2, lh}, c.heading[k], Face::Sans, hs, Align::Center);
    };
    auto number = [&](const BookColumn& c, const Cell& cell, double y0) {
        b.text(Rect{cell.x, y0, cell.w, num}, std::to_string(c.number), Face::Sans, hs, Align::Center);
    };
    b.frame(Rect{l, hy, ps.bodyWidth(), 2 * tier});
    b.hline(split_, r, hy + text);
    b.hline(split_, r, hy + tier);
    b.hline(l, r, hy + tier + text);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const BookColumn& c = columns_[i];
        const Cell& cell = cells_[i];
        if (c.line == 2) {
            if (cell.x > split_ + 0.01) b.vline(cell.x, hy + tier, bottom);
            headingLines(c, cell, hy + tier, text);
            number(c, cell, hy + tier + text);
        } else if (cell.x + cell.w <= split_ + 0.01) {
            // Left of the second line: the cell spans both tiers.
            if (cell.x > l + 0.01) b.vline(cell.x, hy, bottom);
            headingLines(c, cell, hy, tier + text);
            number(c, cell, hy + tier + text);
        } else {
            if (cell.x > l + 0.01) b.vline(cell.x, hy, cell.x <= split_ + 0.01 ? bottom : hy + tier);
            headingLines(c, cell, hy, text);
            number(c, cell, hy + text);
        }
    }
}

// The field is as wide as the column's positions, not as its cell, so digits keep their places in
// stretched cells too. Rows and totals both print amounts through here, which puts each sum
// exactly under its column.
void BookPages::value(PageBuilder& b, std::size_t column, double y, std::string text, Face face) const {
    const BookColumn& c = columns_[column];
    const Cell& cell = cells_[column];
    const double h = lineHeight_;
    switch (c.kind) {
    case C::Ordinal:
    case C::Amount: {
        // Right-aligned at the cell's right, half a gap in.
        const double w = report::monoWidth(c.positions, size_);
        b.field(cell.x + cell.w - gap_ / 2 - w, y, h, c.positions, std::move(text), size_, Align::Right, face);
        break;
    }
    default: b.field(cell.x + gap_ / 2, y, h, c.positions, std::move(text), size_, Align::Left, face); break;
    }
}

void BookPages::detail(PageBuilder& b, double top, std::int64_t index) const {
    const BookLine& line = lines_[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const BookColumn& c = columns_[i];
        const double y = top + (c.line - 1) * lineHeight_;
        switch (c.kind) {
        case C::Ordinal: value(b, i, y, std::to_string(line.ordinal), Face::Mono); break;
        case C::Number: value(b, i, y, line.number.utf8(), Face::Mono); break;
        case C::Date: value(b, i, y, line.date.dmy(), Face::Mono); break;
        case C::Id: value(b, i, y, line.id.utf8(), Face::Mono); break;
        case C::Amount: value(b, i, y, report::amountText(line.amounts[c.amount]), Face::Mono); break;
        case C::Partner: {
            // The code in six positions, then the name and place.
            const Cell& cell = cells_[i];
            // The column's 57 positions are 6 for the code, 1 blank and 50 for the text, so the
            // text starts 7 characters in.
            const double x = cell.x + gap_ / 2;
            b.field(x, y, lineHeight_, 6, std::to_string(line.partner), size_, Align::Right);
            b.field(x + report::monoWidth(7, size_), y, lineHeight_, 50, line.partnerLine.utf8(), size_);
            break;
        }
        }
    }
    // Lies one point above the end of detailHeight(), so the next row starts clear of it.
    b.hline(setup().left(), setup().right(), top + 2 * lineHeight_ + 1, 0.3);
}

void BookPages::totals(PageBuilder& b, double top) const {
    const report::PageSetup ps = setup();
    const double y = top + 3;
    // "Ukupno:" before the first amount, the sums under their columns.
    std::size_t idColumn = 0;
    // The identifier column stands just before the first amount in both tables, so its cell takes
    // the label.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].kind == C::Id) idColumn = i;
    const Cell& idCell = cells_[idColumn];
    b.text(Rect{idCell.x, y, idCell.w - gap_ / 2, lineHeight_}, "Ukupno:", Face::SansBold, size_, Align::Right);
    const bool kifTotals = book_ == BookPrintout::KIF;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const BookColumn& c = columns_[i];
        if (c.kind != C::Amount) continue;
        value(b, i, y + (c.line - 1) * lineHeight_, report::amountText(sums_[c.amount], kifTotals), Face::MonoBold);
    }
    double end = y + 2 * lineHeight_ + 2;
    if (book_ == BookPrintout::KUFImport) {
        // The import costs on the left: each with its label, a rule, their total.
        const double l = ps.left() + 2, labelW = report::monoWidth(26, size_);
        const double amountX = l + labelW, amountW = report::monoWidth(kCostPositions, size_);
        double cy = y;
        for (const ImportCostLine& cl : kCosts) {
            b.text(Rect{l, cy, labelW, lineHeight_}, cl.label, Face::Sans, size_);
            b.field(amountX, cy, lineHeight_, kCostPositions, report::amountText(costs_.*cl.sum), size_, Align::Right);
            cy += lineHeight_;
        }
        b.hline(l, amountX + amountW, cy + 1);
        cy += 3;
        b.text(Rect{l, cy, labelW, lineHeight_}, "Ukupno:", Face::SansBold, size_);
        b.field(amountX, cy, lineHeight_, kCostPositions, report::amountText(costs_.total()), size_, Align::Right,
                Face::MonoBold);
        // The closing rule goes under the taller block: at line height 9 the sums end at y + 20
        // and the costs at y + 68.
        end = std::max(end, cy + lineHeight_ + 2);
    }
    b.hline(ps.left(), ps.right(), end, 0.8);
}

// A refusal can come from the header, from the walk over the rows or from a ValueError; in each
// case `pages` of the result stays empty and the text says why.
report::Collected collectBookPages(Station& st, BookPrintout b, const PrintoutSettings& s, report::RunControl* control) {
    report::Collected out;
    BookHeader header = bookHeader(st, b, s);
    if (!header.refusal.empty()) {
        out.refusal = header.refusal;
        return out;
    }
    auto pages = std::make_unique<BookPages>(b, std::move(header), s);
    // Progress by the date the walk goes by, across the period.
    const std::int64_t days = std::max<std::int64_t>(1, s.period.to.dayNumber() - s.period.from.dayNumber() + 1);
    // Also the cancel check: false tells the walk to stop. In a period of 31 days the last day
    // reports 30 of 31, so the bar does not reach 100 while rows are still being read. Without a
    // control the walk is never cancelled from here.
    auto progressAt = [&](Date d) {
        if (!control) return true;
        control->setPercent(std::min<std::int64_t>(d.dayNumber() - s.period.from.dayNumber(), days - 1), days);
        return !control->cancel.load();
    };
    try {
        if (b == BookPrintout::KIF) {
            KifPrintResult r = printKifRows(st, s, [&](const KifPrintRow& row) {
                pages->add(bookLine(row));
                return progressAt(row.rec.KI_DAD);
            });
            out.cancelled = r.cancelled;
            out.refusal = r.refusal;
        } else {
            KufPrintResult r = printKufRows(st, b, s, [&](const KufPrintRow& row) {
                const KUFPED& k = row.rec;
                pages->add(bookLine(row));
                if (b == BookPrintout::KUFImport) pages->addImportCosts(k);
                // The KUF book goes by KU_DAO and the other two by KU_DAD; the date must be the
                // one the walk is ordered by, or the progress would jump back and forth.
                return progressAt(b == BookPrintout::KUF ? k.KU_DAO : k.KU_DAD);
            });
            out.cancelled = r.cancelled;
            out.refusal = r.refusal;
        }
    } catch (const ValueError& e) {
        // A sum beyond what an amount holds: the book is not printed.
        out.refusal = std::string("Knjiga nije odštampana: zbir kolone ne stane u iznos (") + e.what() + ").";
    }
    // After a cancel or a refusal the lines gathered so far are dropped with the local pointer, so
    // a partial book is not handed on.
    if (out.refusal.empty() && !out.cancelled) {
        out.pages = std::move(pages);
        if (control) control->percent = 100;
    }
    return out;
}

} // namespace tolvera
