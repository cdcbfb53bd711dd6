#pragma once

#include "TicketPlugin.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// A barcode's modules as zint encodes them: `rows` rows of `width` modules, true for a bar.
struct BarcodeModules {
    int rows = 0;
    int width = 0;
    std::vector<bool> dark; // row by row

    bool at(int row, int column) const { return dark[size_t(row * width + column)]; }
};

namespace TicketDrawing {

// The digits encoded as the symbology wants them (an NW-7 barcode with its start and stop
// character A); nothing when zint refuses them, or when this system has no zint.
std::optional<BarcodeModules> encodeBarcode(TicketItem::Symbology symbology, const QString& digits);
// Whether zint is there to make barcodes at all (opened at the first ask).
bool barcodesAvailable();

// Draws the plug-in's ticket for these fields into the top-left corner of `canvas`, clipped
// to the ticket's size.
void drawTicket(QImage& canvas, const TicketPlugin& plugin, const TicketFields& fields);

// A ticket of the plug-in's size on its own, as the panel's preview shows it.
QImage renderTicket(const TicketPlugin& plugin, const TicketFields& fields);

// The texts that the drawing cuts for these fields: some of their ink would lie outside their
// place or outside the ticket. In the order of the file, each with the text as filled in.
struct CutText {
    const TicketItem* item = nullptr;
    QString text;
};
std::vector<CutText> cutTexts(const TicketPlugin& plugin, const TicketFields& fields);

} // namespace TicketDrawing
