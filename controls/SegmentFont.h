#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSize>

#include <cstdint>

// A seven-segment glyph set drawn from outlines. Every glyph has the same box, so a lit glyph
// falls exactly on the unlit "8" of its position. Segments are bits: a top, b upper right,
// c lower right, d bottom, e lower left, f upper left, g middle.
class SegmentFont {
public:
    enum Segment : uint8_t {
        SegA = 1 << 0,
        SegB = 1 << 1,
        SegC = 1 << 2,
        SegD = 1 << 3,
        SegE = 1 << 4,
        SegF = 1 << 5,
        SegG = 1 << 6,
        AllSegments = 0x7f,
    };

    virtual ~SegmentFont() = default;

    // Lit segments of a character; 0 for a space and for a character without a glyph.
    static uint8_t segmentsOf(QChar c);

    // The glyph set of a DegitStyle: 1 "M_DegitB", 2 "M_DegitC", any other value "M_DegitA".
    static const SegmentFont& forStyle(int style);

    // Coverage (Format_Alpha8, device pixels, devicePixelRatio `dpr` x `scale`) of the glyph with
    // `segments` lit in a box of `box` logical pixels. The outline is laid out in cell coordinates
    // and moved down by `yOffset` logical pixels, so that drawing the image at y = -yOffset places
    // it. At a view `scale` the outline laid out for scale 1 is enlarged and filled at the larger
    // size, so that its segments stand exactly where the scale-1 glyph has them.
    QImage coverage(uint8_t segments, QSize box, qreal dpr, bool bold, int yOffset,
                    qreal scale = 1) const;

protected:
    // The outline of the lit segments in a box of `box` device pixels.
    virtual QPainterPath outline(uint8_t segments, QSizeF box, bool bold) const = 0;

    // Centre lines of the strokes, in device pixels: the joints of the segments.
    struct Frame {
        qreal left = 0;
        qreal right = 0;
        qreal top = 0;
        qreal middle = 0;
        qreal bottom = 0;
        qreal stroke = 0;
    };

    // A frame, centred in the box, whose outer stroke edges lie on whole device pixels, so that
    // the long edges of the segments stay sharp. The digit's width and height are fractions of
    // the box; the stroke is rounded to whole pixels.
    static Frame snappedFrame(QSizeF box, qreal width, qreal height, qreal stroke);

    // The two joints of a segment.
    static void joints(const Frame& frame, Segment segment, QPointF& from, QPointF& to);

    // A straight segment between its joints, `gap` pixels clear of its neighbours. Inner joints
    // end in a point; outer corners end in a mitre when `mitredCorners`, else in a point too.
    static QPolygonF barSegment(const Frame& frame, Segment segment, qreal gap, bool mitredCorners);

    // The union of `segments` built by `shape` for each lit segment.
    template <typename Shape> static QPainterPath litSegments(uint8_t segments, Shape shape) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (uint8_t bit = SegA; bit <= SegG; bit <<= 1) {
            if (segments & bit)
                shape(static_cast<Segment>(bit), path);
        }
        return path;
    }
};
