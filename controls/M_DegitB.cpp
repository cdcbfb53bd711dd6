/*
 * Lays mitred bars on a snapped frame; stroke and gap are fractions of the box height, so they
 * grow with the glyph.
 */
#include "M_DegitB.h"

QPainterPath M_DegitB::outline(uint8_t segments, QSizeF box, bool bold) const {
    const qreal height = box.height();
    const Frame frame = snappedFrame(box, 0.76, 0.8, height * (bold ? 0.105 : 0.085));
    const qreal gap = height * 0.045;
    return litSegments(segments, [&](Segment segment, QPainterPath& path) {
        path.addPolygon(barSegment(frame, segment, gap, true));
        path.closeSubpath();
    });
}
