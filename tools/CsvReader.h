#pragma once

#include "Diagnostic.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Comma-separated text in UTF-8 as people write it: fields may be quoted ("a,b", "say ""hi"""),
// quoted fields may span lines, a line starting with '#' is a comment and an empty line is
// skipped. Every field remembers where it starts.
struct CsvField {
    QString text;
    int line = 0;
    int column = 0; // the field's number in its record, 1-based
    bool quoted = false;
};

struct CsvRecord {
    int line = 0;
    std::vector<CsvField> fields;
};

struct CsvText {
    std::vector<CsvRecord> records;
    Diagnostics diagnostics; // errors of the text itself: bad UTF-8, quotes
};

CsvText readCsv(const QByteArray& utf8);

// The field as written into a CSV file: quoted when it has to be.
QString csvField(const QString& text);
