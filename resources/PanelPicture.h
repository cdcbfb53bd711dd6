#pragma once

#include <QImage>

// The built-in picture of the display's front plate, drawn behind the board's cells and labels.
namespace PanelPicture {

inline constexpr int Width = 578;
inline constexpr int Height = 249;

// The front plate, Width x Height, in QImage::Format_Grayscale8 (QImage::Format_RGB32 where text
// is antialiased in colour). Drawn on the first call and kept; needs a QGuiApplication for its
// text.
QImage builtIn();

// Draws a new copy of the front plate (what builtIn() keeps); at a `scale` other than 1 the
// plate, its rules and its texts are drawn at that size, round(scale x Width) x round(scale x
// Height) pixels.
QImage draw(qreal scale = 1);

} // namespace PanelPicture
