// The stop-name strip: long names laid out and drawn, and how much of a processor its scroll
// takes while it runs on screen (offscreen unless QT_QPA_PLATFORM says otherwise).
#include "ChimeiCtl_B.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

const QString TwentyCharacters = QStringLiteral("国際展示場正門駅前（東京ビッグサイト）行");

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// SetChimei for a name of 20 characters: ten cells cut, printed, sampled; the scroll prepared.
void BM_SetChimeiLong(benchmark::State& state) {
    ChimeiCtl_B strip;
    strip.restore({.ForeColor = 0x0080C0FF, .Appearance = 0});
    strip.SetChimei(TwentyCharacters); // the fonts open at the first glyph
    for (auto _ : state) {
        strip.SetChimei(TwentyCharacters);
        benchmark::DoNotOptimize(strip.nameSurface().image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_SetChimeiLong)->Unit(benchmark::kMicrosecond);

// SetChimei for names of n full-width characters, up to 16383, the longest name a fare file's
// 16-bit length holds. Set beside BM_SetChimeiLong: the time per character falls as the name
// grows (only the cells in view are drawn), and the bytes the strip holds for the name's cells
// and pixels grow by a few bytes a character.
void BM_SetChimeiFullWidth(benchmark::State& state) {
    const auto length = int(state.range(0));
    QString name;
    name.reserve(length);
    for (int i = 0; i < length; ++i)
        name += TwentyCharacters[i % TwentyCharacters.size()];
    ChimeiCtl_B strip;
    strip.restore({.ForeColor = 0x0080C0FF, .Appearance = 0});
    strip.SetChimei(TwentyCharacters);
    for (auto _ : state) {
        strip.SetChimei(name);
        benchmark::DoNotOptimize(strip.nameSurface().image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * length);
    state.counters["bytes_held"] =
        double(strip.layout().bytesHeld() + strip.nameSurface().image().sizeInBytes());
    state.counters["surface_height"] = strip.nameSurface().height();
}
BENCHMARK(BM_SetChimeiFullWidth)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16383)
    ->ArgName("chars")
    ->Unit(benchmark::kMicrosecond);

// Processor time over wall time while a long name scrolls for 3 s on a shown board-sized
// window, at the given Speed and board scale (in thousandths: 1000 is the board's own size,
// 6655 the board fitted to a 3840 x 2160 screen). A loop running passes back to back would
// read 1.0.
void BM_ScrollCpu(benchmark::State& state) {
    const auto speed = int16_t(state.range(0));
    const qreal scale = qreal(state.range(1)) / 1000;
    for (auto _ : state) {
        QWidget board;
        board.resize(QSize(577, 248) * scale);
        auto* strip = new ChimeiCtl_B(&board);
        strip->setGeometry(29, 28, 35, 192);
        strip->restore(
            {.ForeColor = 0x0080C0FF, .Speed = speed, .ScrollStartWait = 0, .Appearance = 0});
        strip->setViewScale(scale);
        strip->move(QPoint(29, 28) * scale);
        board.show();
        QCoreApplication::processEvents();
        strip->SetChimei(TwentyCharacters);
        const double cpuStart = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = processCpuSeconds() - cpuStart;
        const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
        state.counters["cpu_fraction"] = cpu / elapsed;
        state.counters["top"] = strip->nameSurface().top();
        state.SetIterationTime(elapsed);
    }
}
// The fit of a 3840 x 2160 screen: min(3840 / 577, 2160 / 248).
constexpr int64_t FitTo4K = 6655;

BENCHMARK(BM_ScrollCpu)
    ->Args({1, 1000})
    ->Args({5, 1000})
    ->Args({2000, 1000})
    ->Args({5, 3000})
    ->Args({2000, 3000})
    ->Args({1, FitTo4K})
    ->Args({5, FitTo4K})
    ->Args({2000, FitTo4K})
    ->ArgNames({"Speed", "scale_milli"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
