#pragma once

#include "RunOptions.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class BoardModel;
class MessageService;
class RunModel;
class mdlM_Tape;

// What the route logic works with, handed in by the application object: the two models, the
// tape, the message boxes, the options as values, and the sound, pause and clock.
struct RunServices {
    RunModel& run;
    BoardModel& board;
    mdlM_Tape& tape;
    MessageService& messages;
    std::function<RunOptions()> options;
    std::function<StopOptions()> stopOptions;
    // File, slot, wait for the end (non-zero), pause after it in ms.
    std::function<void(const QString&, const QString&, int16_t, int16_t)> playSound;
    // A blocking pause that keeps the windows painting and holds input back.
    std::function<void(int)> pause;
    std::function<QDateTime()> now;
};
