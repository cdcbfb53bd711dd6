#pragma once

#include "FarePaste.h"
#include "Hy3File.h"

#include <cstdint>
#include <vector>

// Fares from a fare-by-section table (区間運賃表): the fare for a trip of n sections is
// `bySections[n]` (the last one for longer trips). A ticket is issued at the first stop that
// gives its number; from there on each stop's fare for it is that of the sections travelled
// since, and before it 0 (a ticket not issued yet), as the board shows a ticket no one holds.
namespace SectionFares {

// Rows for every stop, one column for each of the forty tickets.
FarePaste::Block fill(const std::vector<DataRec>& stops, const std::vector<int16_t>& bySections);

} // namespace SectionFares
