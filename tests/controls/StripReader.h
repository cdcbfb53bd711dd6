#pragma once

#include "ChimeiCtl_B.h"
#include "ColorRef.h"
#include "Cp932.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QStringList>

// Reading the stop-name strip's name surface back as dots.

inline QRgb rgbOf(uint32_t colorRef) {
    return colorFromColorRef(colorRef).rgb();
}

inline QByteArray sjis(const QString& text) {
    return Cp932::fromUnicode(text);
}

// The lit dots (column, row; 0..15) of the cell whose top-left dot is at (x, y) of the name
// surface, in the rows the surface holds.
inline QSet<QPoint> cellDots(const ChimeiCtl_B& strip, int x, int y) {
    const QImage& image = strip.nameSurface().image();
    const int heldTop = strip.nameSurface().heldTop();
    const QRgb lit = rgbOf(strip.ForeColor());
    QSet<QPoint> dots;
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 16; ++cx) {
            const QPoint at(x + 2 * cx, y - heldTop + 2 * cy);
            if (image.rect().contains(at) && image.pixel(at) == lit)
                dots.insert({cx, cy});
        }
    return dots;
}

// The number of pixels of `image` in `color`.
inline int pixelsIn(const QImage& image, QRgb color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color ? 1 : 0;
    return count;
}

inline QSet<QPoint> shifted(const QSet<QPoint>& dots, QPoint by) {
    QSet<QPoint> moved;
    for (const QPoint& dot : dots)
        moved.insert(dot + by);
    return moved;
}

inline QSet<QPoint> transposed(const QSet<QPoint>& dots) {
    QSet<QPoint> turned;
    for (const QPoint& dot : dots)
        turned.insert({dot.y(), dot.x()});
    return turned;
}

// The exactly black pixels of a 16 x 16 scratch image, as dots.
inline QSet<QPoint> blackPixels(const QImage& scratch) {
    QSet<QPoint> dots;
    for (int y = 0; y < scratch.height(); ++y)
        for (int x = 0; x < scratch.width(); ++x)
            if ((scratch.pixel(x, y) & 0xFFFFFF) == 0)
                dots.insert({x, y});
    return dots;
}

// The whole name surface as it is when each cell's text is drawn alone at its top, with the
// look `like` has now.
inline QImage composedName(const ChimeiCtl_B& like, const QStringList& cells,
                           const QList<int>& tops, int height) {
    const QRgb back = rgbOf(like.BackColor());
    QImage expected(ChimeiNameSurface::Width, height, QImage::Format_RGB32);
    expected.fill(back);
    for (qsizetype k = 0; k < cells.size(); ++k) {
        ChimeiCtl_B cell;
        cell.restore(like.stored());
        cell.DrawDot16(2, 0, sjis(cells[k]));
        const QImage& drawn = cell.nameSurface().image();
        for (int y = 0; y < 32 && tops[k] + y < height; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != back)
                    expected.setPixel(x, tops[k] + y, drawn.pixel(x, y));
    }
    return expected;
}
