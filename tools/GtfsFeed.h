#pragma once

#include "CsvReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// The files of a GTFS feed, from an unpacked folder or from a zip archive (read by libzip).
class GtfsFeed {
public:
    struct File {
        bool present = false;
        QByteArray bytes;
        QString problem; // why a present file could not be read; empty when it was
    };

    virtual ~GtfsFeed() = default;
    // One file of the feed, whole. Files sit at the top of the folder or archive.
    virtual File read(const QString& name) const = 0;

    // A folder or a zip file; no value (and `problem` says why) when it is neither.
    static std::unique_ptr<GtfsFeed> open(const QString& path, QString& problem);
    // A zip archive held in memory, as the fuzz target hands it over.
    static std::unique_ptr<GtfsFeed> fromZipBytes(const QByteArray& zip, QString& problem);
    // Files held in memory by name, for tests and the fuzz target.
    static std::unique_ptr<GtfsFeed> fromFiles(QHash<QString, QByteArray> files);
};

// A finding in one file of the feed.
struct FeedFinding {
    QString file;
    Diagnostic diagnostic;
};
using FeedFindings = std::vector<FeedFinding>;

inline bool hasErrors(const FeedFindings& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const FeedFinding& f) {
        return f.diagnostic.level == Diagnostic::Level::Error;
    });
}

// One table of the feed (a CSV file with a header line). The caller names the columns it wants;
// columns may come in any order and unknown ones are ignored, as GTFS has it.
class GtfsTable {
public:
    struct Column {
        const char* name;
        bool required = false;
    };

    // One record, its fields by the caller's column numbers (0-based, in the order given).
    class Row {
    public:
        int line() const { return line_; }
        QByteArrayView bytes(int column) const;
        // The field's text; a field that is not UTF-8 is a finding and reads as empty.
        QString text(int column) const;
        // The field's number in the file's record (1-based), 0 when the record lacks it.
        int fieldNumber(int column) const;
        // A finding about one field of this record.
        void error(int column, const QString& text) const;
        void warning(int column, const QString& text) const;

    private:
        friend class GtfsTable;
        Row(const GtfsTable& table, int line, const std::vector<CsvRawField>& fields)
            : table_(table), line_(line), fields_(fields) {}
        const CsvRawField* field(int column) const;
        void add(Diagnostic::Level level, int column, const QString& text) const;

        const GtfsTable& table_;
        int line_;
        const std::vector<CsvRawField>& fields_;
    };

    GtfsTable(QString fileName, std::initializer_list<Column> columns, FeedFindings& findings);

    // Reads the file's header and hands every record to `each`. False, with a finding, when
    // a required column is missing.
    bool read(QByteArrayView bytes, const std::function<void(const Row&)>& each);

    // Whether the header held that column (of those named to the constructor).
    bool has(int column) const { return fieldOf_[size_t(column)] >= 0; }
    const QString& fileName() const { return fileName_; }

private:
    bool readHeader(const std::vector<CsvRawField>& fields);

    QString fileName_;
    std::vector<Column> columns_;
    std::vector<int> fieldOf_; // per column of the caller: its field index in the file, or -1
    FeedFindings& findings_;
};
