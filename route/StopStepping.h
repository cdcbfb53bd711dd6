#pragma once

#include <QString>

#include <cstdint>

class DataIo;
struct DataRec;
struct RunOptions;

// Moving the bus one stop back or forward within the loaded route, and the chime for the stop
// reached.
namespace StopStepping {

enum class Direction { Back, Forward };

// Moves NowIdx one stop. False, and nothing changed, at the first or last loaded record, before
// any route has loaded, or where the next row would lie outside the table.
bool step(DataIo& data, Direction direction);

// The stepping sound for arriving at `row`: StepSound always, or by the value 1, 2 or 3 of the
// chosen data column StepSound1..3; empty (no sound) for any other value or column.
QString stepSound(const RunOptions& options, const DataRec& row);

} // namespace StopStepping
