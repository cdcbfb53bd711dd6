#include "DegitGlyphCache.h"

#include "SegmentFont.h"

#include <QPainter>

namespace {

QImage colourise(const QImage& coverage, QRgb color) {
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const int r = qRed(color);
    const int g = qGreen(color);
    const int b = qBlue(color);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* alpha = coverage.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x)
            out[x] = qPremultiply(qRgba(r, g, b, alpha[x]));
    }
    image.setDevicePixelRatio(coverage.devicePixelRatio());
    return image;
}

} // namespace

const QImage& DegitGlyphCache::glyph(const Look& look, Slot slot, QRgb color, uint8_t segments) {
    setLook(look);
    ColouredSet& set = slots_[slot];
    if (!set.valid || set.color != color) {
        set.images.clear();
        set.color = color;
        set.valid = true;
    }
    QImage& image = set.images[segments & SegmentFont::AllSegments];
    if (image.isNull())
        image = colourise(coverage(segments), color);
    return image;
}

const QImage& DegitGlyphCache::baseLayer(const Look& look, QSize deviceSize, QRgb back, QRgb unlit,
                                         int positions, int advance) {
    setLook(look);
    const BaseKey key{deviceSize, back, unlit, positions, advance};
    if (!baseLayer_.isNull() && key == baseKey_)
        return baseLayer_;
    const QImage& eight = glyph(look, Unlit, unlit, SegmentFont::AllSegments);
    QImage layer(deviceSize, QImage::Format_RGB32);
    layer.setDevicePixelRatio(look.dpr * look.scale);
    layer.fill(back);
    {
        QPainter painter(&layer);
        for (int i = 0; i < positions; ++i)
            painter.drawImage(QPoint(i * advance, -look.yOffset), eight);
    }
    baseKey_ = key;
    baseLayer_ = layer;
    return baseLayer_;
}

void DegitGlyphCache::setLook(const Look& look) {
    if (lookValid_ && look == look_)
        return;
    look_ = look;
    lookValid_ = true;
    baseLayer_ = QImage();
    coverage_.clear();
    for (ColouredSet& set : slots_)
        set.valid = false;
}

const QImage& DegitGlyphCache::coverage(uint8_t segments) {
    QImage& image = coverage_[segments & SegmentFont::AllSegments];
    if (image.isNull())
        image =
            SegmentFont::forStyle(look_.style)
                .coverage(segments, look_.box, look_.dpr, look_.bold, look_.yOffset, look_.scale);
    return image;
}
