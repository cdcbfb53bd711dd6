#pragma once

#include <QColor>

#include <cstdint>

// Colours travel through the program as 0x00BBGGRR values: red in the low byte, blue in the third.
inline QColor colorFromColorRef(uint32_t colorRef) {
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

inline uint32_t colorRefFromColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return uint32_t(rgb.red()) | uint32_t(rgb.green()) << 8 | uint32_t(rgb.blue()) << 16;
}
