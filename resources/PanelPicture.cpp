#include "PanelPicture.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <array>

namespace PanelPicture {
namespace {

// Where the board puts its fare cells, labels and stop-name strip over the picture.
constexpr std::array<int, 8> CellX = {102, 160, 217, 275, 333, 390, 448, 506};
constexpr std::array<int, 5> CellY = {44, 82, 120, 156, 193};
constexpr int CellWidth = 52;
constexpr int CellHeight = 20;
constexpr QRect StripRect(29, 28, 35, 192);

// White rules of the grid: they run in the gaps between the cells' boxes and the labels above.
constexpr std::array<int, 10> RuleX = {83, 99, 156, 214, 271, 330, 387, 445, 502, 560};
constexpr std::array<int, 6> RuleY = {27, 66, 104, 141, 178, 215};

constexpr int TopBandHeight = 17;
constexpr int BottomBandTop = 231;
constexpr int SlotMargin = 3;
constexpr QRect WordColumn(67, 0, 16, Height);

const QColor PlateColor(0x52, 0x52, 0x52);
const QColor SlotColor(0x80, 0x80, 0x80);
const QColor RuleColor(0xff, 0xff, 0xff);
const QColor PrintColor(0xf4, 0xf4, 0xf4);
const QColor BoxEdgeColor(0x1c, 0x1c, 0x1c);
const QColor BoxColor(0x3a, 0x3a, 0x3a);
const QColor UnlitSegmentColor(0x96, 0x96, 0x96);

QFont printFont(int pixelSize) {
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void drawBands(QPainter& painter) {
    painter.fillRect(QRect(0, 0, Width, Height), PlateColor);
    painter.fillRect(QRect(0, 0, Width, TopBandHeight), Qt::black);
    painter.fillRect(QRect(0, BottomBandTop, Width, Height - BottomBandTop), Qt::black);
}

// One character per line, each centred in its line box, from `top` down at `pitch` pixels.
void drawVertical(QPainter& painter, const QString& text, int left, int width, int top, int pitch) {
    for (int i = 0; i < text.size(); ++i)
        painter.drawText(QRect(left, top + i * pitch, width, pitch), Qt::AlignCenter,
                         text.mid(i, 1));
}

// The stop name is read between the words: 運賃は [stop] まで.
void drawSlot(QPainter& painter) {
    const QRect slot = StripRect.adjusted(-SlotMargin, -SlotMargin, SlotMargin, SlotMargin);
    painter.fillRect(slot, SlotColor);

    constexpr int pitch = 15;
    painter.setFont(printFont(13));
    painter.setPen(PrintColor);
    drawVertical(painter, QStringLiteral("運賃は"), WordColumn.left(), WordColumn.width(),
                 StripRect.top(), pitch);
    drawVertical(painter, QStringLiteral("まで"), WordColumn.left(), WordColumn.width(),
                 StripRect.bottom() + 1 - 2 * pitch, pitch);
}

// One-pixel rules from (x0, y0) to (x1, y1), both ends included, drawn at `scale` in whole
// device pixels: every rule equally wide, round(scale) pixels, at the nearest pixel to its place.
class RuleDrawer {
public:
    RuleDrawer(QPainter& painter, qreal scale)
        : painter_(painter), scale_(scale), width_(qMax(1, qRound(scale))) {}
    void vertical(int x, int y0, int y1) {
        painter_.fillRect(QRect(at(x), at(y0), width_, at(y1 + 1) - at(y0)), RuleColor);
    }
    void horizontal(int x0, int x1, int y) {
        painter_.fillRect(QRect(at(x0), at(y), at(x1 + 1) - at(x0), width_), RuleColor);
    }

private:
    int at(int v) const { return qRound(v * scale_); }
    QPainter& painter_;
    qreal scale_;
    int width_;
};

void drawRules(QPainter& painter, qreal scale) {
    painter.save();
    painter.resetTransform();
    RuleDrawer rules(painter, scale);
    for (int x : RuleX)
        rules.vertical(x, RuleY.front(), RuleY.back());
    // The header column is one tall box: only the frame crosses it, not the row rules.
    rules.horizontal(RuleX.front(), RuleX.back(), RuleY.front());
    rules.horizontal(RuleX.front(), RuleX.back(), RuleY.back());
    for (int y : RuleY)
        rules.horizontal(RuleX[1], RuleX.back(), y);
    painter.restore();
}

// 整理券 over 運賃 in the header column, the slash turned for vertical writing.
void drawHeaderCaption(QPainter& painter) {
    const int left = RuleX[0] + 1;
    const int width = RuleX[1] - left;
    const int middle = (RuleY.front() + RuleY.back()) / 2;
    constexpr int pitch = 20;

    painter.setFont(printFont(13));
    painter.setPen(PrintColor);
    drawVertical(painter, QStringLiteral("整理券"), left, width, middle - 10 - 3 * pitch, pitch);
    drawVertical(painter, QStringLiteral("運賃"), left, width, middle + 10, pitch);

    painter.save();
    painter.translate(left + width / 2.0, middle);
    painter.rotate(90);
    painter.drawText(QRectF(-10, -10, 20, 20), Qt::AlignCenter, QStringLiteral("／"));
    painter.restore();
}

// An unlit seven-segment "8" in the box `digit`, slanted a little like the display's digits.
void drawUnlitDigit(QPainter& painter, const QRectF& digit) {
    const qreal t = 2.0; // segment thickness
    const qreal w = digit.width();
    const qreal h = digit.height();
    const qreal mid = h / 2;
    const std::array<QRectF, 7> segments = {
        QRectF(t, 0, w - 2 * t, t),                     // top
        QRectF(w - t, t, t, mid - 1.5 * t),             // upper right
        QRectF(w - t, mid + 0.5 * t, t, mid - 1.5 * t), // lower right
        QRectF(t, h - t, w - 2 * t, t),                 // bottom
        QRectF(0, mid + 0.5 * t, t, mid - 1.5 * t),     // lower left
        QRectF(0, t, t, mid - 1.5 * t),                 // upper left
        QRectF(t, mid - 0.5 * t, w - 2 * t, t),         // middle
    };
    // Segments keep their full thickness and are shortened at the ends, so they stay crisp and
    // apart.
    QPainterPath path;
    for (const QRectF& segment : segments) {
        const bool horizontal = segment.width() > segment.height();
        path.addRect(horizontal ? segment.adjusted(0.5, 0, -0.5, 0)
                                : segment.adjusted(0, 0.5, 0, -0.5));
    }

    QTransform slant;
    slant.translate(digit.left(), digit.top());
    slant.shear(-0.08, 0);
    slant.translate(0.08 * h, 0);
    painter.fillPath(slant.map(path), UnlitSegmentColor);
}

// The box lies exactly under the board's cell, its edge showing one pixel around it.
void drawCellBox(QPainter& painter, const QRect& cell) {
    painter.fillRect(cell.adjusted(-1, -1, 1, 1), BoxEdgeColor);
    painter.fillRect(cell, BoxColor);

    constexpr qreal digitWidth = 10;
    constexpr qreal digitPitch = 12;
    const qreal firstLeft = cell.left() + (cell.width() - 3 * digitPitch - digitWidth) / 2;
    for (int i = 0; i < 4; ++i)
        drawUnlitDigit(painter, QRectF(firstLeft + i * digitPitch, cell.top() + 2, digitWidth,
                                       cell.height() - 4));
}

void drawCellBoxes(QPainter& painter) {
    for (int y : CellY)
        for (int x : CellX)
            drawCellBox(painter, QRect(x, y, CellWidth, CellHeight));
}

void drawFooter(QPainter& painter) {
    painter.setFont(printFont(11));
    painter.setPen(PrintColor);
    const QRect line(RuleX.front(), RuleY.back() + 2, RuleX.back() - RuleX.front() + 1,
                     BottomBandTop - RuleY.back() - 3);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("小児半額（但し端数は10円単位に切り上げ）"));
}

// The plate is greys only: kept at one byte a pixel instead of four where every pixel is one,
// as it is unless the system asks for coloured (subpixel) antialiasing of text. Copied by hand:
// Qt's own conversion to grey weighs colours through the sRGB curve, tables made at the first use.
QImage inGreysWhereExact(const QImage& image) {
    QImage grey(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int level = qRed(pixel[x]);
            if (qGreen(pixel[x]) != level || qBlue(pixel[x]) != level)
                return image;
            out[x] = uchar(level);
        }
    }
    return grey;
}

} // namespace

QImage draw(qreal scale) {
    QImage image(qRound(Width * scale), qRound(Height * scale), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawBands(painter);
    drawRules(painter, scale); // crisp rules: before antialiasing is on
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    drawSlot(painter);
    drawCellBoxes(painter);
    drawHeaderCaption(painter);
    drawFooter(painter);
    painter.end();
    return inGreysWhereExact(image);
}

QImage builtIn() {
    static const QImage picture = draw();
    return picture;
}

} // namespace PanelPicture
