#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>
#include <map>

// The glyph images one cell draws with, rendered from the outlines once and kept while the look
// (style, size, weight, pixel ratio) and the colour stay the same, so that a redraw is only
// blits. A cell draws in two colours at a time, the unlit and the lit one, so there are two
// colour slots. The images themselves are shared with the other cells' caches of the same look.
class DegitGlyphCache {
public:
    struct Look {
        int style = 0;
        QSize box; // logical pixels of the cell at scale 1
        qreal dpr = 1;
        qreal scale = 1; // the view's scale: glyph images have dpr x scale device pixels a pixel
        bool bold = true;
        int yOffset = 0; // the glyphs are drawn this many pixels above the top edge
        bool operator==(const Look&) const = default;
    };
    enum Slot { Unlit, Lit };

    // The glyph with `segments` lit in `color`: premultiplied, transparent around the segments.
    const QImage& glyph(const Look& look, Slot slot, QRgb color, uint8_t segments);

    // The base layer of a cell: `back` everywhere, an unlit "8" in `unlit` in each of the
    // `positions` positions from the left, `advance` pixels of scale 1 apart; `deviceSize` device
    // pixels.
    const QImage& baseLayer(const Look& look, QSize deviceSize, QRgb back, QRgb unlit,
                            int positions, int advance);

private:
    // By lit segments, only the patterns drawn so far: a cell shows a dozen of the 128. A map, so
    // that a glyph handed out stays put.
    using GlyphImages = std::map<uint8_t, QImage>;

    struct ColouredSet {
        QRgb color = 0;
        bool valid = false;
        GlyphImages images;
    };

    void setLook(const Look& look);
    const QImage& coverage(uint8_t segments);

    struct BaseKey {
        QSize deviceSize;
        QRgb back = 0;
        QRgb unlit = 0;
        int positions = 0;
        int advance = 0;
        bool operator==(const BaseKey&) const = default;
    };

    Look look_;
    BaseKey baseKey_;
    QImage baseLayer_;
    bool lookValid_ = false;
    GlyphImages coverage_;
    std::array<ColouredSet, 2> slots_;
};
