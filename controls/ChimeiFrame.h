#pragma once

#include <QWidget>

#include <cstdint>

class ChimeiNameSurface;

// The strip's frame (Picture2): the visible window of the strip, which shows the name surface
// at its current top and clips it.
class ChimeiFrame : public QWidget {
    Q_OBJECT
public:
    ChimeiFrame(const ChimeiNameSurface& surface, QWidget* parent);

    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t color);
    int16_t appearance() const { return appearance_; }
    // 0 flat; any other value draws a sunken edge.
    void setAppearance(int16_t appearance);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ChimeiNameSurface& surface_;
    uint32_t backColor_ = 0;
    int16_t appearance_ = 0;
};
