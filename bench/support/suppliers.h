#pragma once
// Suppliers as an office keeps them, for the benchmarks: Bosnian names and
// seats, a tax number of 12 digits and an identification number of 13.
#include <string>

#include "base/text.h"
#include "dictionary/station.h"

namespace tolvera::bench {

inline void addSuppliers(Station& st, int count) {
    const char* names[] = {"Čelik", "Šipad", "Žitoprerada", "Đurđevak", "Energoinvest", "Bosnalijek", "Ćevap"};
    const char* seats[] = {"Sarajevo", "Žepče", "Banja Luka", "Brčko", "Tuzla", "Mostar", "Goražde"};
    st.PKO.open();
    Transaction t(st.PKO);
    for (int s = 1; s <= count; ++s) {
        st.PKO.clear();
        st.PKO.U3_SPA = s;
        st.PKO.U3_NPA = *toCp1250(std::string(names[s % 7]) + " " + std::to_string(s) + " d.o.o.");
        st.PKO.U3_MPA = *toCp1250(seats[s % 7]);
        st.PKO.U3_POB = std::to_string(200000000000LL + s);
        st.PKO.U3_MBR = std::to_string(4200000000000LL + s);
        st.PKO.insert();
    }
    t.commit();
    st.PKO.close();
}

} // namespace tolvera::bench
