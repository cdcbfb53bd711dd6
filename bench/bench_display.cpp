// Showing one stop (DispData): forty fares, four information cells and a six-character stop name
// drawn into the cells' and the strip's back buffers. Goal: under 1 ms, a sixteenth of a 60 Hz
// frame. The "Shown" variant has the windows on screen, so that the paints of the step that
// processes pending events are counted too. The "Ticket" variant also draws the ticket preview
// through the plug-in host with the sample NW-7 plug-in (texts and a barcode at every stop);
// goal: under 2 ms, read against the variant without it. Last the whole board painted again with
// nothing changed (as when its window is uncovered), at its own size and three times as large.
#include "Cp932.h"
#include "DataIo.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "Hy3File.h"
#include "M_Degit.h"
#include "PicturePreview.h"
#include "QtCompanion.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Two stops with all forty fares set and six-character names; showing them in turn changes
// every cell and the name each time.
std::vector<DataRec> twoFullStops() {
    const QString names[2] = {QStringLiteral("市立病院前東"), QStringLiteral("中央図書館北")};
    std::vector<DataRec> records(2);
    for (int e = 0; e < 2; ++e) {
        DataRec& rec = records[size_t(e)];
        rec.ChimeiBytes = Cp932::fromUnicode(names[e]);
        rec.SeiriNum = int16_t(e + 1);
        for (int k = 1; k <= 40; ++k)
            rec.Col[size_t(k - 1)] = int16_t(170 + 10 * ((k + e) % 60));
        rec.Col[40] = int16_t(e + 1);
    }
    return records;
}

void BM_DispData(benchmark::State& state) {
    const bool shown = state.range(0) != 0;
    const bool ticket = state.range(1) != 0;
    RecordingMessageService messages;
    std::unique_ptr<Companion> companion;
    if (ticket)
        companion = std::make_unique<QtCompanion>();
    else
        companion = std::make_unique<ScriptedCompanion>();
    FareDisplayApp app(messages, *companion, quietSound());
    app.setEndProgramAction([] {});
    if (shown) {
        app.startUp();
    } else {
        app.board().DegitInit();
        app.panel();
    }
    DataIo& data = app.data();
    if (!data.loadHy3Contents(Hy3File::write(twoFullStops()), 1, messages, nullptr))
        std::abort();
    data.KeitoStr = QStringLiteral("00123");
    frmOption& options = app.options();
    options.setShowStopOrder(true);
    options.setStopOrderCell(0);
    options.setShowTicketNumber(true);
    options.setTicketNumberCell(1);
    options.setShowRouteNumber(true);
    options.setRouteNumberCell(2);
    options.setShowDataColumn(true);
    options.setDataColumn(40);
    options.setDataColumnCell(3);

    frmCtl& panel = app.panel();
    if (ticket) {
        const QString plugin = QStringLiteral(KNR_SAMPLE_DATA_DIR "/nw7.4SP");
        if (options.SetPlgin(plugin) == 0)
            std::abort();
        options.setUseTicketPreview(true);
        options.setTicketPluginFile(plugin);
        // The ticket's border is black: the preview is really drawn.
        panel.DispData(1);
        if (panel.picSeirikenPrev->image().pixel(3, 3) != qRgb(0, 0, 0))
            std::abort();
    }
    int16_t row = 1;
    for (auto _ : state) {
        panel.DispData(row);
        benchmark::DoNotOptimize(app.board().Degit[40]->surface().constBits());
        row = int16_t(3 - row);
    }
}

void BM_BoardRepaint(benchmark::State& state) {
    const qreal scale = qreal(state.range(0)) / 100;
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app(messages, companion, quietSound());
    app.setEndProgramAction([] {});
    Form1& board = app.board();
    board.DegitInit();
    DataIo& data = app.data();
    if (!data.loadHy3Contents(Hy3File::write(twoFullStops()), 1, messages, nullptr))
        std::abort();
    app.panel().DispData(1);
    board.setBoardScale(scale);
    QImage screen(board.size(), QImage::Format_RGB32);
    board.render(&screen);
    for (auto _ : state) {
        board.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_DispData)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"Shown", "Ticket"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardRepaint)
    ->Arg(100)
    ->Arg(300)
    ->ArgName("scale_percent")
    ->Unit(benchmark::kMicrosecond);
