#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>

#include "PluginInfo.h"

#include <cstdint>
#include <variant>
#include <vector>

// The values a ticket is drawn with: the stop, the date and time texts as the panel passes
// them, and the numbers of the route, the ticket, the table row and the chosen company.
struct TicketFields {
    QString stopName;
    QString dateText;
    QString timeText;
    int32_t routeNumber = 0;
    int16_t ticketNumber = 0;
    int16_t row = 0;
    int16_t companyIndex = -1; // list position; -1 for none
};

// A text with fields in it, such as "{ticket}番" or "{route:3}{ticket:3}": literal pieces and
// fields, a numeric field optionally zero-padded to a fixed count of digits.
class TicketTemplate {
public:
    enum class Field { Stop, Date, Time, Route, Ticket, Row, Company };
    struct Piece {
        QString literal; // used when `isField` is false
        bool isField = false;
        Field field = Field::Stop;
        int digits = 0; // 0: as many as the number has; else exactly that many, zero-padded
    };

    // Reads a template; an empty error text when it is well formed.
    static TicketTemplate parse(const QString& text, QString& error);

    // The text with the fields filled in.
    QString expand(const TicketFields& fields, const QStringList& companies) const;
    // Only the digits: each field gives its digits (a date or a time its digits alone).
    QString digits(const TicketFields& fields) const;

    // True when every piece is digits or a field that has digits (not the stop or company).
    bool isDigitsOnly() const;

    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    std::vector<Piece> pieces_;
};

// One thing drawn on the ticket, in the order the file lists them.
struct TicketItem {
    enum class Kind { Text, Line, Box, Picture, Barcode };
    enum class Symbology { Codabar, Code128, Itf, Qr };

    Kind kind = Kind::Text;
    QRect rect; // text, box, picture, barcode
    QLine line; // line
    QColor color = Qt::black;
    QColor fill;         // box: invalid for none
    int lineWidth = 1;   // line and box border; 0 for a box without border
    TicketTemplate text; // text: what is written; barcode: the content
    QString fontFamily = QStringLiteral("IPAGothic");
    int fontPixels = 16;
    int fontWeight = 400; // 100..900 as in CSS
    Qt::Alignment alignment = Qt::AlignLeft;
    QImage picture;
    Symbology symbology = Symbology::Code128;
    bool turned = false; // barcode turned a quarter clockwise: read from top to bottom
    int textLine = 0;    // text: the file's line of its `text`, for the author's findings
};

// A plug-in that was read in full. The file is a description only: nothing in it is run.
struct TicketPlugin {
    PluginInfo info;
    QStringList notes;     // shown in the option dialog, one line each
    QStringList companies; // offered in the panel's company list
    QColor background = Qt::white;
    std::vector<TicketItem> items;
};

// Why a file is not a usable plug-in, at the 1-based line of the file (0: the file as a whole).
struct PluginError {
    int line = 0;
    QString text;

    bool operator==(const PluginError&) const = default;
};

using PluginReadResult = std::variant<TicketPlugin, PluginError>;

namespace TicketPluginReader {

constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxTicketSide = 2000;
constexpr int MaxItems = 300;

// Reads the plug-in file at `path`: a regular file only, never waited on, at most MaxFileBytes.
PluginReadResult read(const QString& path);

// Reads the bytes of a plug-in file. Pictures are looked up in `folder` (the plug-in's own
// folder) and must lie within it, once links are resolved; they are read as TicketPictures
// reads them (each file once, at its places' sizes, within a bound).
PluginReadResult parse(QByteArrayView bytes, const QString& folder);

// "FILE:LINE: エラー: TEXT" (without ":LINE" for the whole file).
QString formatError(const QString& fileName, const PluginError& error);

} // namespace TicketPluginReader
