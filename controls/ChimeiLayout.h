#pragma once

#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

// A stop name cut into the cells the strip shows, top to bottom, and where each cell stands on
// the name surface. A cell holds one full-width character or up to two half-width ones, never
// part of a character; a half-width kana keeps its voiced or semi-voiced sound mark in its cell.
// The number of cells chooses the layout: up to six stand still, spread over the strip; more
// scroll, 32 pixels apart. The name is held once, each cell as the byte where it starts.
class ChimeiLayout {
public:
    static constexpr int StandingHeight = 192;
    static constexpr int CellPitch = 32;
    // A cell's 16 dots at a pitch of 2 pixels cover 31 rows.
    static constexpr int CellExtent = 31;
    static constexpr int LongestStandingName = 6;

    ChimeiLayout() = default;
    // Cuts `bytes`, a name in code page 932, into cells; `mode` places a name of two cells
    // close (2) or spread (any other value).
    ChimeiLayout(QByteArray bytes, int16_t mode);

    int count() const { return int(starts_.size()) - 1; }
    // The code-page-932 bytes of cell `index`, 0 for the top one.
    QByteArray piece(int index) const;
    // The surface row of the cell's top-left dot.
    int top(int index) const { return firstTop_ + index * pitch_; }
    bool scrolls() const { return count() > LongestStandingName; }
    // The height of the name surface that holds every cell.
    int surfaceHeight() const { return scrolls() ? CellPitch * count() : StandingHeight; }
    // The cells, [first, last), whose dots reach into the surface rows [from, to).
    std::pair<int, int> cellsWithin(int from, int to) const;

    // The memory this layout takes, for those who keep it bounded.
    qsizetype bytesHeld() const;

private:
    QByteArray bytes_;
    std::vector<int32_t> starts_{0}; // the first byte of every cell, then one past the last
    int firstTop_ = 0;
    int pitch_ = 0;
};
