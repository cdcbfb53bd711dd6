#include "ChimeiFrame.h"

#include "ChimeiNameSurface.h"
#include "ColorRef.h"

#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

ChimeiFrame::ChimeiFrame(const ChimeiNameSurface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface), backColor_(surface.backColor()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChimeiFrame::setBackColor(uint32_t color) {
    backColor_ = color;
    update();
}

void ChimeiFrame::setAppearance(int16_t appearance) {
    appearance_ = appearance;
    update();
}

void ChimeiFrame::setBoardSize(QSize size) {
    boardSize_ = size;
    resizeToScale();
}

void ChimeiFrame::setViewScale(qreal scale) {
    viewScale_ = scale;
    resizeToScale();
    update();
}

void ChimeiFrame::setRoundDots(bool round) {
    roundDots_ = round;
    update();
}

void ChimeiFrame::resizeToScale() {
    resize(qRound(boardSize_.width() * viewScale_), qRound(boardSize_.height() * viewScale_));
}

void ChimeiFrame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, colorFromColorRef(backColor_));
    if (viewScale_ == 1 && !roundDots_)
        paintPixels(painter, dirty);
    else
        paintDots(painter, dirty);
    if (appearance_ != 0)
        qDrawShadePanel(&painter, rect(), palette(), true, qMax(1, qRound(viewScale_)));
}

// At the board's own size a surface pixel is a dot.
void ChimeiFrame::paintPixels(QPainter& painter, const QRect& dirty) {
    const QRect placed(QPoint(0, surface_.top() + surface_.heldTop()), surface_.image().size());
    const QRect shown = placed.intersected(dirty);
    if (!shown.isEmpty())
        painter.drawImage(shown.topLeft(), surface_.image(), shown.translated(0, -placed.top()));
}

// Larger, the dots are drawn at the scale; the picture moves by whole device pixels, the nearest
// to the surface's place, so that its dots never change their spacing while it scrolls.
void ChimeiFrame::paintDots(QPainter& painter, const QRect& dirty) {
    const qreal dpr = devicePixelRatioF();
    const qreal factor = viewScale_ * dpr;
    const QImage& dots = dots_.of(surface_, factor, dpr, roundDots_);
    const int deviceTop = qRound((surface_.top() + surface_.heldTop()) * factor);
    const QRectF placed(QPointF(0, deviceTop / dpr), QSizeF(dots.size()) / dpr);
    const QRectF shown = placed.intersected(QRectF(dirty));
    if (shown.isEmpty())
        return;
    const QRectF source((shown.topLeft() - placed.topLeft()) * dpr, shown.size() * dpr);
    painter.drawImage(shown, dots, source);
}
