/*
 * Places a window frame on a given list of screens and converts between pixels and twips.
 * fitFrame() keeps the position if the full screens cover the frame; otherwise nearest() picks a
 * screen by its available area and clampStart() fits each axis separately. The list is passed in,
 * so placement depends on the arguments alone; currentScreens() builds one from the running
 * application.
 */
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ScreenFit {

int32_t toTwips(int pixels) {
    return int32_t(pixels) * TwipsPerPixel;
}

// Rounds to the nearest pixel: 22 twips give 1, 23 give 2.
int toPixels(int32_t twips) {
    return int(std::lround(double(twips) / TwipsPerPixel));
}

namespace {

// Tests against the union of the screens, so a frame spanning two adjoining ones counts as whole.
bool shownWhole(const QRect& frame, const QList<Screen>& screens) {
    QRegion shown;
    for (const Screen& screen : screens)
        shown += screen.geometry;
    return (QRegion(frame) - shown).isEmpty();
}

// Squared distance between the rectangles (0 when they overlap), ties broken by the larger
// overlap.
const Screen& nearest(const QRect& frame, const QList<Screen>& screens) {
    // Ranges that overlap give 0. QRect's right() and bottom() are inclusive, so a frame ending at
    // 99 beside an area starting at 100 has a gap of 1.
    auto gap = [](int lowA, int highA, int lowB, int highB) -> qint64 {
        return std::max<qint64>({0, qint64(lowB) - highA, qint64(lowA) - highB});
    };
    auto overlap = [&frame](const QRect& area) -> qint64 {
        const QRect common = frame & area;
        return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    };
    // front() needs a non-empty list, which fitFrame() checks first.
    const Screen* best = &screens.front();
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    qint64 bestOverlap = -1;
    for (const Screen& screen : screens) {
        const QRect& area = screen.available;
        const qint64 dx = gap(frame.left(), frame.right(), area.left(), area.right());
        const qint64 dy = gap(frame.top(), frame.bottom(), area.top(), area.bottom());
        const qint64 distance = dx * dx + dy * dy;
        const qint64 common = overlap(area);
        if (distance < bestDistance || (distance == bestDistance && common > bestOverlap)) {
            best = &screen;
            bestDistance = distance;
            bestOverlap = common;
        }
    }
    return *best;
}

// The outer max lets the area's start win when the frame is too long. In an area from 0 of length
// 1000, start 900 with length 300 gives 700; with length 1200, highest is -200 and the result 0.
int clampStart(int start, int length, int areaStart, int areaLength) {
    const int highest = areaStart + areaLength - length;
    return std::max(areaStart, std::min(start, highest));
}

} // namespace

QPoint fitFrame(const QRect& frame, const QList<Screen>& screens) {
    if (screens.isEmpty() || shownWhole(frame, screens))
        return frame.topLeft();
    const QRect area = nearest(frame, screens).available;
    return {clampStart(frame.left(), frame.width(), area.left(), area.width()),
            clampStart(frame.top(), frame.height(), area.top(), area.height())};
}

QList<Screen> currentScreens() {
    QList<Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    return screens;
}

} // namespace ScreenFit
