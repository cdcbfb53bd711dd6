#pragma once

// A made-up route for the tests of the route logic, with and without windows.
#include "Cp932.h"
#include "Hy3File.h"

#include <QString>

#include <vector>

// The fare of cell `cell` at stop `stop` of a made-up route: rising with the stop, 10-yen steps.
inline int16_t fareOf(int stop, int cell) {
    return int16_t(160 + 10 * stop + cell);
}

inline QString stopName(int stop) {
    return QStringLiteral("停留所%1").arg(stop);
}

// A route of `stops` stops, every one of the forty cells holding fareOf(stop, cell), ticket
// number 100 + stop, column 41 = stop and column 150 = -stop.
inline std::vector<DataRec> makeRoute(int stops) {
    std::vector<DataRec> records(static_cast<size_t>(stops));
    for (int e = 1; e <= stops; ++e) {
        DataRec& rec = records[size_t(e - 1)];
        rec.ChimeiBytes = Cp932::fromUnicode(stopName(e));
        rec.SeiriNum = int16_t(100 + e);
        for (int k = 1; k <= 40; ++k)
            rec.Col[size_t(k - 1)] = fareOf(e, k);
        rec.Col[40] = int16_t(e);
        rec.Col[149] = int16_t(-e);
    }
    return records;
}
