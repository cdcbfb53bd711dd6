// Time from the start-up sequence to the board's first paint, on the platform that the
// environment selects (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "FareDisplayApp.h"
#include "Fonts.h"
#include "Form1.h"
#include "MessageService.h"
#include "QtCompanion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

namespace {

// From a fresh application object (windows, cells, panel picture) to the first paint.
void BM_StartUpToFirstPaint(benchmark::State& state) {
    QtMessageService messages;
    QtCompanion companion;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        FareDisplayApp app(messages, companion);
        QEventLoop loop;
        QObject::connect(&app.board(), &Form1::firstPainted, &loop, &QEventLoop::quit);
        app.startUp();
        loop.exec();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
