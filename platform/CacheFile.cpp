/*
 * Names the cache folder, stamps source files through FileSystem::stampOf and sums a copy's bytes;
 * Writer::sealed and Cursor::takeHeader must get the same sum for a copy to be accepted.
 */
#include "CacheFile.h"

#include "BuildInfo.h"
#include "FileSystem.h"

#include <QStandardPaths>

namespace CacheFile {

QString folder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    return cache + u'/' + QLatin1String(BuildInfo::ModelName);
}

SourceStamp sourceStampOf(const QString& path) {
    const std::optional<FileSystem::FileStamp> stamp = FileSystem::stampOf(path);
    if (!stamp || !stamp->regular)
        return {};
    return {stamp->size, stamp->modifiedNs};
}

quint64 checksumOf(QByteArrayView bytes) {
    quint64 sum = 0xcbf29ce484222325;
    constexpr quint64 Odd = 0x9e3779b97f4a7c15;
    // Starting past the header leaves the stored sum out of itself; a 45-byte file gives one word
    // and five single bytes.
    qsizetype at = HeaderBytes;
    for (; at + 8 <= bytes.size(); at += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        sum = (sum ^ word) * Odd;
        sum ^= sum >> 29;
    }
    for (; at < bytes.size(); ++at)
        sum = (sum ^ quint8(bytes[at])) * Odd;
    return sum;
}

} // namespace CacheFile
