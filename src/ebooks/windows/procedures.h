#pragma once

namespace tolvera {

// Makes the electronic books window known to the frame's menu.
void registerEbooksWindows();

} // namespace tolvera
