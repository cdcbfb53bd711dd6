#pragma once

#include "Diagnostic.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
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

// The same text read record by record without turning it into text first, for files of a
// million lines: a field is its bytes (quotes removed, doubled quotes made single) and is only
// valid during the call that hands it over. The caller decodes the fields it needs.
struct CsvRawField {
    QByteArrayView bytes;
    int line = 0;
    int column = 0;
    bool quoted = false;
};

struct CsvScanRules {
    bool hashComments = true; // a line starting with '#' is a comment
};

using CsvRecordSink = std::function<void(int line, const std::vector<CsvRawField>& fields)>;

// Hands every record to `sink`; a UTF-8 byte order mark at the start is skipped. Errors of the
// quotes go to `diagnostics`; the bytes are not checked for UTF-8 here.
void scanCsv(QByteArrayView utf8, const CsvScanRules& rules, const CsvRecordSink& sink,
             Diagnostics& diagnostics);

// A field's text; false when its bytes are not UTF-8.
bool decodeUtf8(QByteArrayView bytes, QString& text);
