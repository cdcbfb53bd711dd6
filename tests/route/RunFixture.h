#pragma once

// The run's model, the board's model and the route logic over a scratch fare folder, with no
// window: the sounds asked for and the pauses are recorded, the clock is fixed.
#include "BoardModel.h"
#include "Hy3File.h"
#include "RecordingMessageService.h"
#include "RunControl.h"
#include "RunModel.h"
#include "mdlM_Tape.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <functional>
#include <vector>

struct RunFixture {
    RunFixture() {
        options.FareDataFolder = dir.path();
        options.TapeDataFolder = dir.path();
    }

    // Writes route `number`'s fare data file into the scratch folder.
    void writeRoute(const QString& number, const std::vector<DataRec>& records) {
        QFile file(dir.filePath(number + QStringLiteral(".hy3")));
        if (file.open(QIODevice::WriteOnly))
            file.write(Hy3File::write(records));
    }

    QTemporaryDir dir;
    RunOptions options;
    RunModel run;
    BoardModel board;
    mdlM_Tape tape;
    RecordingMessageService messages;
    QStringList sounds;
    QList<int> pauses;
    std::function<void()> duringPause;
    RunControl control{RunServices{
        run, board, tape, messages, [this] { return options; }, [this] { return options.stop; },
        [this](const QString& file, const QString&, int16_t, int16_t) { sounds.append(file); },
        [this](int ms) {
            pauses.append(ms);
            if (duringPause)
                duringPause();
        },
        [] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); }}};
};
