#pragma once

namespace tolvera {

// Makes the VAT windows known by procedure name: the frame's menu starts
// the goods accounts, the tax-office lookups open the regional offices.
void registerVatWindows();

} // namespace tolvera
