#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QFile;
class QIODevice;

// One stop of a route: a record of the fare data file and a row of the fare table alike.
struct DataRec {
    static constexpr int ColumnCount = 150;

    // The stop name in code page 932, byte for byte as stored: the strip and the ticket preview
    // work on these bytes, and a name that is not valid code page 932 is kept as it was.
    QByteArray ChimeiBytes;
    int16_t SeiriNum = 0;
    // Data columns; Col[0] is column 1. Columns 1..40 are the fares of the forty cells.
    std::array<int16_t, ColumnCount> Col{};

    // The stop name as text. Decoded on demand: decoding every name at load would cost several
    // times the reading of the file itself.
    QString Chimei() const;
    // Data column k, 1..150; any other k throws std::out_of_range.
    int16_t col(int k) const;

    bool operator==(const DataRec&) const = default;
};

// The fare data file ("*.hy3"): a little-endian 16-bit record count followed by that many
// records of [16-bit name length L][L name bytes][16-bit ticket number][150 x 16-bit columns].
// A pure reader and writer, shared by the fare table, the fare-data tool and the fuzz target.
namespace Hy3File {

constexpr int MaxTableRecords = 301;
constexpr int MaxNameBytes = 32767;
constexpr int MaxRecords = 32767;
constexpr qsizetype CountBytes = 2;
constexpr qsizetype FixedRecordBytes = 2 + 2 + 2 * DataRec::ColumnCount; // 304 + L per record
// The longest file the fare table can take whole: 301 records with names of 32767 bytes, the
// longest a 16-bit length allows (9,954,373 bytes).
constexpr qsizetype MaxTableFileBytes =
    CountBytes + MaxTableRecords * (FixedRecordBytes + MaxNameBytes);
static_assert(MaxTableFileBytes == 9'954'373);

enum class Problem {
    None,
    Truncated,      // the file ends inside the count or inside record `record`
    NegativeCount,  // the count is below zero
    TooManyRecords, // the count exceeds the limit given to parse()
    BadNameLength,  // record `record` gives a name length of 32768 or more
};

struct Contents {
    int count = 0; // the stored count; an empty file counts as 0
    std::vector<DataRec> records;
    Problem problem = Problem::None;
    int record = 0;       // the record (1-based) where the problem lies; 0: the count itself
    qsizetype offset = 0; // byte offset of that record (or of the count)
    qsizetype end = 0;    // bytes used: count and the records read; later bytes are never read

    bool ok() const { return problem == Problem::None; }
};

// The record count at the start of the file: 0 for an empty file, -1 .. -32768 as stored, and
// no value when the file holds a single byte.
std::optional<int16_t> readCount(QByteArrayView file);

// Checks that `count` records (0 .. MaxRecords) follow the count field, copying nothing: the
// result tells where the first problem lies, or where the records end.
Contents scanRecords(QByteArrayView file, int count);

// Reads the `count` records of a file that scanRecords accepted into rows[0 .. count), reusing
// the rows' name buffers. Throws std::invalid_argument for any other file.
void readScannedRecords(QByteArrayView file, int count, std::span<DataRec> rows);

// scanRecords, then the records into a new list.
Contents readRecords(QByteArrayView file, int count);

// Count and records in one go; a count above `maxRecords` is refused before any record is read.
Contents parse(QByteArrayView file, int maxRecords = MaxTableRecords);

// The bytes of a fare data file that a reader taking at most `maxRecords` records looks at: the
// count and, when it lies in 1..maxRecords, the records one by one up to the last of them or
// the first that is cut short or gives a bad name length. Parsing them gives the same result as
// parsing the whole file. Of a well-formed file nothing past the last record is read, so
// whatever follows the records costs nothing; of any file at most MaxTableFileBytes when
// maxRecords is the table's. No value on a read error.
std::optional<QByteArray> readNeededBytes(QIODevice& file, int maxRecords = MaxTableRecords);

// The file holding exactly these records. Throws std::length_error for more than MaxRecords
// records or a name longer than MaxNameBytes.
QByteArray write(const std::vector<DataRec>& records);

} // namespace Hy3File
