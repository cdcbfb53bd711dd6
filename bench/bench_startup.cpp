// Time from the start-up sequence to the board's first paint, on the platform that the
// environment selects (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "FareDisplayApp.h"
#include "Fonts.h"
#include "Form1.h"
#include "IniFormat.h"
#include "MessageService.h"
#include "QtCompanion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A figure of /proc/self/status in megabytes ("VmRSS", "RssAnon"); 0 where there is none.
double statusMegabytes(const QByteArray& name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

// From a fresh application object (windows, cells, panel picture) to the first paint, with the
// settings file, when there is one, loaded as the start-up's last step.
void startUpToFirstPaint(benchmark::State& state, const IniLocation& settings) {
    QtMessageService messages;
    QtCompanion companion;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        FareDisplayApp app(messages, companion);
        app.iniIo().setLocation(settings);
        QEventLoop loop;
        QObject::connect(&app.board(), &Form1::firstPainted, &loop, &QEventLoop::quit);
        app.startUp();
        loop.exec();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // What the process holds with the windows up (the last iteration's are still there).
        state.counters["rss_MB"] = statusMegabytes("VmRSS");
        state.counters["rss_anon_MB"] = statusMegabytes("RssAnon");
    }
}

void BM_StartUpToFirstPaint(benchmark::State& state) {
    startUpToFirstPaint(state, IniLocation());
}
BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Every setting away from its first-start value and every text set, the preview folded out.
QByteArray fullSettingsFile() {
    IniRecords r;
    const QString folder = QStringLiteral("/usr/local/share/カナリエ/運賃データ/");
    r.dataFolder = {folder, folder};
    r.panel = {0,
               0x010203,
               0x040506,
               0x070809,
               5,
               1,
               -1,
               0,
               -1,
               0,
               -1,
               0,
               -1,
               0,
               folder + QStringLiteral("off.bmp"),
               folder + QStringLiteral("on1.bmp"),
               folder + QStringLiteral("on2.jpg")};
    r.degit = {0x112233, 0x445566, 0x778899, 1, 39, 1, 1, 5, 1, 6, 1, 149, 7};
    r.chimei = {0x102030, 0x405060, 2, 1};
    for (QString* text :
         {&r.sound.RouteSetSound, &r.sound.ResetSound, &r.sound.StepSound, &r.sound.StepSound1,
          &r.sound.StepSound2, &r.sound.StepSound3, &r.sound.PreAnnounceSound,
          &r.sound.PreAnnounceSound1, &r.sound.PreAnnounceSound2, &r.sound.PreAnnounceSound3})
        *text = folder + QStringLiteral("チャイム.wav");
    r.sound.StepSoundColumn = 40;
    r.seirikenPrev = {
        1, folder + QStringLiteral("標準.4SP"), {0, 0, -1}, QStringLiteral("2026/12/20")};
    r.ctrlData = {1, 250, 1200, 1, 1, 200 * 15, 300 * 15};
    r.form = {40 * 15, 30 * 15};
    for (size_t i = 0; i < r.CustColors.size(); ++i)
        r.CustColors[i] = int32_t(0x00010101 * i);
    for (int k = 1; k <= IniRecords::CellCount; ++k)
        r.DegitCell[size_t(k)] = {1, 2, 3};
    return IniFormat::encode(r);
}

void BM_StartUpToFirstPaintWithFullSettings(benchmark::State& state) {
    QTemporaryDir folder;
    const QString name = QStringLiteral("bench.in4");
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(fullSettingsFile()) < 0) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    file.close();
    startUpToFirstPaint(state, IniLocation(folder.path(), QString(), name));
}
BENCHMARK(BM_StartUpToFirstPaintWithFullSettings)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication application(argc, argv);
    Fonts::install();
    std::fprintf(stderr, "QApplication and fonts ready after %.1f ms\n",
                 static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
