#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One announcement of the tape.
struct TapeEntry {
    QString Text;
    int16_t LinkToData = 0; // 1: the data steps with the tape onto this entry
    int16_t SoundFlag = 0;  // 1..3: the pre-announcement chime chosen by the entry
};

// The announcement file of a route: code page 932 text, one record per line of three fields,
// text, link-to-data and sound flag. The text may be quoted (then it may hold commas); unquoted it
// ends at the first comma; leading spaces are skipped. Lines end in CR LF, a lone LF or a lone CR.
namespace TapeFile {

// What a tape can hold, and so how much of a list is read. A route has at most 301 stops (the
// fare table's rows); more than ten announcements a stop is more than any route makes: 4096
// entries. The speech engine reads a few thousand characters of one entry: a line of 4000
// characters of two bytes in code page 932, with its quotes, numbers, commas and line end, fits
// in 8 KiB. A list larger than both together (32 MiB), or of more lines than a tape holds, is
// no announcement list and is not read at all.
constexpr int32_t MaxEntries = 4096;
constexpr qint64 MaxEntryBytes = 8 * 1024;
constexpr qint64 MaxFileBytes = MaxEntries * MaxEntryBytes;

struct Reading {
    // The file's lines: the tape's length, also when reading fails.
    int32_t lineCount = 0;
    // lineCount entries, filled as far as reading got.
    std::vector<TapeEntry> entries;
    // The record being read when it stopped (the last one on success).
    int32_t position = 0;
    // False for no lines, more records than lines, a file that ends inside a record, or a number
    // that is not a whole number of 16 bits.
    bool ok = false;
};

// No value for a list of more than MaxEntries lines: none of it is read.
std::optional<Reading> read(const QByteArray& bytes);

// The list at `path`, opened only as a regular file and never blocking. No value when it
// cannot be read whole (missing, not a regular file, refused, a failed read), is larger than
// MaxFileBytes or holds more than MaxEntries lines.
std::optional<Reading> readFile(const QString& path);

// The route's file, folder + route number + "tp.csv", found whatever the case of its name;
// `folder` carries its trailing separator or is empty (the current folder).
QString path(const QString& folder, const QString& routeName);

} // namespace TapeFile
