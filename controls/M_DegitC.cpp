/*
 * Builds each lit segment as a bar with semicircular ends, shortened at both joints so that
 * neighbours do not touch.
 */
#include "M_DegitC.h"

#include <cmath>

QPainterPath M_DegitC::outline(uint8_t segments, QSizeF box, bool bold) const {
    const qreal height = box.height();
    const Frame frame = snappedFrame(box, 0.76, 0.8, height * (bold ? 0.11 : 0.09));
    const qreal half = frame.stroke / 2;
    // Pull the round ends back so that two caps meeting at a joint stay `gap` apart.
    const qreal gap = height * 0.035;
    // The cap centres lie back + half from the joint on perpendicular axes, so they are (back +
    // half) * sqrt(2) apart, which equals gap plus the two radii.
    const qreal back = (gap + 2 * half) / std::sqrt(2.0) - half;
    return litSegments(segments, [&](Segment segment, QPainterPath& path) {
        QPointF from;
        QPointF to;
        joints(frame, segment, from, to);
        const bool horizontal = from.y() == to.y();
        const QRectF bar = horizontal ? QRectF(QPointF(from.x() + back, from.y() - half),
                                               QPointF(to.x() - back, to.y() + half))
                                      : QRectF(QPointF(from.x() - half, from.y() + back),
                                               QPointF(to.x() + half, to.y() - back));
        path.addRoundedRect(bar, half, half);
    });
}
