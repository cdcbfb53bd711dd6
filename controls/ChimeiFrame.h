#pragma once

#include "ChimeiDotImage.h"

#include <QSize>
#include <QWidget>

#include <cstdint>

class ChimeiNameSurface;

// The strip's frame (Picture2): the visible window of the strip, which shows the name surface
// at its current top and clips it. Shown larger, it takes `viewScale` times its board size and
// draws the surface's pixels as dots at that scale.
class ChimeiFrame : public QWidget {
    Q_OBJECT
public:
    ChimeiFrame(const ChimeiNameSurface& surface, QWidget* parent);

    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t color);
    int16_t appearance() const { return appearance_; }
    // 0 flat; any other value draws a sunken edge.
    void setAppearance(int16_t appearance);

    // The frame's size at scale 1, in surface pixels: what the scroll measures against.
    QSize boardSize() const { return boardSize_; }
    void setBoardSize(QSize size);
    qreal viewScale() const { return viewScale_; }
    void setViewScale(qreal scale);
    bool roundDots() const { return roundDots_; }
    void setRoundDots(bool round);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resizeToScale();
    void paintPixels(QPainter& painter, const QRect& dirty);
    void paintDots(QPainter& painter, const QRect& dirty, const QColor& back);

    const ChimeiNameSurface& surface_;
    uint32_t backColor_ = 0;
    int16_t appearance_ = 0;
    QSize boardSize_;
    qreal viewScale_ = 1;
    bool roundDots_ = false;
    ChimeiDotImage dots_;
};
