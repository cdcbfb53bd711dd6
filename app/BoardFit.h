#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// The arithmetic of the board's sizes, apart from any window: the scales a user steps through,
// and the largest board that fits a screen.
namespace BoardFit {

// The board's own size: its drawing at scale 1.
inline constexpr int BoardWidth = 577;
inline constexpr int BoardHeight = 248;

// scale x 577 by scale x 248, rounded.
QSize scaledBoardSize(qreal scale);

// Whether the board at this scale lies whole within an area of this size.
bool fitsIn(qreal scale, QSize area);

// The scales of the windowed board, smallest first.
const QList<qreal>& steps();
bool isStep(qreal scale);

// The next step up (direction > 0) or down from `scale`; none past either end. A scale between
// two steps (a fitted one) goes to the nearer step on that side.
std::optional<qreal> nextStep(qreal scale, int direction);

// The largest uniform scale at which the 577 x 248 board fits a screen of this size.
qreal fitScale(QSize screen);
// The fitted board inside a screen of this size, centred (its top-left rounded down).
QRect fittedBoard(QSize screen);

} // namespace BoardFit
