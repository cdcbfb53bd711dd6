#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>

// What the copies the program keeps in the user's cache folder share: where they lie, and a
// header that says what a file is (its magic and format version), its byte order, its length
// and a sum of all that follows, so that a copy made by another program or version, or short or
// damaged, is never taken. A copy's bytes are this machine's (native byte order): it is a cache,
// never carried elsewhere.
namespace CacheFile {

// The program's folder in the user's cache folder ($XDG_CACHE_HOME/KNR-40A or
// ~/.cache/KNR-40A); empty when there is none.
QString folder();

// The header: 8 bytes of magic, the version, the byte order mark, the length, the sum.
constexpr qsizetype HeaderBytes = 32;
constexpr qsizetype LengthAt = 16;
constexpr qsizetype ChecksumAt = 24;
constexpr quint32 ByteOrderMark = 0x01020304;
using Magic = char[8];

// The sum the header holds of the bytes after it; `bytes` are a whole file.
quint64 checksumOf(QByteArrayView bytes);

// A file a copy is made from, as the copy names it: its size and time of change to the
// nanosecond, or size -1 where no regular file of that name is.
struct SourceStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
};
// The file as it is now, looked at without being read.
SourceStamp sourceStampOf(const QString& path);

// Puts values in this machine's byte order; the header first, sealed once the rest is there.
class Writer {
public:
    Writer(const Magic& magic, quint32 version) {
        put(QByteArrayView(magic, sizeof(Magic)));
        put(version);
        put(ByteOrderMark);
        put(quint64(0)); // the length and the sum: sealed()
        put(quint64(0));
    }
    template <typename T> void put(T value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void put(QByteArrayView bytes) { bytes_.append(bytes.data(), bytes.size()); }
    void alignTo8() {
        while (bytes_.size() % 8 != 0)
            bytes_.append('\0');
    }
    void reserve(qsizetype bytes) { bytes_.reserve(bytes); }
    // A source's size, time of change and path (whose length the caller put before), padded.
    void putSource(qint64 size, qint64 modifiedNs, const QByteArray& path) {
        put(size);
        put(modifiedNs);
        put(QByteArrayView(path));
        alignTo8();
    }
    // The whole file, its length and sum in the header.
    QByteArray sealed() {
        const quint64 length = quint64(bytes_.size());
        const quint64 sum = checksumOf(bytes_);
        std::memcpy(bytes_.data() + LengthAt, &length, sizeof length);
        std::memcpy(bytes_.data() + ChecksumAt, &sum, sizeof sum);
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
};

// Reads a file front to back; past its end, every read fails and so does the whole.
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
    // What Writer::putSource put, its path `pathBytes` long.
    QByteArrayView takeSource(quint32 pathBytes, qint64& size, qint64& modifiedNs) {
        size = take<qint64>();
        modifiedNs = take<qint64>();
        const QByteArrayView path = take(pathBytes);
        skipTo8();
        return path;
    }
    bool failed() const { return failed_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    // Takes the header: true when it is the one of a whole, undamaged file of this magic and
    // version made on a machine of this byte order.
    bool takeHeader(const Magic& magic, quint32 version) {
        const QByteArrayView magicRead = take(sizeof(Magic));
        const quint32 versionRead = take<quint32>();
        const quint32 byteOrder = take<quint32>();
        const quint64 length = take<quint64>();
        const quint64 sum = take<quint64>();
        return !failed_ && magicRead == QByteArrayView(magic, sizeof(Magic)) &&
               versionRead == version && byteOrder == ByteOrderMark &&
               length == quint64(bytes_.size()) && sum == checksumOf(bytes_);
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool failed_ = false;
};

} // namespace CacheFile
