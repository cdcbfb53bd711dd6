#include "TicketDrawing.h"

#include "ZintLibrary.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

int zintSymbology(TicketItem::Symbology symbology) {
    switch (symbology) {
    case TicketItem::Symbology::Codabar:
        return BARCODE_CODABAR;
    case TicketItem::Symbology::Code128:
        return BARCODE_CODE128;
    case TicketItem::Symbology::Itf:
        return BARCODE_C25INTER;
    case TicketItem::Symbology::Qr:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

// Quiet zones in modules, left and right of a linear barcode and around a QR code.
int quietModules(TicketItem::Symbology symbology) {
    return symbology == TicketItem::Symbology::Qr ? 4 : 10;
}

struct ZintDeleter {
    const ZintLibrary* zint;
    void operator()(zint_symbol* symbol) const { zint->ZBarcode_Delete(symbol); }
};

// Draws the modules into `place` (in the painter's coordinates), each module a whole number of
// pixels so that every bar keeps its width and scanners read it.
void drawModules(QPainter& painter, const BarcodeModules& modules, const QRect& place,
                 TicketItem::Symbology symbology, const QColor& color) {
    const bool square = symbology == TicketItem::Symbology::Qr;
    const int quiet = quietModules(symbology);
    int scale = place.width() / (modules.width + 2 * quiet);
    if (square)
        scale = std::min(scale, place.height() / (modules.rows + 2 * quiet));
    scale = std::max(scale, 1);
    const int barHeight = square ? scale : place.height();
    const QPoint origin(place.x() + (place.width() - modules.width * scale) / 2,
                        place.y() + (square ? (place.height() - modules.rows * scale) / 2 : 0));
    for (int r = 0; r < modules.rows; ++r) {
        for (int c = 0; c < modules.width; ++c) {
            if (modules.at(r, c))
                painter.fillRect(origin.x() + c * scale, origin.y() + r * barHeight, scale,
                                 barHeight, color);
        }
    }
}

void drawBox(QPainter& painter, const TicketItem& item) {
    // The border lies inside the place, however wide it is.
    const qreal half = item.lineWidth / 2.0;
    const QRectF inner = QRectF(item.rect).adjusted(half, half, -half, -half);
    if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
    if (item.lineWidth > 0) {
        painter.setPen(
            QPen(item.color, item.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner);
    }
}

void drawLine(QPainter& painter, const QLine& line, const QColor& color, int width) {
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line);
}

// A barcode that this stop's values do not make (too many digits for its type, or no zint on
// this system to make any): a printer
// would leave the place blank, but a blank preview hides the fault, so the place is crossed
// out in the bars' colour (a box and its diagonals, as a plug-in's [box] and [line]s draw
// them), which no barcode resembles.
void drawUnmadeBarcode(QPainter& painter, const TicketItem& item) {
    const QRect& place = item.rect;
    TicketItem box;
    box.rect = place;
    box.color = item.color;
    drawBox(painter, box);
    drawLine(painter, QLine(place.topLeft(), place.bottomRight()), item.color, 1);
    drawLine(painter, QLine(place.topRight(), place.bottomLeft()), item.color, 1);
}

void drawBarcode(QPainter& painter, const TicketItem& item, const TicketFields& fields) {
    const std::optional<BarcodeModules> modules =
        TicketDrawing::encodeBarcode(item.symbology, item.text.digits(fields));
    if (!modules) {
        drawUnmadeBarcode(painter, item);
        return;
    }
    painter.save();
    painter.setClipRect(item.rect);
    QRect place = item.rect;
    if (item.turned) {
        // A quarter turn clockwise about the place's top-right corner: the barcode's left
        // edge lies along the top.
        painter.translate(item.rect.right() + 1, item.rect.top());
        painter.rotate(90);
        place = QRect(0, 0, item.rect.height(), item.rect.width());
    }
    drawModules(painter, *modules, place, item.symbology, item.color);
    painter.restore();
}

QFont fontOf(const TicketItem& item) {
    QFont font(item.fontFamily);
    font.setPixelSize(item.fontPixels);
    font.setWeight(QFont::Weight(item.fontWeight));
    return font;
}

int textFlags(const TicketItem& item) {
    return int(item.alignment | Qt::AlignVCenter);
}

void drawText(QPainter& painter, const TicketItem& item, const TicketFields& fields,
              const QStringList& companies) {
    painter.setFont(fontOf(item));
    painter.setPen(item.color);
    painter.drawText(item.rect, textFlags(item), item.text.expand(fields, companies));
}

// Draws the text unclipped, as the ticket would draw it, and looks for ink outside `shown`.
bool inkLeaves(const TicketItem& item, const QString& text, const QRect& shown) {
    const QFontMetrics metrics(fontOf(item));
    // Glyphs stand out of their advance and line by less than a line's height.
    const int spill = metrics.height();
    const int tooWide = metrics.horizontalAdvance(text) - item.rect.width();
    if (tooWide > spill)
        return true; // far too long: no need to draw it to know
    const int side = std::max(tooWide, 0) + spill;
    const QRect canvasRect = item.rect.adjusted(-side, -spill, side, spill);
    QImage canvas(canvasRect.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(-canvasRect.topLeft());
        painter.setFont(fontOf(item));
        painter.setPen(Qt::black);
        painter.drawText(item.rect, textFlags(item) | Qt::TextDontClip, text);
    }
    const QRect inside = shown.translated(-canvasRect.topLeft());
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(row[x]) != 0 && !inside.contains(x, y))
                return true;
    }
    return false;
}

