#pragma once

#include "KeptSound.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// Songs once rendered, kept on disk so that a later run plays them without loading the
// synthesizer at all: one file a song, named after its path, holding the samples exactly as the
// sound engine kept them in memory and what they were rendered from (the song and the soundfont,
// each by absolute path, size and time of change, the sample rate, the synthesizer's settings
// and the longest sound played). A copy whose every field matches the files as they are now and
// whose sum holds is used; any other is rendered again and replaced. The folder is held to
// `capacityBytes`, the copies least recently used going first. A folder that cannot be written
// means no copies, silently. Safe to use from any thread.
namespace SongCopy {

// Raise whenever the layout changes: copies made by an older program are then made again.
constexpr quint32 FormatVersion = 1;
// A larger file is no copy (a kept sound holds at most 16 MiB of the mixer's format: 8 MiB).
constexpr qint64 MaxFileBytes = qint64(64) << 20;

struct Source {
    QString path; // absolute
    qint64 size = -1; // -1: no regular file of that name
    qint64 modifiedNs = 0;

    bool operator==(const Source&) const = default;
};
// The file as it is now, looked at without being read.
Source sourceOf(const QString& path);

// All that the samples of a song's rendering depend on.
struct Rendering {
    Source song;
    Source soundFont;
    quint32 sampleRate = 0;
    quint32 mixChannels = 0;
    quint32 rendererVersion = 0;
    qint64 maxFrames = 0;

    bool operator==(const Rendering&) const = default;
};

struct Copy {
    Rendering rendering;
    std::shared_ptr<const KeptSound> sound;
};

// The whole file: the header, the rendering, then the samples.
QByteArray bytesOf(const Rendering& rendering, const KeptSound& sound);
// What `bytes` hold; no value when anything lies outside them, they hold no sound or their sum
// is not the one the header gives.
std::optional<Copy> parse(QByteArrayView bytes);

} // namespace SongCopy

class SongCopies {
public:
    static constexpr int64_t DefaultCapacityBytes = int64_t(64) << 20;

    // No copies when `folder` is empty. `maxFrames`: the longest sound the engine plays.
    SongCopies(QString folder, QString soundFontPath, int64_t maxFrames,
               int64_t capacityBytes = DefaultCapacityBytes);

    // The folder the program keeps them in, in the user's cache folder; empty when there is none.
    static QString installedFolder();

    bool enabled() const { return !folder_.isEmpty(); }
    // The file that holds (or would hold) the song's copy.
    QString pathOf(const QString& songPath) const;
    // What the song would be rendered from now.
    SongCopy::Rendering renderingOf(const QString& songPath) const;

    // The copy of that rendering; null when there is none that matches it whole.
    std::shared_ptr<const KeptSound> find(const SongCopy::Rendering& rendering) const;
    // Writes the copy (replacing the song's last), then lets the least recently used go while
    // the copies hold more than the capacity.
    void keep(const SongCopy::Rendering& rendering, const KeptSound& sound) const;

private:
    void trim() const;

    const QString folder_;
    const QString soundFontPath_;
    const int64_t maxFrames_;
    const int64_t capacityBytes_;
};
