#include "dictionary/station.h"

#include "dictionary/relations.h"

namespace tolvera {

Station::Station(std::filesystem::path dataDir) : StationBase(std::move(dataDir)) {
    setRelations(&dictionaryRelations());
}

Station::Station(DataSource source) : StationBase(std::move(source)) {
    setRelations(&dictionaryRelations());
}

// Members go before the base, so whatever a window left open is closed while
// the files still exist.
Station::~Station() { closeAll(); }

} // namespace tolvera
