#pragma once
// A station with every file of the dictionary, each named by its prefix:
// `st.KU.KU_PRE` is the company code in the KUF buffer.
#include <filesystem>

#include "dictionary/file.h"
#include "dictionary/records.h"

namespace tolvera {

class Station : public StationBase {
public:
    explicit Station(std::filesystem::path dataDir = ".");
    explicit Station(DataSource source);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    File<KUFPED> KU{*this};
    File<KIFPED> KI{*this};
    File<KIFISPOR> KIFN{*this};
    File<KUFNABAV> KUFN{*this};
    File<PDVPRV> PDV{*this};
    File<REGURED> REG2{*this};
    File<KONROB> KON2{*this};
    File<PPODAC> PPO{*this};
    File<RPODAC> RPO{*this};
    File<PKOMIT> PKO{*this};
    File<KOMITS> KOM{*this};
    File<OPCIJE> OPC{*this};
    File<DRZAVE> DRZ{*this};
    File<REGIJE> REG{*this};
    File<OPSTIN> OPS{*this};
    File<BANKE> BAN{*this};
    File<BANKE1> BAN1{*this};
};

} // namespace tolvera
