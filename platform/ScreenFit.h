#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a saved window place goes on the screens there are now.
namespace ScreenFit {

// Places are kept in twips, 15 to a pixel.
constexpr int TwipsPerPixel = 15;
int32_t toTwips(int pixels);
int toPixels(int32_t twips);

struct Screen {
    QRect geometry;  // the whole screen
    QRect available; // without the desktop's panels
};

// The top-left corner for a frame: unchanged while the screens show the frame whole; otherwise
// the frame is brought whole inside the available area of the screen nearest to it (its top-left
// corner first, when the frame is larger than that area).
QPoint fitFrame(const QRect& frame, const QList<Screen>& screens);

// The screens of the running desktop.
QList<Screen> currentScreens();

} // namespace ScreenFit
