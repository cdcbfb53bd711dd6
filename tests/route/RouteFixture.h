#pragma once

// A started application whose fare data folder is a scratch folder, with the sounds it asks
// for, its pauses and its clock under the test's control. Routes are written by the test.
#include "ChimeiCtl_B.h"
#include "Cp932.h"
#include "DataIo.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "Hy3File.h"
#include "KeypadButton.h"
#include "M_Degit.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "RouteData.h"
#include "ScriptedCompanion.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

using SoundRequest = FareDisplayApp::SoundRequest;

inline bool operator==(const SoundRequest& a, const SoundRequest& b) {
    return a.fileName == b.fileName && a.slotName == b.slotName && a.waitForEnd == b.waitForEnd &&
           a.pauseMs == b.pauseMs;
}

namespace QTest {
template <> inline char* toString(const SoundRequest& r) {
    return qstrdup(QStringLiteral("{%1, %2, %3, %4}")
                       .arg(r.fileName, r.slotName)
                       .arg(r.waitForEnd)
                       .arg(r.pauseMs)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

struct RouteFixture {
    // The speech engine the panel's load makes: none unless a test gives one.
    explicit RouteFixture(FareDisplayApp::SpeechEngineFactory speech = {})
        : speechEngineSet((app.setSpeechEngineFactory(std::move(speech)), true)) {
        QVERIFY(dir.isValid());
        app.setEndProgramAction([] {});
        app.setSoundObserver([this](const SoundRequest& request) { sounds.append(request); });
        app.setPause([this](int ms) {
            pauses.append(ms);
            if (duringPause)
                duringPause();
        });
        app.setClock([this] { return clock; });
        app.startUp();
        options.setFareDataFolder(dir.path());
        options.setTapeDataFolder(dir.path());
        options.setRouteSetSound(sound("route_set.wav"));
        options.setResetSound(sound("reset.wav"));
        options.setStepSound(sound("step.wav"));
        options.setStepSound1(sound("step1.wav"));
        options.setStepSound2(sound("step2.wav"));
        options.setStepSound3(sound("step3.wav"));
        messages.clear();
    }

    // A sound file name in the scratch folder; nothing is written there, so nothing plays.
    QString sound(const QString& name) const { return dir.filePath(name); }

    void writeRoute(const QString& route, const std::vector<DataRec>& records) const {
        writeFile(route + QStringLiteral(".hy3"), Hy3File::write(records));
    }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    void press(int key) { panel.CommandButton1[key]->click(); }
    // Keys "系統", the route digits, "区間", the section digits on the keypad.
    void keyIn(const QString& route, const QString& section) {
        press(10);
        for (const QChar digit : route)
            press(digit.digitValue());
        press(11);
        for (const QChar digit : section)
            press(digit.digitValue());
    }
    // Keys the route in and presses the keypad's "リセット"; the sounds of the keys are dropped.
    void setRoute(const QString& route, const QString& section) {
        keyIn(route, section);
        sounds.clear();
        panel.Command1[1]->click();
    }
    void forward() { panel.Command2[1]->click(); }
    void back() { panel.Command2[0]->click(); }

    QVariant cell(int k) const { return board.Degit[k]->Value(); }
    QVariantList cells() const {
        QVariantList values;
        for (int k = 1; k <= Form1::CellCount; ++k)
            values.append(cell(k));
        return values;
    }
    QString stripName() const { return board.ChimeiCtl->chimei(); }

    QTemporaryDir dir;
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    // Set before the next members create the panel, whose load makes the engine.
    bool speechEngineSet;
    frmOption& options = app.options();
    frmCtl& panel = app.panel();
    Form1& board = app.board();
    DataIo& data = app.data();
    QList<SoundRequest> sounds;
    QList<int> pauses;
    std::function<void()> duringPause;
    QDateTime clock{QDate(2024, 3, 5), QTime(7, 8, 9)};
};
