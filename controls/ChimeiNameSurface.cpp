#include "ChimeiNameSurface.h"

#include "ColorRef.h"

ChimeiNameSurface::ChimeiNameSurface(int height, uint32_t backColor, uint32_t foreColor)
    : image_(Width, height, QImage::Format_RGB32), backColor_(backColor), foreColor_(foreColor),
      dot_(colorFromColorRef(foreColor).rgb()) {
    clear();
}

void ChimeiNameSurface::setBackColor(uint32_t color) {
    backColor_ = color;
    clear();
}

void ChimeiNameSurface::setForeColor(uint32_t color) {
    foreColor_ = color;
    dot_ = colorFromColorRef(color).rgb();
}

void ChimeiNameSurface::clear() {
    image_.fill(colorFromColorRef(backColor_));
}

void ChimeiNameSurface::setHeight(int height) {
    if (height == image_.height())
        return;
    image_ = QImage(Width, height, QImage::Format_RGB32);
    clear();
}

void ChimeiNameSurface::plot(int x, int y) {
    if (x >= 0 && x < Width && y >= 0 && y < image_.height())
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = dot_;
}
