/*
 * Draws a label's text enlarged by the view scale while its font stays unchanged; at scale 1
 * QLabel paints as usual.
 */
#include "BoardLabel.h"

#include <QPainter>

void BoardLabel::setViewScale(qreal scale) {
    viewScale_ = scale;
    update();
}

void BoardLabel::paintEvent(QPaintEvent* event) {
    if (viewScale_ == 1) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(viewScale_, viewScale_);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // In scaled painter units: a 200-pixel width at scale 2 lays out as 100.
    const QRectF board(0, 0, width() / viewScale_, height() / viewScale_);
    painter.drawText(board, int(alignment()), text());
}
