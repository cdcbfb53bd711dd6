/*
 * Pure arithmetic on the board's fixed size and its list of scales; steps are matched by fuzzy
 * comparison, so a scale parsed from text still counts as its step.
 */
#include "BoardFit.h"

#include <algorithm>

namespace BoardFit {

const QList<qreal>& steps() {
    static const QList<qreal> scales{1.0, 1.5, 2.0, 3.0, 4.0};
    return scales;
}

bool isStep(qreal scale) {
    return std::any_of(steps().begin(), steps().end(),
                       [scale](qreal step) { return qFuzzyCompare(step, scale); });
}

std::optional<qreal> nextStep(qreal scale, int direction) {
    if (direction > 0) {
        // The fuzzy test skips the step the scale already stands on: 1.5 goes up to 2.0, while a
        // fitted 3.33 goes up to 4.0.
        for (qreal step : steps())
            if (step > scale && !qFuzzyCompare(step, scale))
                return step;
    } else {
        for (auto step = steps().rbegin(); step != steps().rend(); ++step)
            if (*step < scale && !qFuzzyCompare(*step, scale))
                return *step;
    }
    return std::nullopt;
}

QSize scaledBoardSize(qreal scale) {
    return {qRound(scale * BoardWidth), qRound(scale * BoardHeight)};
}

bool fitsIn(qreal scale, QSize area) {
    const QSize board = scaledBoardSize(scale);
    return board.width() <= area.width() && board.height() <= area.height();
}

qreal fitScale(QSize screen) {
    return std::min(qreal(screen.width()) / BoardWidth, qreal(screen.height()) / BoardHeight);
}

QRect fittedBoard(QSize screen) {
    const QSize board = scaledBoardSize(fitScale(screen));
    // On a 1920 x 1080 screen the width limits the scale to about 3.33, which gives a 1920 x 825
    // board at (0, 127).
    return {QPoint((screen.width() - board.width()) / 2, (screen.height() - board.height()) / 2),
            board};
}

} // namespace BoardFit
