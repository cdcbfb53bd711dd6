#pragma once

#include <QImage>

class ChimeiNameSurface;

// The name surface's held rows drawn as lamp dots for a strip shown larger. Every surface pixel
// that is not background becomes a dot of its colour, `factor` device pixels per surface pixel:
// sharp squares of one size on the scaled pitch, or round lamps. Made again only when the held
// pixels, the factor or the dot shape change, so that a scroll step is one blit.
class ChimeiDotImage {
public:
    // The held rows as dots; row 0 is surface row heldTop(). Its devicePixelRatio is
    // `devicePixelRatio`, `factor` its device pixels per surface pixel.
    const QImage& of(const ChimeiNameSurface& surface, qreal factor, qreal devicePixelRatio,
                     bool roundDots);

private:
    void draw(const ChimeiNameSurface& surface, bool roundDots);

    QImage image_;
    quint64 revision_ = 0;
    qreal factor_ = 0;
    bool roundDots_ = false;
};
