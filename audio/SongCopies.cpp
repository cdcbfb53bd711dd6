/*
 * Keeps rendered songs as sample files in one folder, one for each song path, so that a song need
 * not be rendered again while nothing that shaped its sound has changed. renderingOf() gathers
 * what shaped it, keep() stores that in front of the samples, and find() gives the samples back
 * only when the stored description equals the one asked for. A find() that succeeds renews the
 * file's time, and trim(), run after each save, goes by that time to hold the folder within its
 * capacity.
 */
#include "SongCopies.h"

#include "CacheFile.h"
#include "MidiRenderer.h"
#include "RegularFile.h"
#include "SafeSave.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace SongCopy {

namespace {

constexpr CacheFile::Magic Magic = {'K', 'N', 'R', 'S', 'O', 'N', 'G', 'S'};

void putSource(CacheFile::Writer& out, const Source& source) {
    const QByteArray path = QFile::encodeName(source.path);
    out.put(quint32(path.size()));
    // Fills eight bytes together with the path's length; takeSource() drops it.
    out.put(quint32(0));
    out.putSource(source.size, source.modifiedNs, path);
}

std::optional<Source> takeSource(CacheFile::Cursor& in) {
    Source source;
    const quint32 pathBytes = in.take<quint32>();
    in.take<quint32>();
    const QByteArrayView path = in.takeSource(pathBytes, source.size, source.modifiedNs);
    if (in.failed())
        return std::nullopt;
    source.path = QFile::decodeName(path.toByteArray());
    return source;
}

} // namespace

// The absolute path lets a song opened by a relative name match the copy made under its full one.
Source sourceOf(const QString& path) {
    const CacheFile::SourceStamp stamp = CacheFile::sourceStampOf(path);
    return {QFileInfo(path).absoluteFilePath(), stamp.size, stamp.modifiedNs};
}

QByteArray bytesOf(const Rendering& rendering, const KeptSound& sound) {
    CacheFile::Writer out(Magic, FormatVersion);
    // UTF-8 takes at most three bytes for a UTF-16 unit (あ is one unit and three bytes), so the
    // paths are reckoned at their longest.
    out.reserve(CacheFile::HeaderBytes + 128 + rendering.song.path.size() * 3 +
                rendering.soundFont.path.size() * 3 +
                qsizetype(sound.samples.size() * sizeof(int16_t)));
    out.put(rendering.sampleRate);
    out.put(rendering.mixChannels);
    out.put(rendering.rendererVersion);
    out.put(quint32(sound.channels));
    out.put(rendering.maxFrames);
    out.put(sound.frames());
    putSource(out, rendering.song);
    putSource(out, rendering.soundFont);
    out.put(QByteArrayView(reinterpret_cast<const char*>(sound.samples.data()),
                           qsizetype(sound.samples.size() * sizeof(int16_t))));
    return out.sealed();
}

std::optional<Copy> parse(QByteArrayView bytes) {
    CacheFile::Cursor in(bytes);
    if (!in.takeHeader(Magic, FormatVersion))
        return std::nullopt;
    Copy copy;
    copy.rendering.sampleRate = in.take<quint32>();
    copy.rendering.mixChannels = in.take<quint32>();
    copy.rendering.rendererVersion = in.take<quint32>();
    const quint32 channels = in.take<quint32>();
    copy.rendering.maxFrames = in.take<qint64>();
    const qint64 frames = in.take<qint64>();
    std::optional<Source> song = takeSource(in);
    std::optional<Source> soundFont = takeSource(in);
    // The bound on `frames` keeps the product below within four times MaxFileBytes, whatever a
    // damaged count says.
    if (!song || !soundFont || (channels != 1 && channels != 2) || frames <= 0 ||
        frames > MaxFileBytes)
        return std::nullopt;
    // 1000 frames of two channels are 4000 bytes.
    const QByteArrayView samples = in.take(frames * channels * qint64(sizeof(int16_t)));
    if (in.failed() || !in.atEnd())
        return std::nullopt;
    copy.rendering.song = std::move(*song);
    copy.rendering.soundFont = std::move(*soundFont);
    auto sound = std::make_shared<KeptSound>();
    // Memory is taken only now that the samples are known to be there. They are copied, so the
    // sound outlives `bytes`, which find() drops when it returns.
    sound->channels = int(channels);
    sound->samples.resize(size_t(frames) * channels);
    std::memcpy(sound->samples.data(), samples.data(), size_t(samples.size()));
    copy.sound = std::move(sound);
    return copy;
}

} // namespace SongCopy

