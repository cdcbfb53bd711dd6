#pragma once

#include "KeptSound.h"
#include "SoundBuffer.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

// A sound file as it is on disk now: a file rewritten since (new size or modification time) is a
// different sound.
struct SoundFileKey {
    QString path;
    int64_t size = 0;
    int64_t modifiedNs = 0;

    // Null when the file cannot be looked at.
    static std::optional<SoundFileKey> of(const QString& path);
    bool operator==(const SoundFileKey&) const = default;
};

// Decoded sounds kept for the next play (as KeptSound: 16-bit, mono where the sound is), the least
// recently played going first once they hold more than `capacityBytes`. A sound of more than
// `soundBytes` in the mixer's format, or one that would not fit `capacityBytes` kept as 16-bit
// stereo, is never kept: it is decoded again at every play. Safe to use from any thread.
class SoundCache {
public:
    SoundCache(int64_t capacityBytes, int64_t soundBytes);

    // The largest sound kept, in frames of the mixer's format.
    int64_t maxSoundFrames() const;

    std::shared_ptr<const KeptSound> find(const SoundFileKey& key);
    // Replaces what was kept for the same path. The sound as kept; null when it is not kept.
    std::shared_ptr<const KeptSound> keep(const SoundFileKey& key, const SoundBuffer& sound);
    void keep(const SoundFileKey& key, std::shared_ptr<const KeptSound> kept);

    int64_t bytes() const;
    int count() const;

private:
    struct Entry {
        SoundFileKey key;
        std::shared_ptr<const KeptSound> sound;
    };

    void dropPath(const QString& path);

    const int64_t capacityBytes_;
    const int64_t soundBytes_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_; // most recently played first
    int64_t bytes_ = 0;
};
