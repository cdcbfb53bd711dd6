#pragma once

#include "SegmentFont.h"

// DegitStyle 1, the fare cells: upright amber-lamp digits with mitred outer corners, pointed
// inner joints and clear gaps between the segments.
class M_DegitB final : public SegmentFont {
protected:
    QPainterPath outline(uint8_t segments, QSizeF box, bool bold) const override;
};
