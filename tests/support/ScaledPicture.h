#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cstdlib>

// Comparing a picture drawn larger with the one drawn at its own size.
namespace ScaledPicture {

// `area` of a larger picture brought back to `size`, each pixel the average of those it covers.
inline QImage downsampled(const QImage& image, const QRect& area, QSize size) {
    return image.copy(area)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

inline int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Of the pixels of `region` that `own` shows in one of `checked` (within a few steps), the share
// that `other` shows nearer that colour than any other of `palette`. A part drawn larger in its
// place reads close to 1; one that lands a pixel of the own size off reads far lower.
inline double colourAgreement(const QImage& own, const QImage& other, const QRect& region,
                              const QList<QRgb>& checked, const QList<QRgb>& palette) {
    constexpr int clearly = 8;
    auto nearest = [&](QRgb pixel) {
        return *std::min_element(palette.begin(), palette.end(), [&](QRgb a, QRgb b) {
            return channelDifference(pixel, a) < channelDifference(pixel, b);
        });
    };
    int counted = 0;
    int agreeing = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb mine = own.pixel(x, y);
            const auto kind = std::find_if(checked.begin(), checked.end(), [&](QRgb colour) {
                return channelDifference(mine, colour) <= clearly;
            });
            if (kind == checked.end())
                continue;
            ++counted;
            agreeing += nearest(other.pixel(x, y)) == *kind ? 1 : 0;
        }
    return counted == 0 ? 0 : double(agreeing) / counted;
}

// The centre of the light drawn over a darker ground in `region` (each pixel weighted by how far
// its grey rises above `ground`), in the picture's coordinates: where a text stands, whatever
// its hinting at another size.
inline QPointF inkCentre(const QImage& image, const QRect& region, int ground) {
    double sum = 0;
    QPointF weighted;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const int weight = std::max(0, qGray(image.pixel(x, y)) - ground);
            sum += weight;
            weighted += QPointF(x + 0.5, y + 0.5) * weight;
        }
    return sum == 0 ? QPointF() : weighted / sum;
}

} // namespace ScaledPicture
