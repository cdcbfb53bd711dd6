/*
 * Keeps a window of pixel rows over a possibly taller surface; replacing or blanking the window
 * raises the revision, and the caller must then plot its cells again.
 */
#include "ChimeiNameSurface.h"

#include "ColorRef.h"

#include <algorithm>

ChimeiNameSurface::ChimeiNameSurface(int height, uint32_t backColor, uint32_t foreColor)
    : height_(-1), backColor_(backColor), foreColor_(foreColor) {
    setHeight(height);
}

void ChimeiNameSurface::setBackColor(uint32_t color) {
    backColor_ = color;
    clear();
}

void ChimeiNameSurface::setForeColor(uint32_t color) {
    foreColor_ = color;
}

void ChimeiNameSurface::clear() {
    image_.fill(colorFromColorRef(backColor_));
    ++revision_;
}

void ChimeiNameSurface::setHeight(int height) {
    height_ = height;
    heldTop_ = 0;
    const int held = std::min(height, HeldRows);
    // An image of the same height is reused, since clear() overwrites every pixel.
    if (image_.height() != held)
        image_ = QImage(Width, held, QImage::Format_RGB32);
    clear();
}

void ChimeiNameSurface::holdFrom(int row) {
    // The window never runs past the end: height 640 with 384 rows held turns row 320 into 256.
    heldTop_ = std::clamp(row, 0, height_ - image_.height());
    clear();
}

void ChimeiNameSurface::plot(int x, int y, QRgb color) {
    const int row = y - heldTop_;
    if (x >= 0 && x < Width && row >= 0 && row < image_.height()) {
        reinterpret_cast<QRgb*>(image_.scanLine(row))[x] = color;
        ++revision_;
    }
}
