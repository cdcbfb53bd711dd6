#include "ChimeiFrame.h"

#include "ChimeiNameSurface.h"
#include "ColorRef.h"
#include "ViewScale.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>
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
    resize(ViewScale::scaled(boardSize_, viewScale_));
}

void ChimeiFrame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    const QColor back = colorFromColorRef(backColor_);
    if (viewScale_ == 1 && !roundDots_) {
        painter.fillRect(dirty, back);
        paintPixels(painter, dirty);
    } else {
        paintDots(painter, dirty, back);
    }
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
// The background is filled only where the picture does not cover: a scroll step at full
// screen then costs one blit of the frame.
void ChimeiFrame::paintDots(QPainter& painter, const QRect& dirty, const QColor& back) {
    const qreal dpr = devicePixelRatioF();
    const qreal factor = viewScale_ * dpr;
    const QImage& dots = dots_.of(surface_, factor, dpr, roundDots_);
    const int deviceTop = qRound((surface_.top() + surface_.heldTop()) * factor);
    const QRectF placed(QPointF(0, deviceTop / dpr), QSizeF(dots.size()) / dpr);
    const QRectF shown = placed.intersected(QRectF(dirty));
    // The whole pixels the picture covers, rounded inwards.
    const QRect covered(QPoint(qCeil(shown.left()), qCeil(shown.top())),
                        QPoint(qFloor(shown.right()) - 1, qFloor(shown.bottom()) - 1));
    for (const QRect& rest : QRegion(dirty).subtracted(QRegion(covered)))
        painter.fillRect(rest, back);
    if (shown.isEmpty())
        return;
    const QRectF source((shown.topLeft() - placed.topLeft()) * dpr, shown.size() * dpr);
    painter.drawImage(shown, dots, source);
}
