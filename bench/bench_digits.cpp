// The fare board's forty cells taking new fares: our digit cell (two layers into its picture)
// against Qt's QLCDNumber rendered into an image of the same size, and our cell on a board shown
// three times as large. Then the board's cells painted, with new fares and again unchanged (as
// when the window is uncovered).
#include "M_Degit.h"
#include "ScriptedCompanion.h"

#include <QApplication>
#include <QImage>
#include <QLCDNumber>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int CellCount = 40;

// Fare-like values 150..990 in steps of 10; every cell changes from one iteration to the next.
int fareFor(int64_t iteration, int cell) {
    return 150 + int(((iteration + cell) * 10) % 850);
}

// At a board scale in percent: 100 is the board's own size, 300 three times as large each way
// (nine times the pixels).
void BM_DegitBoardRedraw(benchmark::State& state) {
    const qreal scale = qreal(state.range(0)) / 100;
    ScriptedCompanion companion;
    QWidget board;
    std::vector<M_Degit*> cells;
    for (int k = 0; k < CellCount; ++k) {
        auto* cell = new M_Degit(companion, &board);
        cell->setViewScale(scale);
        cell->setDegitStyle(1);
        cell->ResetDegit(false);
        cells.push_back(cell);
    }
    int64_t iteration = 0;
    for (auto _ : state) {
        for (int k = 0; k < CellCount; ++k) {
            cells[k]->setValue(fareFor(iteration, k));
            benchmark::DoNotOptimize(cells[k]->surface().constBits());
        }
        benchmark::ClobberMemory();
        ++iteration;
    }
    state.SetItemsProcessed(state.iterations() * CellCount);
}
BENCHMARK(BM_DegitBoardRedraw)
    ->Arg(100)
    ->Arg(300)
    ->ArgName("scale_percent")
    ->Unit(benchmark::kMicrosecond);

void BM_QLCDNumberBoardRedraw(benchmark::State& state) {
    QWidget board;
    std::vector<QLCDNumber*> cells;
    std::vector<QImage> pictures;
    for (int k = 0; k < CellCount; ++k) {
        auto* cell = new QLCDNumber(4, &board);
        cell->setSegmentStyle(QLCDNumber::Filled);
        cell->resize(52, 20);
        cells.push_back(cell);
        pictures.emplace_back(cell->size(), QImage::Format_ARGB32_Premultiplied);
    }
    int64_t iteration = 0;
    for (auto _ : state) {
        for (int k = 0; k < CellCount; ++k) {
            cells[k]->display(fareFor(iteration, k));
            cells[k]->render(&pictures[k]);
            benchmark::DoNotOptimize(pictures[k].constBits());
        }
        benchmark::ClobberMemory();
        ++iteration;
    }
    state.SetItemsProcessed(state.iterations() * CellCount);
}
BENCHMARK(BM_QLCDNumberBoardRedraw)->Unit(benchmark::kMicrosecond);

// The forty cells eight to a row, as the fare board lays them out, painted into an image of the
// board as a window's paint puts them on its screen.
class PaintedBoard {
public:
    explicit PaintedBoard(qreal scale) {
        for (int k = 0; k < CellCount; ++k) {
            auto* cell = new M_Degit(companion_, &board_);
            cell->setViewScale(scale);
            cell->setDegitStyle(1);
            cell->ResetDegit(false);
            cell->move((k % 8) * cell->width(), (k / 8) * cell->height());
            cells_.push_back(cell);
        }
        board_.resize(8 * cells_[0]->width(), CellCount / 8 * cells_[0]->height());
        screen_ = QImage(board_.size(), QImage::Format_RGB32);
    }
    // `fresh`: values that no cell has shown lately, rather than the shifting fares of fareFor.
    void setFares(int64_t iteration, bool fresh = false) {
        for (int k = 0; k < CellCount; ++k)
            cells_[k]->setValue(fresh ? 1000 + int((iteration * CellCount + k) % 9000)
                                      : fareFor(iteration, k));
    }
    void paint() {
        board_.render(&screen_, {}, {}, QWidget::DrawChildren);
        benchmark::DoNotOptimize(screen_.constBits());
        benchmark::ClobberMemory();
    }

private:
    ScriptedCompanion companion_;
    QWidget board_;
    std::vector<M_Degit*> cells_;
    QImage screen_;
};

void BM_DegitBoardFarePaint(benchmark::State& state) {
    PaintedBoard board(qreal(state.range(0)) / 100);
    const bool fresh = state.range(1) != 0;
    int64_t iteration = 0;
    for (auto _ : state) {
        board.setFares(iteration++, fresh);
        board.paint();
    }
    state.SetItemsProcessed(state.iterations() * CellCount);
}
BENCHMARK(BM_DegitBoardFarePaint)
    ->ArgsProduct({{100, 300}, {0, 1}})
    ->ArgNames({"scale_percent", "fresh"})
    ->Unit(benchmark::kMicrosecond);

void BM_DegitBoardRepaint(benchmark::State& state) {
    PaintedBoard board(qreal(state.range(0)) / 100);
    board.setFares(0);
    board.paint();
    for (auto _ : state)
        board.paint();
    state.SetItemsProcessed(state.iterations() * CellCount);
}
BENCHMARK(BM_DegitBoardRepaint)
    ->Arg(100)
    ->Arg(300)
    ->ArgName("scale_percent")
    ->Unit(benchmark::kMicrosecond);

} // namespace
