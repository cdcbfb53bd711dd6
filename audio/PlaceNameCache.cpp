#include "PlaceNameCache.h"

#include "FileSystem.h"
#include "MappedFile.h"
#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace PlaceNameCache {

namespace {

// The header: what the file is, its version and byte order, its length and the sum of the rest.
constexpr char Magic[8] = {'K', 'N', 'R', 'P', 'L', 'A', 'C', 'E'};
constexpr quint32 ByteOrderMark = 0x01020304;

class Writer {
public:
    template <typename T> void put(T value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void put(QByteArrayView bytes) { bytes_.append(bytes.data(), bytes.size()); }
    void alignTo8() {
        while (bytes_.size() % 8 != 0)
            bytes_.append('\0');
    }
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

// Reads the file front to back; past its end, every read fails and so does the whole.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}

    template <typename T> T take() {
        T value{};
        if (const QByteArrayView got = take(qint64(sizeof value)); !got.isEmpty())
            std::memcpy(&value, got.data(), sizeof value);
        return value;
    }
    QByteArrayView take(qint64 length) {
        if (failed_ || length < 0 || length > bytes_.size() - at_) {
            failed_ = true;
            return {};
        }
        const QByteArrayView taken = bytes_.sliced(at_, qsizetype(length));
        at_ += qsizetype(length);
        return taken;
    }
    void skipTo8() { take((8 - at_ % 8) % 8); }
    bool failed() const { return failed_; }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool failed_ = false;
};

void putSource(Writer& out, const Source& source) {
    const QByteArray path = QFile::encodeName(source.path);
    out.put(quint32(source.kind));
    out.put(quint32(path.size()));
    out.put(source.size);
    out.put(source.modifiedNs);
    out.put(QByteArrayView(path));
    out.alignTo8();
}

std::optional<Source> takeSource(Cursor& in) {
    Source source;
    const quint32 kind = in.take<quint32>();
    const quint32 pathBytes = in.take<quint32>();
    source.size = in.take<qint64>();
    source.modifiedNs = in.take<qint64>();
    const QByteArrayView path = in.take(pathBytes);
    in.skipTo8();
    if (in.failed() || kind > quint32(Source::Kind::CommonWords))
        return std::nullopt;
    source.kind = Source::Kind(kind);
    source.path = QFile::decodeName(path.toByteArray());
    return source;
}

void putReadings(Writer& out, const SortedReadings& readings) {
    out.put(quint32(readings.count()));
    out.put(quint32(readings.text().size()));
    out.put(QByteArrayView(readings.entries()));
    out.put(QByteArrayView(reinterpret_cast<const char*>(readings.text().constData()),
                           readings.text().size() * qsizetype(sizeof(QChar))));
    out.alignTo8();
}

std::optional<SortedReadings> takeReadings(Cursor& in) {
    const quint32 count = in.take<quint32>();
    const quint32 chars = in.take<quint32>();
    const QByteArrayView entries = in.take(qint64(count) * SortedReadings::EntryBytes);
    const QByteArrayView text = in.take(qint64(chars) * qint64(sizeof(QChar)));
    in.skipTo8();
    // The text is read in place as UTF-16: it must lie at an even address.
    if (in.failed() || quintptr(text.data()) % alignof(QChar) != 0)
        return std::nullopt;
    return SortedReadings(
        QByteArray::fromRawData(entries.data(), entries.size()),
        QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(chars)));
}

Source sourceOf(Source::Kind kind, const QString& path) {
    Source source{kind, path};
    if (const std::optional<FileSystem::FileStamp> stamp = FileSystem::stampOf(path);
        stamp && stamp->regular) {
        source.size = stamp->size;
        source.modifiedNs = stamp->modifiedNs;
    }
    return source;
}

} // namespace

Sources sourcesOf(const QStringList& places, const QStringList& commonWords) {
    Sources sources;
    for (const QString& path : places)
        sources.push_back(sourceOf(Source::Kind::Places, path));
    for (const QString& path : commonWords)
        sources.push_back(sourceOf(Source::Kind::CommonWords, path));
    return sources;
}

quint64 checksumOf(QByteArrayView bytes) {
    quint64 sum = 0xcbf29ce484222325;
    constexpr quint64 Odd = 0x9e3779b97f4a7c15;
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

QByteArray bytesOf(const Lists& lists) {
    Writer out;
    out.put(QByteArrayView(Magic, sizeof Magic));
    out.put(FormatVersion);
    out.put(ByteOrderMark);
    out.put(quint64(0)); // the length and the sum, once the rest is written
    out.put(quint64(0));
    out.put(quint32(lists.sources.size()));
    out.put(quint32(0));
    for (const Source& source : lists.sources)
        putSource(out, source);
    putReadings(out, lists.readings);
    putReadings(out, lists.commonWords);
    QByteArray& bytes = out.bytes();
    const quint64 length = quint64(bytes.size());
    const quint64 sum = checksumOf(bytes);
    std::memcpy(bytes.data() + 16, &length, sizeof length);
    std::memcpy(bytes.data() + ChecksumAt, &sum, sizeof sum);
    return bytes;
}

std::optional<Lists> parse(QByteArrayView bytes) {
    Cursor in(bytes);
    const QByteArrayView magic = in.take(sizeof Magic);
    const quint32 version = in.take<quint32>();
    const quint32 byteOrder = in.take<quint32>();
    const quint64 length = in.take<quint64>();
    const quint64 sum = in.take<quint64>();
    if (in.failed() || magic != QByteArrayView(Magic, sizeof Magic) || version != FormatVersion ||
        byteOrder != ByteOrderMark || length != quint64(bytes.size()) || sum != checksumOf(bytes))
        return std::nullopt;
    Lists lists;
    const quint32 sourceCount = in.take<quint32>();
    in.take<quint32>();
    for (quint32 i = 0; i < sourceCount && !in.failed(); ++i) {
        std::optional<Source> source = takeSource(in);
        if (!source)
            return std::nullopt;
        lists.sources.push_back(std::move(*source));
    }
    std::optional<SortedReadings> readings = takeReadings(in);
    std::optional<SortedReadings> commonWords = takeReadings(in);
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
