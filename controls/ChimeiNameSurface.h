#pragma once

#include <QImage>

#include <cstdint>

// The name surface (Picture1): holds the dots of the whole name in a persistent picture, 37
// pixels wide, and lies in the strip's frame at a top that scrolling moves.
class ChimeiNameSurface {
public:
    static constexpr int Width = 37;

    ChimeiNameSurface(int height, uint32_t backColor, uint32_t foreColor);

    uint32_t backColor() const { return backColor_; }
    // A new background clears the picture.
    void setBackColor(uint32_t color);
    uint32_t foreColor() const { return foreColor_; }
    // The colour of the dots set from now on.
    void setForeColor(uint32_t color);

    void clear();
    int height() const { return image_.height(); }
    // A new height starts a blank picture.
    void setHeight(int height);
    int top() const { return top_; }
    void setTop(int top) { top_ = top; }

    // Sets one pixel to the dot colour; pixels outside the surface are ignored.
    void plot(int x, int y);

    const QImage& image() const { return image_; }

private:
    QImage image_;
    uint32_t backColor_;
    uint32_t foreColor_;
    QRgb dot_;
    int top_ = 0;
};
