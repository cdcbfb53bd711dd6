#pragma once

#include "Diagnostic.h"
#include "Hy3File.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

// The readable form of a fare data file: UTF-8 comma-separated text, one stop per line, in the
// order the bus serves them:
//   stop name, ticket number, column 1, column 2, ... (up to column 150)
// Columns 1..40 are the fares of the forty cells; empty or missing columns are 0. A first line
// whose second field is not a number is a header and is skipped; '#' starts a comment line.
namespace FareCsv {

struct Result {
    std::vector<DataRec> records;
    Diagnostics diagnostics;
};

// Reads and checks a source: 16-bit numbers, names that code page 932 can hold, 1..301 stops.
Result read(const QByteArray& utf8);

// The text of a fare data file's records, with a header; columns after the last one that is
// not 0 in any record are left out (never fewer than the forty fares). A name that cannot be
// written as text exactly (bytes that are not code page 932) gets a warning.
QByteArray write(const std::vector<DataRec>& records, Diagnostics& warnings);

// Checks a fare data file as the fare table reads it. `hy3` may hold only the part the records
// take (Hy3File::readNeededBytes); `fileSize`, the whole file's length, tells of the bytes after
// them (-1: `hy3` is the whole file).
Diagnostics checkFareFile(QByteArrayView hy3, qint64 fileSize = -1);

// Why the fare table cannot take a parsed fare data file (the first error checkFareFile gives),
// or nothing when it can.
std::optional<QString> fileProblem(const Hy3File::Contents& contents, QByteArrayView hy3);

} // namespace FareCsv
