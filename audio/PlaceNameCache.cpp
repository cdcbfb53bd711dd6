/*
 * Packs the sorted readings and the stamps of the files they came from into one sealed run of
 * bytes, and lays tables over such bytes again. write() builds and saves them; read() maps the
 * file, has parse() check it, and hands out the lists only when the sources stored in it equal
 * those the caller got from sourcesOf(). The put and take functions mirror each other field by
 * field, so a change in order or width on one side has to be made on the other.
 */
#include "PlaceNameCache.h"

#include "CacheFile.h"
#include "MappedFile.h"
#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PlaceNameCache {

namespace {

constexpr CacheFile::Magic Magic = {'K', 'N', 'R', 'P', 'L', 'A', 'C', 'E'};
using CacheFile::Cursor;
using CacheFile::Writer;

void putSource(Writer& out, const Source& source) {
    const QByteArray path = QFile::encodeName(source.path);
    out.put(quint32(source.kind));
    out.put(quint32(path.size()));
    out.putSource(source.size, source.modifiedNs, path);
}

std::optional<Source> takeSource(Cursor& in) {
    Source source;
    const quint32 kind = in.take<quint32>();
    const quint32 pathBytes = in.take<quint32>();
    const QByteArrayView path = in.takeSource(pathBytes, source.size, source.modifiedNs);
    // A kind such as 2 has no enumerator, so it is refused before the cast below.
    if (in.failed() || kind > quint32(Source::Kind::CommonWords))
        return std::nullopt;
    source.kind = Source::Kind(kind);
    source.path = QFile::decodeName(path.toByteArray());
    return source;
}

void putReadings(Writer& out, const SortedReadings& readings) {
    out.put(quint32(readings.count()));
    // Counted in UTF-16 units, while the text itself is put in bytes: 5 characters are 10 bytes.
    out.put(quint32(readings.text().size()));
    out.put(QByteArrayView(readings.entries()));
    out.put(QByteArrayView(reinterpret_cast<const char*>(readings.text().constData()),
                           readings.text().size() * qsizetype(sizeof(QChar))));
    // Padding between the lists, which skipTo8() passes over when they are taken back.
    out.alignTo8();
}

std::optional<SortedReadings> takeReadings(Cursor& in) {
    const quint32 count = in.take<quint32>();
    const quint32 chars = in.take<quint32>();
    // Both counts are widened before they are multiplied, so a damaged one cannot wrap to a small
    // size: 0x80000000 characters ask for 4294967296 bytes, not 0.
    const QByteArrayView entries = in.take(qint64(count) * SortedReadings::EntryBytes);
    const QByteArrayView text = in.take(qint64(chars) * qint64(sizeof(QChar)));
    in.skipTo8();
    // The text is read in place as UTF-16: it must lie at an even address.
    if (in.failed() || quintptr(text.data()) % alignof(QChar) != 0)
        return std::nullopt;
    // fromRawData() copies nothing: both point into the bytes the cursor runs over.
    return SortedReadings(
        QByteArray::fromRawData(entries.data(), entries.size()),
        QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(chars)));
}

Source sourceOf(Source::Kind kind, const QString& path) {
    const CacheFile::SourceStamp stamp = CacheFile::sourceStampOf(path);
    return {kind, path, stamp.size, stamp.modifiedNs};
}

} // namespace

// Places come first, each list in the order given: read() compares the sources in order, so the
// same files listed otherwise do not match.
Sources sourcesOf(const QStringList& places, const QStringList& commonWords) {
    Sources sources;
    for (const QString& path : places)
        sources.push_back(sourceOf(Source::Kind::Places, path));
    for (const QString& path : commonWords)
        sources.push_back(sourceOf(Source::Kind::CommonWords, path));
    return sources;
}

quint64 checksumOf(QByteArrayView bytes) {
    return CacheFile::checksumOf(bytes);
}

QByteArray bytesOf(const Lists& lists) {
    Writer out(Magic, FormatVersion);
    out.put(quint32(lists.sources.size()));
    // Fills eight bytes together with the count; parse() takes it and drops the value.
    out.put(quint32(0));
    for (const Source& source : lists.sources)
        putSource(out, source);
    putReadings(out, lists.readings);
    putReadings(out, lists.commonWords);
    return out.sealed();
}

std::optional<Lists> parse(QByteArrayView bytes) {
    Cursor in(bytes);
    if (!in.takeHeader(Magic, FormatVersion))
        return std::nullopt;
    Lists lists;
    const quint32 sourceCount = in.take<quint32>();
    in.take<quint32>();
    // A count too large for the file runs the cursor dry, which ends the loop early.
    for (quint32 i = 0; i < sourceCount && !in.failed(); ++i) {
        std::optional<Source> source = takeSource(in);
        if (!source)
            return std::nullopt;
        lists.sources.push_back(std::move(*source));
    }
    std::optional<SortedReadings> readings = takeReadings(in);
    std::optional<SortedReadings> commonWords = takeReadings(in);
    // Bytes left over after the second list refuse the file just as missing ones do.
    if (!readings || !commonWords || !in.atEnd())
        return std::nullopt;
    lists.readings = std::move(*readings);
    lists.commonWords = std::move(*commonWords);
    return lists;
}

std::optional<Mapped> read(const QString& path, const Sources& sources) {
    if (path.isEmpty())
        return std::nullopt;
    std::shared_ptr<const MappedFile> file = MappedFile::open(path, MaxFileBytes);
    if (!file)
        return std::nullopt;
    std::optional<Lists> lists = parse(file->bytes());
    // The sum read every page: they go, and come back one by one as lookups touch them.
    file->releasePages();
    if (!lists || lists->sources != sources)
        return std::nullopt;
    // The tables lie in the mapping, so whoever keeps the lists must keep `file` too.
    return Mapped{std::move(file), std::move(*lists)};
}

bool write(const QString& path, const Lists& lists) {
    if (path.isEmpty())
        return false;
    // A folder that cannot be made leaves nothing to save into: no copy, as before.
    QDir().mkpath(QFileInfo(path).path());
    return SafeSave::write(path, bytesOf(lists)).saved();
}

} // namespace PlaceNameCache
