/*
 * Collects a copy of each return during the walk over PDVPRV and later draws any one of them as a
 * page. collectVatPages runs forEachVatPage, whose callback feeds VatPages::add, and releases the
 * pages only when the walk ended without refusal or cancel. VatPages::form then draws from those
 * copies without reading a table. It works downwards with a running y, and the small helpers place
 * a frame, a labelled field or an amount row relative to the position they are given.
 */
#include "vat/vat_pages.h"

#include <initializer_list>
#include <string>

#include "dictionary/station.h"
#include "processing/period.h"
#include "vat/vat_boxes.h"

namespace tolvera {

using report::Align;
using report::Face;
using report::PageBuilder;
using report::Rect;

namespace {

// With these edges kW is 527 and kHalf 259.5, so the left column spans 34 to 293.5 and the right
// one 301.5 to 561, with a gap of 8 between them.
constexpr double kL = 34, kR = 561, kW = kR - kL;
constexpr double kHalf = (kW - 8) / 2;               // each of the two columns
constexpr double kLeftX = kL, kRightX = kR - kHalf;
constexpr double kValueSize = 8.5;                    // values, monospaced
constexpr double kLabelSize = 7.5, kLabelLine = 9;
constexpr double kBoxNo = 14;                         // the small framed box number
// Room for eleven digits written with two decimals, grouping points and a minus: -999.999.999,99
// is 15 characters.
constexpr int kAmountPositions = 15;

// The small framed number beside a value.
void boxNumber(PageBuilder& b, double x, double y, int no) {
    b.frame(Rect{x, y, kBoxNo, kBoxNo}, 0.4);
    b.text(Rect{x, y, kBoxNo, kBoxNo}, std::to_string(no), Face::Sans, 6.5, Align::Center);
}

// A framed value of the form.
void valueFrame(PageBuilder& b, Rect box, std::string text, Align align = Align::Left, int positions = 0) {
    b.frame(box, 0.4);
    // Zero positions means as many whole characters as fit with a margin of 3 on both sides. The
    // cast rounds down, so the field stays inside the frame.
    if (!positions) positions = static_cast<int>((box.w - 6) / report::monoWidth(1, kValueSize));
    const double w = report::monoWidth(positions, kValueSize);
    // A right-aligned field is placed from its own width, so its last position ends 3 inside the
    // right edge even when the field is narrower than the frame.
    const double x = align == Align::Right ? box.right() - 3 - w : box.x + 3;
    b.field(x, box.y, box.h, positions, std::move(text), kValueSize, align);
}

// A labelled field on the top of the form: the label, under it the box
// number and the framed value.
void topField(PageBuilder& b, double x, double y, double w, const char* label, int no, std::string value) {
    b.text(Rect{x, y, w, 11}, label, Face::Sans, 8);
    double vx = x;
    // Number 0 stands for a field without a box number: the value frame then starts at x and takes
    // the full width. Otherwise it starts 16 further right and is 16 narrower, so both kinds end
    // at the same edge.
    if (no) {
        boxNumber(b, x, y + 12, no);
        vx += kBoxNo + 2;
    }
    valueFrame(b, Rect{vx, y + 11, x + w - vx, 16}, std::move(value));
}

// An amount row of one of the two columns: label lines on the left, then
// the box number and the framed amount. Returns nothing; the row is `h` high.
void amountRow(PageBuilder& b, double hx, double y, double h, int no, const std::string* amount) {
    const VatBox& box = vatBox(no);
    // Centres the label block in the row. Box 11 has three lines of 9 in a row of 33, so its text
    // starts 3 below y.
    double ly = y + (h - box.lines() * kLabelLine) / 2;
    for (std::size_t i = 0; i < box.lines(); ++i) {
        b.text(Rect{hx + 3, ly, 141, kLabelLine}, box.label[i], Face::Sans, kLabelSize);
        ly += kLabelLine;
    }
    // The offsets leave no overlap: the label ends at hx + 144, the number takes 146 to 160 and
    // the amount starts at 162. They depend on the label width of 141 above and on kBoxNo.
    const double bx = hx + 146, vx = hx + 162;
    boxNumber(b, bx, y + (h - kBoxNo) / 2, no);
    // The amount is a pointer so that a box without a figure can be told from one whose figure is
    // zero.
    if (amount)
        valueFrame(b, Rect{vx, y + (h - 16) / 2, hx + kHalf - 3 - vx, 16}, *amount, Align::Right, kAmountPositions);
    else // box 80: a square to be marked by hand
        b.frame(Rect{vx, y + (h - 16) / 2, 16, 16}, 0.6);
}

// One label line gives 22, the minimum that leaves space around the value frame of 16; two lines
// give 24 and three give 33.
double rowHeight(std::size_t lines) { return std::max(22.0, lines * kLabelLine + 6); }

// The bar of a section: its title framed across the page.
void sectionBar(PageBuilder& b, double y, const char* left, const char* right = nullptr) {
    b.frame(Rect{kL, y, kW, 16}, 0.6);
    b.text(Rect{kL + 4, y, kHalf, 16}, left, Face::SansBold, 9);
    if (right) b.text(Rect{kRightX + 3, y, kHalf, 16}, right, Face::SansBold, 9);
}

} // namespace

VatPages::VatPages(const VatPrintSettings& s)
    : report::FormReport(report::PageSetup{report::Orientation::Portrait, kL}), settings_(s) {}

// The page's members are references that hold only during the callback of the walk, so everything
// needed for drawing is copied here.
void VatPages::add(const VatPage& p) { returns_.push_back(VatForm{p.ret, p.company, p.office, p.values}); }

// The index must lie within forms(), as it is used unchecked. Blocks follow each other through y,
// so a change in one block's height shifts those below it.
void VatPages::form(PageBuilder& b, std::int64_t index) const {
    const VatForm& f = returns_[static_cast<std::size_t>(index)];
    const PDVPRV& r = f.ret;
    const VatPrintValues& v = f.values;
    auto amount = [](Decimal d) { return report::amountText(d); };

    // The head of the form.
    b.frame(Rect{kL, 34, 150, 46}, 0.6);
    b.text(Rect{kL, 34, 150, 46}, "BAR KOD 2", Face::Sans, 8, Align::Center);
    b.text(Rect{kR - 200, 34, 200, 12}, "Obrazac P PDV", Face::SansBold, 10, Align::Right);
    b.text(Rect{kL + 160, 52, kW - 320, 24}, "P D V  PRIJAVA", Face::SansBold, 18, Align::Center);

    // The identification number: twelve cells, one character each.
    const double cell = 17, cellsX = kR - 12 * cell;
    // Twelve cells of 17 make 204, so the row starts at 357 and ends at the right margin; box
    // number 1 stands just left of it.
    b.text(Rect{cellsX, 88, 12 * cell, 11}, "Identifikacijski broj", Face::Sans, 8);
    boxNumber(b, cellsX - kBoxNo - 2, 102, 1);
    b.frame(Rect{cellsX, 100, 12 * cell, 18}, 0.6);
    for (int i = 0; i < 12; ++i) {
        // The first cell needs no line, as the frame already draws its left edge.
        if (i) b.vline(cellsX + i * cell, 100, 118, 0.4);
        // The cells hold Windows-1250, where a character is one byte, so a single cell can be
        // converted to UTF-8 on its own. Cutting the text after conversion could split a
        // character.
        const char c = v.BR[static_cast<std::size_t>(i)];
        if (c != ' ') b.text(Rect{cellsX + i * cell, 100, cell, 18}, toUtf8(std::string_view(&c, 1)), Face::Mono, 10,
                             Align::Center);
    }

    // Taxpayer, period, dates and office.
    topField(b, kLeftX, 124, kHalf, "Naziv poreznog obveznika", 3, f.company.U1_NPR.utf8());
    topField(b, kRightX, 124, kHalf, "Period", 2, toUtf8(trimRight(v.W1_PERIOD.view())));
    topField(b, kLeftX, 158, kHalf, "Adresa", 4, f.company.U1_ADR.utf8());
    topField(b, kRightX, 158, kHalf, "Dostaviti do:", 0, settings_.deliverBy.dmy());
    topField(b, kLeftX, 192, kHalf, "Poštanski broj/Mjesto", 5, toUtf8(trimRight(v.W1_MEPOS.view())));
    // Office number 0 prints as nothing. When the office record is missing its name is blank, and
    // the number stands alone.
    std::string office = r.PDV_BRJ ? std::to_string(r.PDV_BRJ) : std::string();
    if (!f.office.REG_MST.empty()) office += "  " + f.office.REG_MST.utf8();
    topField(b, kRightX, 192, kHalf, "Regionalni centar:", 0, office);

    // I. Supplies and purchases.
    double y = 236;
    // The titles are taken by position, while the boxes below are placed by hand, because their
    // two-column arrangement can't be read from the section's list.
    const auto& sections = vatSections();
    sectionBar(b, y, sections[0].title);
    // The top is remembered because the frame around the section can be drawn only when the rows
    // have fixed its height.
    const double sectionTop = y + 16;
    y += 18;
    b.text(Rect{kLeftX, y, kHalf, 12}, "IZLAZI", Face::SansBold, 9, Align::Center);
    b.text(Rect{kRightX, y, kHalf, 12}, "ULAZI", Face::SansBold, 9, Align::Center);
    y += 14;
    // The amounts are kept in named strings because amountRow takes their addresses.
    const std::string ilp = amount(r.PDV_ILP), ulp = amount(r.PDV_ULP), viz = amount(r.PDV_VIZ),
                      vuz = amount(r.PDV_VUZ), vop = amount(r.PDV_VOP), ipp = amount(r.PDV_IPP);
    // Both boxes of a pair share the height of the longer label: here 11 has three lines and 21
    // has two. A changed label in vatBox may need a new count here.
    double h = rowHeight(3);
    amountRow(b, kLeftX, y, h, 11, &ilp);
    amountRow(b, kRightX, y, h, 21, &ulp);
    y += h;
    h = rowHeight(1);
    amountRow(b, kLeftX, y, h, 12, &viz);
    amountRow(b, kRightX, y, h, 22, &vuz);
    y += h;
    h = rowHeight(2);
    amountRow(b, kLeftX, y, h, 13, &vop);
    amountRow(b, kRightX, y, h, 23, &ipp);
    y += h + 2;
    // y now stands 2 below the last row, so the frame and the middle line close the section just
    // under it.
    b.frame(Rect{kL, sectionTop, kW, y - sectionTop}, 0.6);
    b.vline(kL + kW / 2, sectionTop, y, 0.6);

    // II. Output and input VAT.
    y += 10;
    sectionBar(b, y, sections[1].title, sections[1].right);
    const double section2 = y + 16;
    y += 18;
    b.text(Rect{kRightX + 3, y, kHalf - 6, 12}, "PDV obračunat na ulaze (dobra i usluge)", Face::SansBold, 8);
    y += 14;
    const std::string up1 = amount(r.PDV_UP1), up2 = amount(r.PDV_UP2), up3 = amount(r.PDV_UP3),
                      izp = amount(r.PDV_IZP), uzp = amount(v.W1_UZP), rap = report::amountText(v.W1_RAP, true);
    h = rowHeight(2);
    // Boxes 41 to 43 fill the right column only; the left one stays empty until the line below,
    // which separates them from the totals 51 and 61.
    amountRow(b, kRightX, y, h, 41, &up1);
    y += h;
    h = rowHeight(1);
    amountRow(b, kRightX, y, h, 42, &up2);
    y += h;
    h = rowHeight(2);
    amountRow(b, kRightX, y, h, 43, &up3);
    y += h;
    b.hline(kL, kR, y + 1, 0.4);
    y += 2;
    h = rowHeight(2);
    amountRow(b, kLeftX, y, h, 51, &izp);
    amountRow(b, kRightX, y, h, 61, &uzp);
    y += h;
    // Box 80 sets this height with its three label lines; box 71 has two.
    h = rowHeight(3);
    amountRow(b, kLeftX, y, h, 71, &rap);
    amountRow(b, kRightX, y, h, 80, nullptr);
    y += h + 2;
    b.frame(Rect{kL, section2, kW, y - section2}, 0.6);
    b.vline(kL + kW / 2, section2, y, 0.6);

    // III. Final consumption.
    y += 10;
    sectionBar(b, y, sections[2].title);
    const double section3 = y + 16;
    y += 18;
    b.text(Rect{kL + 3, y, kW - 6, 12}, "PDV na isporuke osobama koje nisu registrirani PDV obveznici u:", Face::Sans, 8);
    y += 14;
    const std::string ifb = amount(r.PDV_IFB), irs = amount(r.PDV_IRS), idb = amount(r.PDV_IDB);
    // The three labels have one line each, so one height serves all three rows. They stand in the
    // left column, and this section gets no middle line.
    h = rowHeight(1);
    amountRow(b, kLeftX, y, h, 32, &ifb);
    y += h;
    amountRow(b, kLeftX, y, h, 33, &irs);
    y += h;
    amountRow(b, kLeftX, y, h, 34, &idb);
    y += h + 2;
    b.frame(Rect{kL, section3, kW, y - section3}, 0.6);

    // The foot: confirmation, responsible person, place and date, stamp and signature.
    y += 12;
    b.text(Rect{kL, y, kW, 12}, "Ovim potvrđujem da su navedeni podatci točni.", Face::Sans, 8.5);
    y += 18;
    b.text(Rect{kL, y, 160, 16}, "Ime i prezime odgovorne osobe:", Face::Sans, 8);
    valueFrame(b, Rect{kL + 165, y, 190, 16}, r.PDV_OSB.utf8());
    y += 26;
    // Remembered so that the second bar code frame, drawn last, stands level with the place and
    // date lines at the right margin.
    const double footTop = y;
    b.text(Rect{kL, y, 45, 16}, "Mjesto", Face::Sans, 8);
    valueFrame(b, Rect{kL + 50, y, 160, 16}, f.company.U1_MPR.utf8());
    y += 22;
    b.text(Rect{kL, y, 45, 16}, "Datum", Face::Sans, 8);
    valueFrame(b, Rect{kL + 50, y, 80, 16}, settings_.handedIn.dmy());
    y += 30;
    b.text(Rect{kL + 230, y, 40, 12}, "M.P.", Face::Sans, 8, Align::Center);
    y += 26;
    b.text(Rect{kL, y, 280, 12},
           "Potpis ............................................................................", Face::Sans, 8);
    b.frame(Rect{kR - 150, footTop, 150, 46}, 0.6);
    b.text(Rect{kR - 150, footTop, 150, 46}, "BAR KOD 1", Face::Sans, 8, Align::Center);
}

report::Collected collectVatPages(Station& st, const VatPrintSettings& s, report::RunControl* control) {
    report::Collected out;
    auto pages = std::make_unique<VatPages>(s);
    std::int64_t all = 0;
    {
        // The count is taken before the walk and serves only as the total for the progress. The
        // inner scope ends this opening before forEachVatPage makes its own.
        OpenForRun open(st.PDV);
        all = st.PDV.records();
    }
    // Cancel is checked before the page is added. Returning false ends the walk and comes back as
    // r.cancelled.
    VatPrintResult r = forEachVatPage(st, s, [&](const VatPage& p) {
        if (control && control->cancel.load()) return false;
        pages->add(p);
        if (control) control->setPercent(static_cast<std::int64_t>(pages->returns().size()), all);
        return true;
    });
    out.cancelled = r.cancelled;
    out.refusal = r.refusal;
    // After a refusal or a cancel the pages stay in the local pointer and are destroyed with it,
    // so a partial printout can't be taken for a full one.
    if (out.refusal.empty() && !out.cancelled) {
        out.pages = std::move(pages);
        // Set outright because an empty table never runs the callback and so reports no progress
        // of its own.
        if (control) control->percent = 100;
    }
    return out;
}

} // namespace tolvera
