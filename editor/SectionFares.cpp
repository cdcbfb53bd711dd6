/*
 * Prices each stop and ticket pair by how many stops lie between the ticket's issuing stop and the
 * current one, after a first pass has found the issuing stops.
 */
#include "SectionFares.h"

#include <algorithm>
#include <array>

namespace SectionFares {

namespace {

constexpr int TicketCount = 40;

// The stop (0-based) where each ticket 1..40 is issued; -1 for a ticket no stop issues.
std::array<int, TicketCount + 1> issuingStops(const std::vector<DataRec>& stops) {
    std::array<int, TicketCount + 1> issued;
    issued.fill(-1);
    for (size_t s = 0; s < stops.size(); ++s) {
        const int ticket = stops[s].SeiriNum;
        // A number outside 1..40 is ignored, and a ticket repeated at later stops keeps its first
        // one.
        if (ticket >= 1 && ticket <= TicketCount && issued[size_t(ticket)] < 0)
            issued[size_t(ticket)] = int(s);
    }
    return issued;
}

} // namespace

FarePaste::Block fill(const std::vector<DataRec>& stops, const std::vector<int16_t>& bySections) {
    const std::array<int, TicketCount + 1> issued = issuingStops(stops);
    FarePaste::Block block(stops.size(), std::vector<int16_t>(TicketCount, 0));
    if (bySections.empty())
        return block;
    for (size_t s = 0; s < stops.size(); ++s) {
        for (int ticket = 1; ticket <= TicketCount; ++ticket) {
            const int from = issued[size_t(ticket)];
            if (from < 0 || from > int(s))
                continue;
            // The early return for an empty table keeps size() - 1 from wrapping. With fares {170,
            // 180, 200}, a ticket from stop 0 costs min(3, 2) = 2 sections at stop 3, so 200.
            const size_t sections = std::min(s - size_t(from), bySections.size() - 1);
            block[s][size_t(ticket - 1)] = bySections[sections];
        }
    }
    return block;
}

} // namespace SectionFares
