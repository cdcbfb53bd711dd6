#include "ChimeiCtl_B.h"

#include <QPainter>

namespace {

QColor fromColorRef(uint32_t color) {
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

} // namespace

ChimeiCtl_B::ChimeiCtl_B(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChimeiCtl_B::setBackColor(uint32_t color) {
    props_.BackColor = color;
    markChanged();
    update();
}

void ChimeiCtl_B::setForeColor(uint32_t color) {
    props_.ForeColor = color;
    markChanged();
}

void ChimeiCtl_B::setSpeed(int16_t speed) {
    props_.Speed = speed;
    markChanged();
}

void ChimeiCtl_B::setScrollStartWait(int32_t ms) {
    props_.ScrollStartWait = ms;
    markChanged();
}

void ChimeiCtl_B::setMode(int16_t mode) {
    props_.Mode = mode;
    markChanged();
}

void ChimeiCtl_B::setAppearance(int16_t appearance) {
    props_.Appearance = appearance;
    markChanged();
}

void ChimeiCtl_B::setFontMode(int16_t mode) {
    props_.FontMode = mode;
    markChanged();
}

void ChimeiCtl_B::setFontBold(bool bold) {
    props_.FontBold = bold;
    markChanged();
}

void ChimeiCtl_B::SetChimei(const QString& name) {
    chimei_ = name;
    update();
}

void ChimeiCtl_B::restore(const Stored& stored) {
    props_ = stored;
    changed_ = false;
}

void ChimeiCtl_B::paintEvent(QPaintEvent*) {
    // The dot-matrix rendering of the name comes with the glyph renderer; until then the strip
    // shows its unlit surface.
    QPainter painter(this);
    painter.fillRect(rect(), fromColorRef(props_.BackColor));
}
