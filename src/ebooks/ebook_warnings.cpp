/*
 * Finds what the tax portal would refuse in a run's data and reports it without stopping the run.
 * partnerFaults reduces a partner's texts to fault bits, which Partners keeps with the partner;
 * RunWarnings::line turns those bits and the document's own data into messages. The fields
 * concerned gather in pending_ until written hands them to the result, so a line's warnings come
 * before its written call. Faults of the header go straight to the result.
 */
#include "ebooks/ebook_warnings.h"

#include "base/text.h"
#include "dictionary/error_manager.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_run.h"

namespace tolvera::ebooks {

// Semicolons are replaced first and the forms checked on the result, so a tax number
// "12345678901;" gives both SemicolonInTax and TaxBadForm. An empty number counts as missing, not
// as badly formed.
std::uint16_t partnerFaults(std::string& name, std::string& seat, std::string& tax, std::string& id) {
    std::uint16_t f = 0;
    if (commaForSeparator(name)) f |= SemicolonInName;
    if (commaForSeparator(seat)) f |= SemicolonInSeat;
    if (commaForSeparator(tax)) f |= SemicolonInTax;
    if (commaForSeparator(id)) f |= SemicolonInId;
    if (tax.empty()) f |= TaxMissing;
    else if (!taxNumberForm(tax)) f |= TaxBadForm;
    if (id.empty()) f |= IdMissing;
    else if (!idNumberForm(id)) f |= IdBadForm;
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

// Header fields count from 1, with the leading "1" as the first: 2 is the tax number, 3 the
// period. startRun has already reported a missing company, so its tax number is marked without a
// second message. The start date is checked separately and may warn as well.
void RunWarnings::header(const RunStart& run) {
    if (!run.companyFound) {
        result_.headerWarned |= fieldBit(2); // the writer said the company is missing
    } else if (!taxNumberForm(run.taxNumber)) {
        // The name takes the whole number, the header its first 12
        // characters: the portal refuses either when it is no PDV number.
        errors().notify("Poreski broj preduzeća mora imati 12 cifara, inače porezna uprava odbija file: " +
                        std::to_string(run.company) + " Šifra preduzeća");
        result_.headerWarned |= fieldBit(2);
    }
    if (run.from.isNull()) {
        errors().notify("Početni datum perioda nije unešen, pa je period u file-u " + run.period);
        result_.headerWarned |= fieldBit(3);
    }
}

void RunWarnings::line(std::int32_t red, int type, bool declaration, std::string_view number, bool numberSemicolon,
                       Date documentDate, std::uint16_t partner) {
    const bool buyer = format_.kind == '2';
    const char* const who = buyer ? "Kupac" : "Dobavljač";
    const char* const whose = buyer ? "kupca" : "dobavljača";
    auto say = [&](const std::string& text, std::uint32_t fields) { record(text.c_str(), red, fields); };

    // The checks do not exclude one another: an invoice of type 6 without a date gives two
    // messages and marks both fields of the same line.
    if (type < 1 || type > 5) say("Tip fakture mora biti od 1 do 5: ", fieldBit(4));
    // A declaration without its number has had the writer's own warning.
    if (declaration && !number.empty() && documentDate.isNull())
        say("Datum JCI mora biti unešen: ", fieldBit(kDocumentDate));
    if (!declaration && documentDate.isNull()) say("Datum fakture mora biti unešen: ", fieldBit(kDocumentDate));
    const std::uint32_t tax = fieldBit(format_.partnerTax), id = fieldBit(format_.partnerId);
    // Both numbers missing gives one message that marks both fields, which is why the later check
    // for a missing identification number also asks that the tax number is not missing.
    if ((partner & TaxMissing) && (partner & IdMissing))
        say(std::string(who) + " nema poreski ni identifikacioni broj: ", tax | id);
    else if (partner & TaxMissing) say(std::string(who) + " nema poreski broj: ", tax);
    if (partner & TaxBadForm) say(std::string("Poreski broj ") + whose + " mora imati 12 cifara: ", tax);
    if ((partner & IdMissing) && !(partner & TaxMissing)) say(std::string(who) + " nema identifikacioni broj: ", id);
    if (partner & IdBadForm)
        say(std::string("Identifikacioni broj ") + whose + " mora imati 13 cifara: ", id);
    // The portal takes no ';' in a value: it is written as ',', which the
    // bookkeeper should know, since the file then differs from the books.
    const std::string comma = " zapisan je kao zarez (portal ne prima ; u podatku): ";
    // The 0 marks no field: the bookkeeper is told of the changed character, but the line's value
    // is not flagged as wrong.
    if (numberSemicolon) say("Znak ; u broju dokumenta" + comma, 0);
    if (partner & SemicolonInName) say(std::string("Znak ; u nazivu ") + whose + comma, 0);
    if (partner & SemicolonInSeat) say(std::string("Znak ; u sjedištu ") + whose + comma, 0);
    if (partner & SemicolonInTax) say(std::string("Znak ; u PDV broju ") + whose + comma, 0);
    if (partner & SemicolonInId) say(std::string("Znak ; u identifikacionom broju ") + whose + comma, 0);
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
