/*
 * Lays a VAT page out from top to bottom on one worksheet: the taxpayer's details as label and
 * value pairs, a frozen heading row, then the boxes section by section. Faults in single cells are
 * kept by the Workbook and looked at once, when close decides whether the file appears. The row
 * count takes in the boxes, not the titles or details.
 */
#include "sheets/vat_sheet.h"

#include "base/text.h"
#include "sheets/workbook.h"
#include "vat/vat_boxes.h"

namespace tolvera::sheets {

namespace {

std::string labelText(const VatBox& b) {
    std::string s;
    for (std::size_t i = 0; i < b.lines(); ++i) {
        if (!s.empty()) s += ' ';
        s += trimRight(b.label[i]);
    }
    return s;
}

} // namespace

SheetResult writeVatSheet(const VatPage& page, const std::filesystem::path& file) {
    SheetResult out;
    Workbook wb(file, "PDV prijava");
    if (!wb.error().empty()) {
        out.message = wb.error();
        return out;
    }
    const PDVPRV& r = page.ret;
    const VatPrintValues& v = page.values;
    // An empty value writes no cell, but its label and row stay, so the rows below keep their
    // places.
    auto field = [&](const char* label, const std::string& utf8) {
        wb.text(0, label, Workbook::Look::Bold);
        wb.text(1, utf8);
        wb.nextRow();
    };
    wb.text(0, "PDV prijava", Workbook::Look::Title);
    wb.nextRow();
    field("Identifikacijski broj", toUtf8(trimRight(std::string_view(v.BR.data(), v.BR.size()))));
    field("Naziv poreznog obveznika", page.company.U1_NPR.utf8());
    field("Adresa", page.company.U1_ADR.utf8());
    field("Poštanski broj/Mjesto", toUtf8(trimRight(v.W1_MEPOS.view())));
    field("Period", toUtf8(trimRight(v.W1_PERIOD.view())));
    std::string office = r.PDV_BRJ ? std::to_string(r.PDV_BRJ) : std::string();
    if (!page.office.REG_MST.empty()) office += "  " + page.office.REG_MST.utf8();
    field("Regionalni centar:", office);
    field("Ime i prezime odgovorne osobe:", r.PDV_OSB.utf8());
    wb.nextRow();
    wb.text(0, "Polje", Workbook::Look::Heading);
    wb.text(1, "Opis", Workbook::Look::Heading);
    wb.text(2, "Iznos", Workbook::Look::Heading);
    // The title is on row 0, the details on 1 to 7 and row 8 is blank, so the headings are on row
    // 9 and scrolling starts at 10.
    wb.freezeAbove(wb.row() + 1);
    wb.nextRow();
    for (const VatSection& s : vatSections()) {
        std::string title = s.title;
        if (s.right) title += std::string(" / ") + s.right;
        wb.text(1, title, Workbook::Look::Title);
        wb.nextRow();
        for (int no : s.boxes) {
            wb.number(0, no);
            wb.text(1, labelText(vatBox(no)));
            // A box without a value keeps its row, with the amount cell empty, and is still
            // counted.
            if (auto value = vatBoxValue(no, r, v)) wb.amount(2, *value);
            wb.nextRow();
            ++out.rows;
        }
    }
    if (!wb.close()) {
        out.message = wb.error();
        return out;
    }
    out.written = true;
    return out;
}

} // namespace tolvera::sheets
