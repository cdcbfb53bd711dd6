/*
 * Moves the loaded route's current index by one within its bounds, and picks the chime for a
 * record from the options. The two functions share no state: the caller steps first, then hands in
 * the record reached.
 */
#include "StopStepping.h"

#include "DataIo.h"
#include "RunOptions.h"

#include <algorithm>

namespace StopStepping {

bool step(DataIo& data, Direction direction) {
    // The table holds at most RowCount rows, whatever count a caller may find in DataCnt.
    const int lastIndex = std::min<int>(data.DataCnt, DataIo::RowCount) - 1;
    const int now = data.NowIdx;
    const int next = direction == Direction::Back ? now - 1 : now + 1;
    if (lastIndex < 0 || next < 0 || next > lastIndex)
        return false;
    data.NowIdx = int16_t(next);
    return true;
}

QString stepSound(const RunOptions& options, const DataRec& row) {
    if (!options.StepSoundByColumn)
        return options.StepSound;
    // The setting counts from 0, so 0 means column 1; an unchosen -1 becomes 0 and gives no sound.
    const int column = options.StepSoundColumn + 1;
    if (column < 1 || column > DataRec::ColumnCount)
        return {};
    switch (row.col(column)) {
    case 1:
        return options.StepSound1;
    case 2:
        return options.StepSound2;
    case 3:
        return options.StepSound3;
    default:
        return {};
    }
}

} // namespace StopStepping
