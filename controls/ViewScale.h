#pragma once

#include <QSize>
#include <QtGlobal>

// Sizes of a board's parts shown at a view scale (1 is the board's own size).
namespace ViewScale {

// `own` times `scale`, each side rounded.
inline QSize scaled(QSize own, qreal scale) {
    return {qRound(own.width() * scale), qRound(own.height() * scale)};
}

// The own size back from a scaled one: exact for every scale of 1 or more, since the scaled
// size was rounded by less than half a pixel.
inline QSize own(QSize scaledSize, qreal scale) {
    return {qRound(scaledSize.width() / scale), qRound(scaledSize.height() / scale)};
}

} // namespace ViewScale
