#include "ChimeiDotImage.h"

#include "ChimeiNameSurface.h"
#include "ColorRef.h"
#include "ViewScale.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A round lamp is wider than the square dot of scale 1 (half the pitch), leaving a quarter of
// the pitch dark between neighbours.
constexpr qreal RoundDotDiameter = 1.5;

// Fills a d x d square with its top-left corner at (left, top), clipped to the image.
void fillSquare(QImage& image, int left, int top, int d, QRgb color) {
    const int right = std::min(left + d, image.width());
    const int bottom = std::min(top + d, image.height());
    for (int y = std::max(top, 0); y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + std::max(left, 0), line + right, color);
    }
}

} // namespace

const QImage& ChimeiDotImage::of(const ChimeiNameSurface& surface, qreal factor,
                                 qreal devicePixelRatio, bool roundDots) {
    const QSize size = ViewScale::scaled(surface.image().size(), factor);
    if (image_.size() != size || revision_ != surface.revision() || factor_ != factor ||
        roundDots_ != roundDots) {
        factor_ = factor;
        roundDots_ = roundDots;
        revision_ = surface.revision();
        if (image_.size() != size)
            image_ = QImage(size, QImage::Format_RGB32);
        draw(surface, roundDots);
    }
    image_.setDevicePixelRatio(devicePixelRatio);
    return image_;
}

void ChimeiDotImage::draw(const ChimeiNameSurface& surface, bool roundDots) {
    const QRgb back = colorFromColorRef(surface.backColor()).rgb();
    image_.fill(back);
    const QImage& pixels = surface.image();
    // Every dot the same size, its corner on the scaled pitch rounded to a device pixel.
    const int side = std::max(1, qRound(factor_));
    QPainter painter;
    if (roundDots) {
        painter.begin(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
    }
    const qreal diameter = RoundDotDiameter * factor_;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] == back)
                continue;
            const int left = qRound(x * factor_);
            const int top = qRound(y * factor_);
            if (!roundDots) {
                fillSquare(image_, left, top, side, line[x]);
                continue;
            }
            const QPointF centre(left + side / 2.0, top + side / 2.0);
            painter.setBrush(QColor::fromRgb(line[x]));
            painter.drawEllipse(centre, diameter / 2, diameter / 2);
        }
    }
}