void drawItem(QPainter& painter, const TicketItem& item, const TicketPlugin& plugin,
              const TicketFields& fields) {
    switch (item.kind) {
    case TicketItem::Kind::Text:
        drawText(painter, item, fields, plugin.companies);
        break;
    case TicketItem::Kind::Line:
        drawLine(painter, item.line, item.color, item.lineWidth);
        break;
    case TicketItem::Kind::Box:
        drawBox(painter, item);
        break;
    case TicketItem::Kind::Picture:
        painter.drawImage(item.rect, item.picture);
        break;
    case TicketItem::Kind::Barcode:
        drawBarcode(painter, item, fields);
        break;
    }
}

} // namespace

namespace TicketDrawing {

std::optional<BarcodeModules> encodeBarcode(TicketItem::Symbology symbology,
                                            const QString& digits) {
    const ZintLibrary* zint = ZintLibrary::get();
    if (!zint)
        return std::nullopt;
    const std::unique_ptr<zint_symbol, ZintDeleter> symbol(zint->ZBarcode_Create(),
                                                           ZintDeleter{zint});
    if (!symbol)
        return std::nullopt;
    symbol->symbology = zintSymbology(symbology);
    symbol->show_hrt = 0;
    const QByteArray data =
        (symbology == TicketItem::Symbology::Codabar ? QStringLiteral("A%1A").arg(digits) : digits)
            .toLatin1();
    if (zint->ZBarcode_Encode(symbol.get(),
                              reinterpret_cast<const unsigned char*>(data.constData()),
                              int(data.size())) >= ZINT_ERROR)
        return std::nullopt;
    BarcodeModules modules;
    modules.rows = symbol->rows;
    modules.width = symbol->width;
    modules.dark.resize(size_t(modules.rows * modules.width));
    for (int r = 0; r < modules.rows; ++r) {
        for (int c = 0; c < modules.width; ++c)
            modules.dark[size_t(r * modules.width + c)] =
                (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    }
    return modules;
}

bool barcodesAvailable() {
    return ZintLibrary::get() != nullptr;
}

void drawTicket(QImage& canvas, const TicketPlugin& plugin, const TicketFields& fields) {
    QPainter painter(&canvas);
    const QRect ticket(0, 0, plugin.info.width, plugin.info.height);
    painter.setClipRect(ticket);
    // Lines and boxes on whole pixels, as a printer draws them; texts smoothed.
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(ticket, plugin.background);
    for (const TicketItem& item : plugin.items)
        drawItem(painter, item, plugin, fields);
}

std::vector<CutText> cutTexts(const TicketPlugin& plugin, const TicketFields& fields) {
    const QRect ticket(0, 0, plugin.info.width, plugin.info.height);
    std::vector<CutText> cut;
    for (const TicketItem& item : plugin.items) {
        if (item.kind != TicketItem::Kind::Text)
            continue;
        const QString text = item.text.expand(fields, plugin.companies);
        if (inkLeaves(item, text, item.rect & ticket))
            cut.push_back({&item, text});
    }
    return cut;
}

QImage renderTicket(const TicketPlugin& plugin, const TicketFields& fields) {
    QImage image(plugin.info.width, plugin.info.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    drawTicket(image, plugin, fields);
    return image;
}

} // namespace TicketDrawing
