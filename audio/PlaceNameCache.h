#pragma once

#include "CacheFile.h"
#include "SortedReadings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class MappedFile;

// The place-name lists in one compact file, made once from the lists and mapped into memory at
// later starts: nothing is parsed, one pass sums the bytes to find damage and lets their pages
// go again, and a lookup then reads only the pages it passes. The file names
// the lists it was made from (path, size and time of change of each) and its format's version;
// a file made from other lists or in another format, or short or damaged, is not used. Its bytes
// are this machine's (native byte order): the file is a cache, never carried elsewhere.
namespace PlaceNameCache {

// Raise whenever the layout changes, or what the lists give (how a line is read, which names
// are kept): a file made by an older program is then made again.
constexpr quint32 FormatVersion = 1;
// A larger file is no copy of the lists (Debian's make one of 3 MB).
constexpr qint64 MaxFileBytes = qint64(64) << 20;

struct Source {
    enum class Kind : quint32 { Places = 0, CommonWords = 1 };
    Kind kind = Kind::Places;
    QString path;
    qint64 size = -1; // -1: no regular file of that name
    qint64 modifiedNs = 0;

    bool operator==(const Source&) const = default;
};
using Sources = std::vector<Source>;

// The lists as they are now, looked at without being read.
Sources sourcesOf(const QStringList& places, const QStringList& commonWords);

struct Lists {
    Sources sources;
    SortedReadings readings;
    SortedReadings commonWords;
};

// The whole file: the header, the sources, then each list's table and text.
QByteArray bytesOf(const Lists& lists);

// What `bytes` hold, their tables and texts laid over `bytes` (which must outlive them); no
// value when anything lies outside them or their sum is not the one the header gives.
std::optional<Lists> parse(QByteArrayView bytes);

// The sum the header holds of the bytes after it; `bytes` are a whole file.
constexpr qsizetype HeaderBytes = CacheFile::HeaderBytes;
constexpr qsizetype ChecksumAt = CacheFile::ChecksumAt;
quint64 checksumOf(QByteArrayView bytes);

// The lists of the file `path` when it was made from `sources`, with the mapping they lie in.
struct Mapped {
    std::shared_ptr<const MappedFile> file;
    Lists lists;
};
std::optional<Mapped> read(const QString& path, const Sources& sources);

// Writes the file through SafeSave, making its folder first; false when it could not be saved.
bool write(const QString& path, const Lists& lists);

} // namespace PlaceNameCache
