/*
 * Passes frames between two threads through a ring, using two running totals that never wrap:
 * their difference is the fill, and each total modulo the capacity is a position in the ring. Each
 * side stores its own total only after copying, so the other side never touches frames still being
 * moved. finish() gives up the writer's share of the ring and must follow its last write; reading
 * to the end or abandon() gives up the reader's.
 */
#include "SoundStream.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int Channels = SoundBuffer::Channels;
// The ring holds seconds of sound: looking for room this often keeps it nearly full.
constexpr std::chrono::milliseconds RoomPollPeriod{20};

} // namespace

// Left uninitialised: the pages of the ring are only touched as frames arrive.
SoundStream::SoundStream()
    : ring_(std::make_unique_for_overwrite<float[]>(size_t(CapacityFrames) * Channels)) {}

int64_t SoundStream::write(const float* frames, int64_t count) {
    const int64_t written = written_.load(std::memory_order_relaxed);
    // With 88200 frames of capacity, 90000 written and 10000 read, the room is 8200 and copying
    // starts at 1800. A full ring gives 0.
    const int64_t room = CapacityFrames - (written - read_.load(std::memory_order_acquire));
    const int64_t taken = std::min(count, room);
    copyIn(frames, written % CapacityFrames, taken);
    written_.store(written + taken, std::memory_order_release);
    return taken;
}

bool SoundStream::writeAll(const float* frames, int64_t count, const std::atomic<bool>& cancelled) {
    while (!cancelled.load()) {
        const int64_t taken = write(frames, count);
        frames += taken * Channels;
        count -= taken;
        if (count == 0)
            return true;
        std::unique_lock lock(wakeMutex_);
        // Room made by the reader does not end this wait early; the timeout does, and the loop
        // then tries again.
        wake_.wait_for(lock, RoomPollPeriod, [&] { return cancelled.load(); });
    }
    return false;
}

void SoundStream::finish() {
    // The exchange lets a repeated call do nothing, so the writer's share is given up once.
    if (!finished_.exchange(true, std::memory_order_acq_rel))
        releaseRing();
}

void SoundStream::wakeWriter() {
    { std::lock_guard lock(wakeMutex_); }
    wake_.notify_all();
}

int64_t SoundStream::bufferedFrames() const {
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

int64_t SoundStream::bytesHeld() const {
    // Goes by the count, not the pointer, which another thread may be resetting.
    return ringUsers_.load(std::memory_order_acquire) > 0 ? CapacityBytes : 0;
}

// Finished is looked at before what is written: once it is set, every frame is in.
int SoundStream::read(float* out, int frames) {
    // The ring may already be freed once the reader is done.
    if (readerDone_.load(std::memory_order_relaxed))
        return 0;
    const bool finished = isFinished();
    const int64_t done = read_.load(std::memory_order_relaxed);
    const int64_t available = written_.load(std::memory_order_acquire) - done;
    const int count = int(std::min<int64_t>(frames, available));
    if (count > 0)
        copyOut(out, done % CapacityFrames, count);
    read_.store(done + count, std::memory_order_release);
    // With 300 frames left of a finished stream, a request for 512 returns 300 and lets go. An
    // empty but unfinished stream returns 0 and stays usable.
    if (finished && count == available)
        readerDone();
    return count;
}

void SoundStream::abandon() {
    readerDone();
}

void SoundStream::readerDone() {
    // A stream read to its end may still be abandoned; a second release would free the ring under
    // the writer.
    if (!readerDone_.exchange(true, std::memory_order_relaxed))
        releaseRing();
}

void SoundStream::releaseRing() {
    // fetch_sub returns the count before subtracting, so 1 marks the last user.
    if (ringUsers_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ring_.reset();
}

bool SoundStream::isReady() const {
    return isFinished() || written_.load(std::memory_order_acquire) >= PrimeFrames;
}

bool SoundStream::atEnd() const {
    // A stream finished without frames is at its end at once.
    return isFinished() && read_.load(std::memory_order_relaxed) == knownFrames();
}

int64_t SoundStream::framesLeft() const {
    return isFinished() ? knownFrames() - read_.load(std::memory_order_relaxed) : -1;
}

int64_t SoundStream::knownFrames() const {
    return written_.load(std::memory_order_acquire);
}

bool SoundStream::failed() const {
    return isFinished() && knownFrames() == 0;
}

// Both copies run in up to two pieces: the ring wraps around at its end.
void SoundStream::copyIn(const float* frames, int64_t at, int64_t count) {
    // At 88000 of 88200, 500 frames split into 200 at the end and 300 at the start.
    const int64_t first = std::min(count, CapacityFrames - at);
    std::copy(frames, frames + first * Channels, ring_.get() + at * Channels);
    std::copy(frames + first * Channels, frames + count * Channels, ring_.get());
}

void SoundStream::copyOut(float* out, int64_t at, int64_t count) const {
    const int64_t first = std::min(count, CapacityFrames - at);
    std::copy(ring_.get() + at * Channels, ring_.get() + (at + first) * Channels, out);
    std::copy(ring_.get(), ring_.get() + (count - first) * Channels, out + first * Channels);
}
