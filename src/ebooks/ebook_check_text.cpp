/*
 * Turns one finding of the e-book check into a Bosnian sentence, and counts of errors, lines and
 * warnings into phrases with the right plural. describe() writes the severity and the place, then
 * appends ruleText(), which picks the sentence by rule and pastes in texts the finding carries.
 * The three count functions share pluralForm(). No state is kept between calls: the wording
 * depends on the arguments alone.
 */
#include "ebooks/ebook_check.h"

namespace tolvera::ebooks {

namespace {

// Genitive forms, to follow phrases such as "PDV broj". The neutral word keeps the sentence whole
// when the finding carries neither book kind.
std::string partnerOf(const Finding& f) {
    return f.book == '2' ? "kupca" : f.book == '1' ? "dobavljača" : "partnera";
}

// Value and expected are pasted in as they are, so whoever raises a finding must fill those its
// rule reads: an empty expected text would leave a gap in a sentence such as that of TooLong.
std::string ruleText(const Finding& f) {
    const std::string& e = f.expected;
    switch (f.rule) {
    case Rule::EmptyFile: return "file nema nijednog reda";
    case Rule::FileName:
        return "ime file-a mora biti oblika PDVBROJ_GGMM_V_NN.csv (PDV broj od 12 cifara, period, vrsta knjige 1 ili "
               "2, broj datoteke): portal po imenu prepoznaje knjigu";
    case Rule::FileTooLarge:
        return "file ima " + f.value + " bajtova, a portal prima najviše " + e +
               " (5 MB): podijelite period na više file-ova s brojevima datoteke 01, 02 …";
    case Rule::Utf8Bom: return "file počinje oznakom BOM (EF BB BF); e-knjiga se piše bez nje";
    // For this rule and the next, the expected text holds the number of such lines, not a wanted
    // value, so one finding can speak for them all.
    case Rule::LfOnly: return "red završava znakom LF bez CR, a redovi završavaju sa CR LF (takvih redova: " + e + ")";
    case Rule::LoneCr: return "znak CR bez LF usred reda (takvih redova: " + e + ")";
    case Rule::NoFinalLineEnd: return "posljednji red nema kraj reda CR LF";
    case Rule::EmptyLine: return "prazan red";
    case Rule::LineTooLong: return "red je duži od " + e + " znakova; njegov sadržaj se ne provjerava";
    case Rule::NotUtf8:
        // Only whether the expected text is empty counts here: it is never printed, but chooses
        // between plain broken UTF-8 and text that looks like Windows-1250, for which a remedy can
        // be named.
        return e.empty() ? "tekst nije ispravan UTF-8, a portal prima samo UTF-8"
                         : "tekst nije UTF-8 nego izgleda kao Windows-1250, a portal prima samo UTF-8: napravite file "
                           "ponovo u kodiranju UTF-8";
    case Rule::NotCp1250: return "znak kojeg nema u kodnoj stranici Windows-1250";
    case Rule::Utf8Text: return "tekst je zapisan u UTF-8, a ne u kodnoj stranici Windows-1250";
    case Rule::TooLong: return "polje je duže od " + e + " znakova";
    case Rule::TaxNumberVsName:
        return "PDV broj se ne slaže s imenom file-a, u kojem je \"" + e + "\": portal odbija takav file";
    case Rule::FirstNotHeader: return "prvi red mora biti zaglavlje (vrsta reda 1)";
    case Rule::HeaderNotFirst: return "zaglavlje (vrsta reda 1) smije biti samo prvi red";
    case Rule::LastNotClosing: return "posljednji red mora biti zaključni red (vrsta reda 3)";
    case Rule::ClosingNotLast: return "zaključni red (vrsta reda 3) mora biti posljednji red";
    case Rule::LineKind: return "vrsta reda mora biti 1 (zaglavlje), 2 (faktura) ili 3 (zaključni red)";
    case Rule::UnknownBook:
        return "vrsta knjige se ne može odrediti ni iz zaglavlja ni iz imena file-a, pa se redovi faktura ne provjeravaju";
    case Rule::FieldCount: return "red ima " + f.value + " polja, a mora imati " + e;
    case Rule::ExtraFields:
        // Fields are not quoted, so one semicolon in a supplier's name makes an e-KUF line read
        // "red ima 21 polja, a mora imati 20".
        return "red ima " + f.value + " polja, a mora imati " + e + ": znak ; u broju dokumenta, nazivu ili sjedištu " +
               partnerOf(f) + " dijeli polje na dva";
    case Rule::TaxNumber: return "PDV broj obveznika mora imati 12 cifara: ispravite poreski broj preduzeća";
    case Rule::Period: return "period mora biti godina i mjesec GGMM (1203 za mart 2012)";
    case Rule::PeriodVsName: return "period se ne slaže s imenom file-a, u kojem je " + e;
    case Rule::BookKind: return "vrsta knjige mora biti 1 (e-KUF) ili 2 (e-KIF)";
    case Rule::BookKindVsName: return "vrsta knjige se ne slaže s imenom file-a, u kojem je _" + e + "_";
    case Rule::FileNumber: return "broj datoteke mora imati dvije cifre";
    case Rule::FileNumberVsName: return "broj datoteke se ne slaže s imenom file-a, u kojem je " + e;
    case Rule::CreationDate: return "datum kreiranja mora biti stvarni dan u obliku gggg-mm-dd";
    case Rule::CreationTime: return "vrijeme kreiranja mora biti u obliku hh:mm:ss";
    case Rule::LinePeriod: return "period se ne slaže sa zaglavljem, u kojem je " + e;
    case Rule::SequenceForm: return "redni broj mora biti cijeli broj";
    case Rule::Sequence:
        return "redni broj mora biti " + e + ": redni brojevi idu 1, 2, 3 … bez praznine i ponavljanja, i nastavljaju se "
               "u sljedećem file-u istog perioda";
    case Rule::InvoiceType: return "tip fakture mora biti od 01 do 05";
    case Rule::CustomsNumber: return "carinska deklaracija (tip 04) mora imati broj";
    case Rule::CustomsDate: return "carinska deklaracija (tip 04) mora imati datum";
    case Rule::DocumentDateMissing: return "datum dokumenta nije naveden";
    case Rule::ReceiptDateMissing: return "datum prijema nije naveden";
    case Rule::DateForm: return "datum mora biti stvarni dan u obliku gggg-mm-dd";
    case Rule::PartnerTax:
        return "PDV broj " + partnerOf(f) + " mora imati 12 cifara (dvanaest nula kod uvoza i izvoza, prazno za "
               "partnera koji nije obveznik PDV)";
    case Rule::PartnerTaxMissing:
        return "PDV broj " + partnerOf(f) + " nije naveden: tačno samo za partnera koji nije obveznik PDV";
    case Rule::PartnerId:
        return "identifikacioni broj " + partnerOf(f) + " mora imati 13 cifara (trinaest nula kod uvoza i izvoza)";
    case Rule::PartnerIdMissing:
        return "identifikacioni broj " + partnerOf(f) + " nije naveden: tačno samo za partnera koji ga nema";
    case Rule::AmountForm:
        return "iznos mora biti oblika 1234.56 ili -1234.56: cifre bez vodećih nula i razdvajanja hiljada, tačka i "
               "dvije decimale (ili prazno polje kad se iznos ne može navesti)";
    case Rule::Total: return "zbir mora biti " + e + ", koliko daju redovi faktura u ovoj koloni";
    case Rule::CountForm: return "broj redova faktura mora biti cijeli broj";
    case Rule::Count: return "broj redova faktura mora biti " + e;
    }
    // Reached only by a rule value without a case above: the message then ends after its colon,
    // where running off the function's end would be undefined.
    return {};
}

} // namespace

std::string describe(const Finding& f, const std::string& record) {
    std::string s = f.severity == Severity::Error ? "Greška" : "Upozorenje";
    if (f.line == 0) {
        s += " u file-u";
        if (!f.value.empty()) s += " \"" + f.value + "\"";
    } else {
        s += " u redu " + std::to_string(f.line);
        if (!record.empty()) s += " (" + record + ")";
        // Fields count from 1; with 0 the value is left out too. An empty value is still quoted,
        // so that a blank field shows as "".
        if (f.field > 0) s += ", polje " + std::to_string(f.field) + " \"" + f.value + "\"";
    }
    return s + ": " + ruleText(f);
}

namespace {
// Bosnian plurals: 1, 21, 31 ... one form; 2-4, 22-24 ... another; the rest a third.
int pluralForm(std::int64_t n) {
    const auto last = n % 10, lastTwo = n % 100;
    // The last two digits overrule the last one: 21 takes form 0, while 11 and 111 fall through to
    // form 2, as 12 to 14 do below. Zero takes form 2 as well.
    if (last == 1 && lastTwo != 11) return 0;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return 1;
    return 2;
}
} // namespace

std::string errorCount(std::int64_t n) {
    // Indexed by pluralForm(), so the order is fixed: 1 greška, 3 greške, 11 grešaka.
    static const char* const kForms[] = {" greška", " greške", " grešaka"};
    return std::to_string(n) + kForms[pluralForm(n)];
}

std::string lineCount(std::int64_t n) {
    static const char* const kForms[] = {" red", " reda", " redova"};
    return std::to_string(n) + kForms[pluralForm(n)];
}

std::string warningCount(std::int64_t n) {
    // Both plural forms of this noun are alike (2 upozorenja, 5 upozorenja), so only form 0 is
    // told apart.
    return std::to_string(n) + (pluralForm(n) == 0 ? " upozorenje" : " upozorenja");
}

} // namespace tolvera::ebooks
