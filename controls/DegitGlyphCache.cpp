/*
 * Serves a digit cell's glyphs and base layer from three stages: a coverage mask per segment
 * pattern, that mask coloured for a slot, and an unlit background composed from a coloured glyph.
 * Each request first passes through setLook, which drops what another look produced, then tries
 * the cell's own images, then the process-wide list in sharedImage, and draws only when both miss.
 */
#include "DegitGlyphCache.h"

#include "SegmentFont.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// What one image of a cache is drawn from. Equal keys draw equal images, so the board's cells,
// which mostly look alike, share one copy of each (QImage is implicitly shared).
struct ImageKey {
    // The kind keeps the stages apart in the one list; fields a stage does not use stay at their
    // defaults, so a coverage mask has no colour in its key and serves every colour.
    enum Kind { Coverage, Glyph, Base };
    Kind kind = Coverage;
    DegitGlyphCache::Look look;
    uint8_t segments = 0;
    QRgb color = 0; // the glyph's colour, the base layer's unlit one
    QRgb back = 0;
    QSize deviceSize;
    int positions = 0;
    int advance = 0;
    bool operator==(const ImageKey&) const = default;
};

// The image of `key`, drawn by `draw` unless a cell holds it already. Used from the GUI thread.
QImage sharedImage(const ImageKey& key, const std::function<QImage()>& draw) {
    static std::vector<std::pair<ImageKey, QImage>> images;
    const auto found = std::find_if(images.begin(), images.end(),
                                    [&key](const auto& entry) { return entry.first == key; });
    if (found != images.end())
        return found->second;
    // Drawing a glyph or base layer can re-enter this function and change the vector, so `found`
    // must not be used after this call.
    const QImage image = draw(); // may share images of its own
    // Those no cache holds any more (their look or colour changed) go.
    std::erase_if(images, [](const auto& entry) {
        // Detached means the list holds the only reference. A null image never reports itself
        // detached, hence the separate test.
        return entry.second.isNull() || entry.second.isDetached();
    });
    images.emplace_back(key, image);
    return image;
}

QImage colourise(const QImage& coverage, QRgb color) {
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const int r = qRed(color);
    const int g = qGreen(color);
    const int b = qBlue(color);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* alpha = coverage.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Coverage becomes alpha: pure red at coverage 128 is stored as alpha 128, red 128.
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
    // A colour change empties the slot, which ends the life of references handed out from it
    // earlier.
    if (!set.valid || set.color != color) {
        set.images.clear();
        set.color = color;
        set.valid = true;
    }
    const uint8_t lit = segments & SegmentFont::AllSegments;
    QImage& image = set.images[lit];
    if (image.isNull()) {
        ImageKey key{ImageKey::Glyph, look_, lit};
        key.color = color;
        image = sharedImage(key, [&] { return colourise(coverage(lit), color); });
    }
    return image;
}

const QImage& DegitGlyphCache::baseLayer(const Look& look, QSize deviceSize, QRgb back, QRgb unlit,
                                         int positions, int advance) {
    setLook(look);
    const BaseKey key{deviceSize, back, unlit, positions, advance};
    // The key can omit the look because setLook has already discarded a layer of another look.
    if (!baseLayer_.isNull() && key == baseKey_)
        return baseLayer_;
    ImageKey shared{ImageKey::Base, look_};
    shared.color = unlit;
    shared.back = back;
    shared.deviceSize = deviceSize;
    shared.positions = positions;
    shared.advance = advance;
    const QImage layer = sharedImage(shared, [&] {
        const QImage& eight = glyph(look, Unlit, unlit, SegmentFont::AllSegments);
        QImage drawn(deviceSize, QImage::Format_RGB32);
        // With this ratio the painter works in scale-1 pixels: at dpr 2 and scale 1.5, an advance
        // of 10 moves 30 device pixels.
        drawn.setDevicePixelRatio(look.dpr * look.scale);
        drawn.fill(back);
        QPainter painter(&drawn);
        for (int i = 0; i < positions; ++i)
            painter.drawImage(QPoint(i * advance, -look.yOffset), eight);
        return drawn;
    });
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
    // Only the flag falls here; glyph empties a slot's images at its next use.
    for (ColouredSet& set : slots_)
        set.valid = false;
}

const QImage& DegitGlyphCache::coverage(uint8_t segments) {
    const uint8_t lit = segments & SegmentFont::AllSegments;
    QImage& image = coverage_[lit];
    if (image.isNull())
        image = sharedImage({ImageKey::Coverage, look_, lit}, [&] {
            return SegmentFont::forStyle(look_.style)
                .coverage(lit, look_.box, look_.dpr, look_.bold, look_.yOffset, look_.scale);
        });
    return image;
}