namespace {

constexpr const char* CopySuffix = ".pcm";

// Marks the copy as used now: the folder's bound lets the least recently used go first.
void markUsed(const QString& path) {
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
}

} // namespace

SongCopies::SongCopies(QString folder, QString soundFontPath, int64_t maxFrames,
                       int64_t capacityBytes)
    : folder_(std::move(folder)), soundFontPath_(std::move(soundFontPath)), maxFrames_(maxFrames),
      capacityBytes_(capacityBytes) {}

QString SongCopies::installedFolder() {
    const QString folder = CacheFile::folder();
    // Without this test an empty folder would give "/songs", at the root of the file system.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/songs");
}

// The name comes from the song's path, not its content: a song that has changed gets the same
// name, and its new copy replaces the outdated one. 32 hex digits are the first 16 bytes of the
// hash.
QString SongCopies::pathOf(const QString& songPath) const {
    const QByteArray name = QCryptographicHash::hash(
        QFile::encodeName(QFileInfo(songPath).absoluteFilePath()), QCryptographicHash::Sha256);
    return folder_ + u'/' + QLatin1String(name.toHex().left(32)) + QLatin1String(CopySuffix);
}

// The stamps are those of the moment of the call. Taken before the rendering starts, they make a
// song changed meanwhile fail to match later; taken after it, they would pass the old sound off as
// the new song's.
SongCopy::Rendering SongCopies::renderingOf(const QString& songPath) const {
    return {SongCopy::sourceOf(songPath),
            SongCopy::sourceOf(soundFontPath_),
            quint32(SoundBuffer::SampleRate),
            quint32(SoundBuffer::Channels),
            MidiRenderer::SettingsVersion,
            maxFrames_};
}

std::shared_ptr<const KeptSound> SongCopies::find(const SongCopy::Rendering& rendering) const {
    // A negative size means the stamp found no regular file at the song's path.
    if (!enabled() || rendering.song.size < 0)
        return nullptr;
    const QString path = pathOf(rendering.song.path);
    const RegularFile::Read read = RegularFile::readAll(path, SongCopy::MaxFileBytes);
    if (!read.bytes)
        return nullptr;
    std::optional<SongCopy::Copy> copy = SongCopy::parse(*read.bytes);
    // An outdated copy is not marked as used, so it ages and is among the first to go.
    if (!copy || copy->rendering != rendering)
        return nullptr;
    markUsed(path);
    return std::move(copy->sound);
}

void SongCopies::keep(const SongCopy::Rendering& rendering, const KeptSound& sound) const {
    if (!enabled() || rendering.song.size < 0 || sound.frames() <= 0)
        return;
    const QByteArray bytes = SongCopy::bytesOf(rendering, sound);
    // find() reads no file above the first limit. A copy above the second would be removed by
    // trim() at once, and as the newest it would take the older ones with it.
    if (bytes.size() > SongCopy::MaxFileBytes || bytes.size() > capacityBytes_)
        return;
    // A folder that cannot be made leaves nothing to save into: no copy, and the song played.
    QDir().mkpath(folder_);
    if (SafeSave::write(pathOf(rendering.song.path), bytes).saved())
        trim();
}

// The newest copies first; once they add up to more than the capacity, the rest go.
void SongCopies::trim() const {
    const QFileInfoList copies =
        QDir(folder_).entryInfoList({u'*' + QLatin1String(CopySuffix)},
                                    QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time);
    int64_t bytes = 0;
    for (const QFileInfo& copy : copies) {
        // Removed copies stay in the sum, so nothing older than the first one removed is kept:
        // with a capacity of 100 and sizes 60, 50 and 30 the sums are 60, 110 and 140, and the
        // last two go. A sum equal to the capacity still fits.
        bytes += copy.size();
        if (bytes > capacityBytes_)
            QFile::remove(copy.filePath());
    }
}
