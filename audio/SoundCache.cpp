#include "SoundCache.h"

#include <QFile>

#include <sys/stat.h>

// Nanoseconds of the modification time: a file rewritten within the same second or millisecond
// still counts as changed.
std::optional<SoundFileKey> SoundFileKey::of(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return SoundFileKey{path, int64_t(info.st_size),
                        int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

SoundCache::SoundCache(int64_t capacityBytes, int64_t soundBytes)
    : capacityBytes_(capacityBytes), soundBytes_(std::min(soundBytes, capacityBytes)) {}

int64_t SoundCache::maxSoundFrames() const {
    return soundBytes_ / int64_t(sizeof(float) * SoundBuffer::Channels);
}

std::shared_ptr<const SoundBuffer> SoundCache::find(const SoundFileKey& key) {
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->key == key) {
            entries_.splice(entries_.begin(), entries_, entry);
            return entry->sound;
        }
    }
    return nullptr;
}

void SoundCache::keep(const SoundFileKey& key, std::shared_ptr<const SoundBuffer> sound) {
    if (!sound || bytesOf(*sound) > soundBytes_)
        return;
    std::lock_guard lock(mutex_);
    dropPath(key.path);
    bytes_ += bytesOf(*sound);
    entries_.push_front({key, std::move(sound)});
    while (bytes_ > capacityBytes_) {
        bytes_ -= bytesOf(*entries_.back().sound);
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

int64_t SoundCache::bytesOf(const SoundBuffer& sound) {
    return int64_t(sound.samples.capacity() * sizeof(float));
}

void SoundCache::dropPath(const QString& path) {
    entries_.remove_if([&](const Entry& entry) {
        if (entry.key.path != path)
            return false;
        bytes_ -= bytesOf(*entry.sound);
        return true;
    });
}
