#pragma once

#include "SegmentFont.h"

// DegitStyle 2: segments with rounded ends.
class M_DegitC final : public SegmentFont {
protected:
    QPainterPath outline(uint8_t segments, QSizeF box, bool bold) const override;
};
