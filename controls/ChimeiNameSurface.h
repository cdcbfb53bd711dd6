#pragma once

#include <QImage>

#include <cstdint>

// The name surface (Picture1), 37 pixels wide, as tall as the name it shows, lying in the
// strip's frame at a top that scrolling moves. It keeps the pixels of at most HeldRows rows at
// a time: the whole surface for any name of up to twelve cells, a window over the rows around
// the view for a longer one, so that even the longest name costs a few kilobytes.
class ChimeiNameSurface {
public:
    static constexpr int Width = 37;
    // Twice the frame: a scrolling name is redrawn once for every frame height it travels.
    static constexpr int HeldRows = 384;

    ChimeiNameSurface(int height, uint32_t backColor, uint32_t foreColor);

    uint32_t backColor() const { return backColor_; }
    // A new background clears the picture.
    void setBackColor(uint32_t color);
    uint32_t foreColor() const { return foreColor_; }
    // The colour of the dots set from now on.
    void setForeColor(uint32_t color);

    // Blanks the held rows.
    void clear();
    int height() const { return height_; }
    // A new height starts a blank picture holding the surface's first rows.
    void setHeight(int height);
    int top() const { return top_; }
    void setTop(int top) { top_ = top; }

    // The pixels held: image() row 0 is surface row heldTop().
    const QImage& image() const { return image_; }
    int heldTop() const { return heldTop_; }
    // True when the surface rows [from, to) are all held.
    bool holds(int from, int to) const {
        return from >= heldTop_ && to <= heldTop_ + image_.height();
    }
    // Holds the rows from `row` on instead (the last rows when fewer remain), blank.
    void holdFrom(int row);

    // Sets one pixel, in surface coordinates, to the colour; pixels not held are ignored.
    void plot(int x, int y, QRgb color);

    // Counts every change of the held pixels, so that a picture made from them knows when it
    // is out of date.
    quint64 revision() const { return revision_; }

private:
    QImage image_;
    int height_;
    int heldTop_ = 0;
    uint32_t backColor_;
    uint32_t foreColor_;
    int top_ = 0;
    quint64 revision_ = 0;
};
