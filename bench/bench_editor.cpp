// The route editor on a full route (301 stops with their announcement list of 602 entries):
// opening it, against what a route set reads of the same files (the fare data file's records
// parsed and the list read); a 301 x 40 paste applied and the fare table shown again; and its
// undo. The opening is measured for the model alone and for the window with its three tables.
#include "../tests/route/RunFixture.h"
#include "Cp932.h"
#include "FareTableModel.h"
#include "FareTableView.h"
#include "RegularFile.h"
#include "RouteEditorWindow.h"
#include "TapeCsv.h"
#include "TapeFile.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int Stops = 301;

// Route 301 in the fixture's folder.
void writeFullRoute(RunFixture& fixture) {
    std::vector<DataRec> records(static_cast<size_t>(Stops));
    QByteArray tape;
    for (int e = 1; e <= Stops; ++e) {
        DataRec& rec = records[size_t(e - 1)];
        rec.ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市立総合病院前%1号").arg(e));
        rec.SeiriNum = int16_t(std::min(e, 40));
        // Columns up to the stop's own number, at most 40, get a fare and the rest 0. Stop 3 gets
        // 190, 180, 170 and then zeros; stop 301 starts at 3170, which still fits int16_t.
        for (int k = 1; k <= 40; ++k)
            rec.Col[size_t(k - 1)] = int16_t(k <= std::min(e, 40) ? 170 + 10 * (e - k) : 0);
        tape += TapeCsv::entryLine(QStringLiteral("次は、市立総合病院前%1号です。").arg(e), 1, 1);
        tape += TapeCsv::entryLine(QStringLiteral("お降りの方はお知らせ下さい。"), 0, 2);
    }
    fixture.writeRoute(QString::number(Stops), records);
    QFile file(fixture.dir.filePath(QStringLiteral("%1tp.csv").arg(Stops)));
    // A short write would leave a smaller list to be measured, so it ends the run.
    if (!file.open(QIODevice::WriteOnly) || file.write(tape) != tape.size())
        std::abort();
}

// Answers with one empty optional per text, keeping the result as long as the request while
// looking nothing up.
ReadingLookup::Reader noReadings(const QString& /*tapeFolder*/) {
    return [](const QStringList& texts) {
        return std::vector<std::optional<QString>>(size_t(texts.size()));
    };
}

struct Editor {
    Editor() {
        writeFullRoute(fixture);
        window.show();
        window.openRoute(Stops);
        window.tabs().setCurrentIndex(1);
        // Handles the events left by showing the window and opening the route, so that they do not
        // fall into the first measured iteration.
        QApplication::processEvents();
    }
    // repaint() paints before it returns, whereas update() would only queue the paint and leave it
    // outside the measured time.
    void showFares() { window.fareView().viewport()->repaint(); }

    // Declared before the window, which is built from fixture.control; the fixture is therefore
    // constructed first and destroyed last.
    RunFixture fixture;
    RouteEditorWindow window{fixture.control, noReadings};
};

// Cells are parted by tabs and each row, the last included, ends with a newline. With value 100
// the first row runs from 100 to 139 and the last cell is 100 + 300 + 39 = 439.
QString pasteText(int value) {
    QString text;
    for (int r = 0; r < Stops; ++r) {
        for (int c = 0; c < 40; ++c)
            text += QString::number(value + r + c) + (c < 39 ? u'\t' : u'\n');
    }
    return text;
}

void BM_ReferenceParseAndTapeLoad(benchmark::State& state) {
    RunFixture fixture;
    writeFullRoute(fixture);
    const QString fares = fixture.dir.filePath(QStringLiteral("301.hy3"));
    const QString tape = fixture.dir.filePath(QStringLiteral("301tp.csv"));
    for (auto _ : state) {
        QFile file;
        RegularFile::open(fares, file);
        const Hy3File::Contents contents = Hy3File::parse(*Hy3File::readNeededBytes(file));
        const std::optional<TapeFile::Reading> reading = TapeFile::readFile(tape);
        if (contents.records.size() != size_t(Stops) || !reading || !reading->ok)
            std::abort();
        benchmark::DoNotOptimize(contents);
    }
}
BENCHMARK(BM_ReferenceParseAndTapeLoad)->Unit(benchmark::kMicrosecond);

void BM_EditorDocumentOpen(benchmark::State& state) {
    RunFixture fixture;
    writeFullRoute(fixture);
    RouteDocument document;
    // The same document is opened again each time, so an iteration after the first also pays for
    // replacing the previous contents.
    for (auto _ : state) {
        document.open(fixture.dir.path(), fixture.dir.path(), Stops);
        if (document.stops().size() != size_t(Stops))
            std::abort();
    }
}
BENCHMARK(BM_EditorDocumentOpen)->Unit(benchmark::kMicrosecond);

// The Editor constructor has already opened the route once, so this times reopening it in a window
// that is on screen. No repaint is forced here.
void BM_EditorWindowOpen(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        editor.window.openRoute(Stops);
        if (editor.window.fareModel().rowCount() != Stops)
            std::abort();
    }
}
BENCHMARK(BM_EditorWindowOpen)->Unit(benchmark::kMicrosecond);

void BM_Paste301x40AndShow(benchmark::State& state) {
    Editor editor;
    // Built before the loop so that making the text is not timed. The two differ by 100 in every
    // cell, so taking them in turn makes each paste change the whole table.
    const QString texts[2] = {pasteText(100), pasteText(200)};
    int round = 0;
    for (auto _ : state) {
        editor.window.fareView().setCurrentIndex(editor.window.fareModel().index(0, 0));
        if (editor.window.fareView().pasteText(texts[round++ % 2]))
            std::abort();
        editor.showFares();
    }
}
BENCHMARK(BM_Paste301x40AndShow)->Unit(benchmark::kMillisecond);

void BM_UndoPaste301x40AndShow(benchmark::State& state) {
    Editor editor;
    const QString text = pasteText(100);
    for (auto _ : state) {
        // Each undo needs a fresh paste to take back. The paste and its repaint happen with the
        // clock stopped, leaving only the undo and the repaint after it in the result.
        state.PauseTiming();
        editor.window.fareView().setCurrentIndex(editor.window.fareModel().index(0, 0));
        if (editor.window.fareView().pasteText(text))
            std::abort();
        editor.showFares();
        state.ResumeTiming();
        editor.window.document().undoStack().undo();
        editor.showFares();
    }
}
BENCHMARK(BM_UndoPaste301x40AndShow)->Unit(benchmark::kMillisecond);

} // namespace
