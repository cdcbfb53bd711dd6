#include "M_DegitA.h"

#include <QTransform>

#include <cmath>

QPainterPath M_DegitA::outline(uint8_t segments, QSizeF box, bool bold) const {
    const qreal height = box.height();
    // A leaning stroke of one pixel has no fully lit pixel at all: the bold weight takes two.
    const qreal stroke = bold ? qMax<qreal>(2, height * 0.085) : height * 0.065;
    const Frame frame = snappedFrame(box, 0.66, 0.8, stroke);
    const qreal gap = height * 0.04;
    QPainterPath upright = litSegments(segments, [&](Segment segment, QPainterPath& path) {
        path.addPolygon(barSegment(frame, segment, gap, false));
        path.closeSubpath();
    });
    // Lean the digit forward about its middle. The lean is chosen so that the top and bottom
    // strokes move by whole pixels and keep sharp edges.
    const qreal halfHeight = frame.middle - frame.top;
    const qreal lean = qMax<qreal>(1, std::round(halfHeight * 0.12));
    const qreal slant = lean / halfHeight;
    return QTransform(1, 0, -slant, 1, slant * frame.middle, 0).map(upright);
}
