/*
 * Draws a push button's bevel and fills its face with the stored colour; setting a colour stores
 * it and schedules a repaint.
 */
#include "ColorButton.h"

#include "ColorRef.h"

#include <QStyleOptionButton>
#include <QStylePainter>

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
}

void ColorButton::setColor(uint32_t color) {
    // Drops the top byte: 0xFF112233 is kept as 0x00112233.
    color_ = color & 0x00FFFFFF;
    update();
}

QSize ColorButton::sizeHint() const {
    return {40, 20};
}

void ColorButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // The colour stays visible on a disabled button, as a stored value should.
    const QRect swatch = rect().adjusted(4, 4, -4, -4);
    painter.fillRect(swatch, colorFromColorRef(color_));
    painter.setPen(palette().color(QPalette::Dark));
    // The outline reaches one pixel past its rectangle, so shrinking by one keeps it on the
    // swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
