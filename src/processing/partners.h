#pragma once
// The partner fields the lists and printouts show beside a book record,
// looked up once per partner code and run.
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "base/text.h"
#include "processing/period.h"

namespace tolvera {

class Station;

struct PartnerInfo {
    bool found = false; // false: a missing partner leaves the joined fields empty
    Str<30> U3_NPA;
    Str<25> U3_MPA;
    Str<15> U3_POB;
    Str<25> U3_MBR;
};

// L1:W1_DOB: the name without its trailing blanks, one blank, the place
// without its trailing blanks.
Str<50> partnerLine(const PartnerInfo& p);

class PartnerLookup {
public:
    explicit PartnerLookup(Station& st);
    // By PKO:KeyU3_SPA. The reference stays valid for the life of the lookup.
    // A partner that could not be read comes back as not found and sets
    // readFailed(): whatever is made of it must then be refused.
    const PartnerInfo& get(std::int32_t code);
    bool readFailed() const { return readFailed_; }

private:
    Station& st_;
    bool readFailed_ = false;
    OpenForRun open_;
    // The partners of one state for the whole run, read without taking a
    // lock per partner.
    ReadSnapshot state_;
    std::unordered_map<std::int32_t, PartnerInfo> cache_;
};

} // namespace tolvera
