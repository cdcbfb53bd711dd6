#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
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

Reading read(const QByteArray& bytes);

// The route's file, folder + route number + "tp.csv", found whatever the case of its name;
// `folder` carries its trailing separator or is empty (the current folder).
QString path(const QString& folder, const QString& routeName);

} // namespace TapeFile
