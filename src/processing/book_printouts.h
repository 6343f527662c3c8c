#pragma once
// The data of the four printed books: which records they print and in what
// order, the values set for each row, the totals band and the numbering.
// The report writer lays these out; nothing here knows about pages.
#include <cstdint>
#include <functional>
#include <string>

#include "base/date.h"
#include "base/decimal.h"
#include "base/text.h"
#include "dictionary/records/kifped.h"
#include "dictionary/records/kufped.h"
#include "processing/kif_processing.h"
#include "processing/kuf_processing.h"
#include "processing/period.h"

namespace tolvera {

class Station;

enum class BookPrintout {
    KIF,         // PrintKIFPED: by invoice date
    KUF,         // PrintKUFPED: the whole book by processing date
    KUFDomestic, // PrintKUFPED1: received in the period, KU:KU_VRS = 1, by invoice date
    KUFImport,   // PrintKUFPED2: received in the period, KU:KU_VRS = 2, by invoice date
};

const char* procedureName(BookPrintout b); // "PrintKIFPED", ...

// What a run prints from and where its numbering continues.
struct PrintoutSettings {
    Period period;
    // The query asks for the last printed ordinal and page plus one, so the
    // first row prints firstOrdinal and the first page firstPage as entered.
    std::int32_t firstOrdinal = 1; // G1:W1_ODBRI
    std::int32_t firstPage = 1;    // G1:W1_BRSTR
    Date processingDate;           // W1_DAB, printed in the page header

    // The shared variables as they are now, processed today.
    static PrintoutSettings fromSelection();
    // Ordinal of the row with 0-based index i, and number of the page with
    // 0-based index i.
    std::int32_t ordinal(std::int64_t rowIndex) const;
    std::int32_t pageNumber(int pageIndex) const;
};

// The page header. Texts of the program are UTF-8; values from the files
// are Windows-1250 like every record field.
struct BookHeader {
    Str<25> companyName;    // PPO:U1_NPR, 25 characters; empty when the company is missing
    Str<20> companyPlace;   // PPO:U1_MPR, 20 characters
    const char* idLabel;    // "Poreski broj:" or "Ident-broj:"
    Str<25> idValue;        // PPO:U1_POB (15 characters in the KIF book) or PPO:U1_MBR
    const char* title;      // "Knjiga izlaznih faktura" / "Knjiga ulaznih faktura"
    const char* periodText; // "Prodaje za priod od:" / "Kupovine za priod od:"
    Date from, to;          // then "do:" and "godine"
    Date processingDate;    // after "Datum obrade:"
    const char* tag;        // KUF only: "Svi podaci", "Domaća roba", "Uvoz ukupno"; "" for KIF
    // Set when the company could not be read (not when it is missing): the
    // header would name no company, so the printout is refused with it.
    std::string refusal;
};

BookHeader bookHeader(Station& st, BookPrintout b, const PrintoutSettings& s);

// Whether a KUF record is printed by one of the three KUF printouts.
bool kufPrinted(const KUFPED& r, const Period& p, BookPrintout b);

struct KifPrintRow {
    std::int32_t ordinal;  // column 1
    const KIFPED& rec;
    Str<50> W1_DOB;        // the buyer's name and place
    Str<15> U3_POB;        // the buyer's identification number
};

struct KufPrintRow {
    std::int32_t ordinal;  // column 1
    const KUFPED& rec;
    Str<50> W1_DOB;        // the supplier's name and place
    Str<25> U3_MBR;        // the supplier's identification number
    Dec<6> W1_UKP;         // PrintKUFPED2: the row's import costs; 0 in the others
};

// The sums of the six import costs over the printed rows, under their labels
// "Iznos carine:" ... "Iznos prelevmana:", and their total under "Ukupno:".
struct ImportCosts {
    Decimal ICA, PRZ1, ZAT, OST, AKC, PRV;
    void add(const KUFPED& r);
    Decimal total() const; // L1:W1_UKP summed over the rows
    bool operator==(const ImportCosts&) const = default;
};

// A refused run prints nothing: the rows handed over before the refusal are
// not the book, so the caller drops them, and the totals band is all 0.
struct KifPrintResult {
    KifSums totals;        // "Ukupno:" under each amount column
    std::int64_t rows = 0;
    bool cancelled = false;
    std::string refusal;   // the book could not be read to its end
    bool ok() const { return refusal.empty(); }
};

struct KufPrintResult {
    KufSums totals;        // "Ukupno:" under each amount column
    ImportCosts costs;     // PrintKUFPED2 prints this block, even when all 0
    bool printsImportCosts = false;
    std::int64_t rows = 0;
    bool cancelled = false;
    std::string refusal;   // a row's import costs do not fit L1:W1_UKP, or the book could not be
                           // read to its end; printing stops
    bool ok() const { return refusal.empty(); }
};

// Hands each printed row, in print order, to `row` (false cancels), then
// returns the totals band of exactly the rows handed over. A read error in
// the book refuses the run ("Knjiga nije odštampana: ...").
KifPrintResult printKifRows(Station& st, const PrintoutSettings& s, const std::function<bool(const KifPrintRow&)>& row);
// b is one of the three KUF printouts.
KufPrintResult printKufRows(Station& st, BookPrintout b, const PrintoutSettings& s,
                            const std::function<bool(const KufPrintRow&)>& row);

} // namespace tolvera
