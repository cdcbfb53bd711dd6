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

void ChimeiFrame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, colorFromColorRef(backColor_));
    const QRect placed(QPoint(0, surface_.top() + surface_.heldTop()), surface_.image().size());
    const QRect shown = placed.intersected(dirty);
    if (!shown.isEmpty())
        painter.drawImage(shown.topLeft(), surface_.image(), shown.translated(0, -placed.top()));
    if (appearance_ != 0)
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
}
