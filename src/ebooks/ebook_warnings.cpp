#include "ebooks/ebook_warnings.h"

#include "base/text.h"
#include "dictionary/error_manager.h"
#include "ebooks/ebook_run.h"

namespace tolvera::ebooks {

std::uint8_t partnerFaults(std::string_view name, std::string_view seat, std::string_view tax, std::string_view id) {
    std::uint8_t f = 0;
    if (tax.empty()) f |= TaxMissing;
    else if (!taxNumberForm(tax)) f |= TaxBadForm;
    if (id.empty()) f |= IdMissing;
    else if (!idNumberForm(id)) f |= IdBadForm;
    for (std::string_view t : {name, seat, tax, id})
        if (t.find(';') != std::string_view::npos) f |= SemicolonInText;
    if (textFault(name) != TextFault::None) f |= NameNotCp1250;
    if (textFault(seat) != TextFault::None) f |= SeatNotCp1250;
    return f;
}

RunWarnings::RunWarnings(EbookResult& result, const EbookFormat& format, const char* book, bool keepLines)
    : result_(result), format_(format), book_(book), keepLines_(keepLines) {}

void RunWarnings::record(const char* text, std::int32_t red, std::uint32_t fields) {
    warn(text, red, book_);
    pending_ |= fields;
}

std::uint32_t RunWarnings::partnerFields() const {
    return fieldBit(format_.partnerName) | fieldBit(format_.partnerSeat) | fieldBit(format_.partnerTax) |
           fieldBit(format_.partnerId);
}

void RunWarnings::header(const RunStart& run) {
    if (!run.companyFound) {
        result_.headerWarned |= fieldBit(2); // the writer said the company is missing
    } else if (!taxNumberForm(trimmed(std::string_view(run.taxNumber).substr(0, 12)))) {
        errors().notify("Poreski broj preduzeća mora imati 12 cifara: " + std::to_string(run.company) +
                        " Šifra preduzeća");
        result_.headerWarned |= fieldBit(2);
    }
    if (run.from.isNull()) {
        errors().notify("Početni datum perioda nije unešen, pa je period u file-u " + run.period);
        result_.headerWarned |= fieldBit(3);
    }
}

void RunWarnings::line(std::int32_t red, int type, bool declaration, std::string_view number, Date documentDate,
                       std::uint8_t partner) {
    const bool buyer = format_.kind == '2';
    const char* const who = buyer ? "Kupac" : "Dobavljač";
    const char* const whose = buyer ? "kupca" : "dobavljača";
    auto say = [&](const std::string& text, std::uint32_t fields) { record(text.c_str(), red, fields); };

    if (type < 1 || type > 5) say("Tip fakture mora biti od 1 do 5: ", fieldBit(4));
    // A declaration without its number has had the writer's own warning.
    if (declaration && !number.empty() && documentDate.isNull())
        say("Datum JCI mora biti unešen: ", fieldBit(kDocumentDate));
    if (!declaration && documentDate.isNull()) say("Datum fakture mora biti unešen: ", fieldBit(kDocumentDate));
    const std::uint32_t tax = fieldBit(format_.partnerTax), id = fieldBit(format_.partnerId);
    if ((partner & TaxMissing) && (partner & IdMissing))
        say(std::string(who) + " nema poreski ni identifikacioni broj: ", tax | id);
    else if (partner & TaxMissing) say(std::string(who) + " nema poreski broj: ", tax);
    if (partner & TaxBadForm) say(std::string("Poreski broj ") + whose + " mora imati 12 cifara: ", tax);
    if ((partner & IdMissing) && !(partner & TaxMissing)) say(std::string(who) + " nema identifikacioni broj: ", id);
    if (partner & IdBadForm)
        say(std::string("Identifikacioni broj ") + whose + " mora imati 13 cifara: ", id);
    // A field split in two moves every field after it.
    if ((partner & SemicolonInText) || number.find(';') != std::string_view::npos)
        say(std::string("Znak ; u broju dokumenta ili podacima ") + whose + " dijeli polje na dva: ", kWholeLine);
    if (textFault(number) != TextFault::None)
        say("Broj dokumenta nije u kodnoj stranici Windows-1250: ", fieldBit(kDocumentNumber));
    if (partner & NameNotCp1250)
        say(std::string("Naziv ") + whose + " nije u kodnoj stranici Windows-1250: ", fieldBit(format_.partnerName));
    if (partner & SeatNotCp1250)
        say(std::string("Sjedište ") + whose + " nije u kodnoj stranici Windows-1250: ", fieldBit(format_.partnerSeat));
}

void RunWarnings::written(std::int32_t red) {
    if (keepLines_) result_.lines.push_back(EbookLineOrigin{red, pending_});
    pending_ = 0;
}

} // namespace tolvera::ebooks
