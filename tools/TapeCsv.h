#pragma once

#include "Diagnostic.h"

#include <QByteArray>

// Announcement lists ("NNtp.csv"): written by people as UTF-8 comma-separated text
//   announcement text, link to data (1: step the fares too), chime flag (1..3)
// and stored in code page 932, one quoted entry per CR LF line, as the tape reads them.
namespace TapeCsv {

struct Result {
    QByteArray cp932;
    int entries = 0;
    Diagnostics diagnostics;
};

Result convert(const QByteArray& utf8);

// One line of the stored list: the text (code page 932, no '"' or line ends) quoted, the two
// numbers, CR LF.
QByteArray entryLine(const QString& text, int link, int flag);

} // namespace TapeCsv
