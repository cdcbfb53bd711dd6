/*
 * Keeps decoded sounds in a list ordered by last use, with a running byte total, both guarded by
 * one mutex. A hit moves its entry to the front; a new sound enters there, and entries leave from
 * the back until the total fits. Lookups compare the whole key, replacement the path alone, so the
 * old sound of a rewritten file is missed, then removed when the new one is kept.
 */
#include "SoundCache.h"

#include "FileSystem.h"

std::optional<SoundFileKey> SoundFileKey::of(const QString& path) {
    const std::optional<FileSystem::FileStamp> stamp = FileSystem::stampOf(path);
    if (!stamp)
        return std::nullopt;
    return SoundFileKey{path, stamp->size, stamp->modifiedNs};
}

SoundCache::SoundCache(int64_t capacityBytes, int64_t soundBytes)
    : capacityBytes_(capacityBytes), soundBytes_(soundBytes) {}

int64_t SoundCache::maxSoundFrames() const {
    // With 800 sound bytes and 200 of capacity, 800 / 8 = 100 and 200 / 4 = 50 frames, so 50 is
    // the limit.
    return std::min(soundBytes_ / int64_t(sizeof(float) * SoundBuffer::Channels),
                    capacityBytes_ / int64_t(sizeof(int16_t) * SoundBuffer::Channels));
}

std::shared_ptr<const KeptSound> SoundCache::find(const SoundFileKey& key) {
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->key == key) {
            entries_.splice(entries_.begin(), entries_, entry);
            return entry->sound;
        }
    }
    return nullptr;
}

// Made compact before the lock: the other threads never wait for it.
std::shared_ptr<const KeptSound> SoundCache::keep(const SoundFileKey& key,
                                                  const SoundBuffer& sound) {
    if (sound.frames() > maxSoundFrames())
        return nullptr;
    std::shared_ptr<const KeptSound> kept = KeptSound::of(sound);
    keep(key, kept);
    return kept;
}

void SoundCache::keep(const SoundFileKey& key, std::shared_ptr<const KeptSound> kept) {
    if (kept->frames() > maxSoundFrames())
        return;
    std::lock_guard lock(mutex_);
    // Before the new sound is added, so that a path never has two entries.
    dropPath(key.path);
    // Read before the move below empties `kept`.
    bytes_ += kept->bytes();
    entries_.push_front({key, std::move(kept)});
    while (bytes_ > capacityBytes_) {
        bytes_ -= entries_.back().sound->bytes();
        entries_.pop_back();
    }
}

int64_t SoundCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

int SoundCache::count() const {
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

// The caller holds `mutex_`, which is not recursive.
void SoundCache::dropPath(const QString& path) {
    entries_.remove_if([&](const Entry& entry) {
        if (entry.key.path != path)
            return false;
        bytes_ -= entry.sound->bytes();
        return true;
    });
}
