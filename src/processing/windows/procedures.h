#pragma once

namespace tolvera {

// The period queries by name, so the book browses' "Obrada" buttons can
// start them.
void registerProcessingWindows();

} // namespace tolvera
