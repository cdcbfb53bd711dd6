#pragma once

#include "SegmentFont.h"

// DegitStyle 0 (and every value without a set of its own): thin slanted segments with
// pointed ends, the look of a clock readout.
class M_DegitA final : public SegmentFont {
protected:
    QPainterPath outline(uint8_t segments, QSizeF box, bool bold) const override;
};
