#pragma once

#include <QImage>

// The built-in picture of the display's front plate, drawn behind the board's cells and labels.
namespace PanelPicture {

inline constexpr int Width = 578;
inline constexpr int Height = 249;

// The front plate, Width x Height, QImage::Format_RGB32. Drawn on the first call and kept; needs
// a QGuiApplication for its text.
QImage builtIn();

// Draws a new copy of the front plate (what builtIn() keeps).
QImage draw();

} // namespace PanelPicture
