#pragma once
// Two small books in which every amount of every record differs from every
// other: field number f of a record with tag p holds 2^f * p cents, the tags
// being 1 and distinct odd primes. A figure made of the wrong field, the
// wrong sign or one record too many or too few then comes out as a different
// number. The period is March 2010, the company 7; company 8 lies beside it.
#include <cstdint>

#include "processing/books_fixture.h"

namespace tolvera::test {

inline Decimal bits(int field, int tag) { return Decimal::fromCents((std::int64_t{1} << field) * tag); }

class ReviewBooks : public BooksFixture {
protected:
    static constexpr int kCompany = 7;

    void SetUp() override {
        BooksFixture::SetUp();
        company(kCompany, "Revizija d.o.o.", "4209876543210XYZ", "71000   ", "Sarajevo  ", "MB-7-0001");
        partner(100, "Kupac A  ", "Mostar  ", "POB-100", "MBR-100");
        partner(200, "Kupac B", "Tuzla", "POB-200", "MBR-200");
        partner(500, "Dobavljač C ", "Zenica ", "POB-500", "MBR-500");

        // KIF, inserted out of order. Tag, ordinal, company, invoice date, buyer.
        struct KifIn {
            int tag, red, pre;
            Date dad;
            int kup;
        } kifs[] = {
            {5, 9, 7, d(31, 3, 2010), 300},  // K3: last day, buyer missing
            {7, 1, 7, d(28, 2, 2010), 100},  // K4: day before the period
            {17, 8, 7, d(15, 3, 2010), 100}, // K7: same day as K2, later ordinal
            {1, 5, 7, d(1, 3, 2010), 100},   // K1: first day
            {11, 3, 7, d(1, 4, 2010), 200},  // K5: day after the period
            {3, 2, 7, d(15, 3, 2010), 200},  // K2
            {13, 4, 8, d(15, 3, 2010), 100}, // K6: other company
        };
        for (const KifIn& k : kifs)
            kif(k.pre, k.red, [&](KIFPED& r) {
                r.KI_DAD = k.dad;
                r.KI_KUP = k.kup;
                r.KI_IZN = bits(0, k.tag);
                r.KI_IZP = bits(1, k.tag);
                r.KI_IZI = bits(2, k.tag);
                r.KI_OSP = bits(3, k.tag);
                r.KI_OSN = bits(4, k.tag);
                r.KI_IPO = bits(5, k.tag);
                r.KI_IPN = bits(6, k.tag);
                r.KI_IPD = bits(7, k.tag);
                r.KI_IFB = bits(8, k.tag);
                r.KI_IRS = bits(9, k.tag);
                r.KI_IDB = bits(10, k.tag);
            });

        // KUF. Tag, ordinal, company, kind, invoice / processing / receipt date.
        struct KufIn {
            int tag, red, pre, vrs;
            Date dad, dao, dap;
            int dob;
        } kufs[] = {
            {29, 10, 7, 1, d(15, 3, 2010), d(20, 3, 2010), d(20, 3, 2010), 500}, // U10
            {23, 9, 7, 2, d(15, 3, 2010), d(15, 3, 2010), d(15, 3, 2010), 500},  // U9: import
            {1, 1, 7, 1, d(10, 2, 2010), d(5, 3, 2010), d(5, 3, 2010), 500},    // U1: invoice of February
            {3, 2, 7, 2, d(25, 2, 2010), d(2, 4, 2010), d(1, 3, 2010), 500},    // U2: received on the first day, processed after
            {5, 3, 7, 1, d(20, 3, 2010), d(31, 3, 2010), d(2, 4, 2010), 500},   // U3: processed on the last day, received after
            {7, 4, 7, 2, d(31, 3, 2010), d(1, 3, 2010), d(31, 3, 2010), 999},   // U4: import, supplier missing
            {11, 5, 7, 3, d(12, 3, 2010), d(12, 3, 2010), d(12, 3, 2010), 500}, // U5: neither domestic nor import
            {13, 6, 7, 1, d(15, 3, 2010), d(28, 2, 2010), d(28, 2, 2010), 500}, // U6: before the period
            {17, 7, 7, 1, d(15, 3, 2010), d(15, 3, 2010), Date{}, 500},         // U7: never received
            {19, 8, 8, 1, d(15, 3, 2010), d(15, 3, 2010), d(15, 3, 2010), 500}, // U8: other company
        };
        for (const KufIn& k : kufs)
            kuf(k.pre, k.red, [&](KUFPED& r) {
                r.KU_VRS = static_cast<std::uint8_t>(k.vrs);
                r.KU_DAD = k.dad;
                r.KU_DAO = k.dao;
                r.KU_DAP = k.dap;
                r.KU_DOB = k.dob;
                r.KU_INP = bits(0, k.tag);
                r.KU_IZN = bits(1, k.tag);
                r.KU_IZP = bits(2, k.tag);
                r.KU_IUP = bits(3, k.tag);
                r.KU_UPO = bits(4, k.tag);
                r.KU_UPN = bits(5, k.tag);
                r.KU_IFB = bits(6, k.tag);
                r.KU_IRS = bits(7, k.tag);
                r.KU_IDB = bits(8, k.tag);
                r.KU_ICA = bits(9, k.tag);
                r.KU_PRZ1 = bits(10, k.tag);
                r.KU_ZAT = bits(11, k.tag);
                r.KU_OST = bits(12, k.tag);
                r.KU_AKC = bits(13, k.tag);
                r.KU_PRV = bits(14, k.tag);
            });
    }

    static Decimal cents(std::int64_t c) { return Decimal::fromCents(c); }
};

} // namespace tolvera::test
