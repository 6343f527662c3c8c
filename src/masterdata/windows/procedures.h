#pragma once

namespace tolvera {

// Makes the master-data windows known to the frame's menu by procedure name.
void registerMasterdataWindows();

} // namespace tolvera
