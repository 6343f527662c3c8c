#pragma once

namespace tolvera {

// Makes the book windows known to the frame's menu by procedure name.
void registerBooksWindows();

} // namespace tolvera
