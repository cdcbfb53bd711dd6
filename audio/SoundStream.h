#pragma once

#include "VoiceSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// Frames on their way from a decoding thread to the mixer, through a ring of fixed size: however
// long the sound, no more than CapacityFrames of it are held here. One thread writes, the output's
// thread reads; neither takes a lock. A writer waiting for room looks again every few
// milliseconds (the output's thread never signals), and wakeWriter() cuts the wait short. The
// ring goes as soon as both sides are done with it: the writer once it has finished, the reader
// once it has read the last frame or abandoned the stream. A voice that stays open after its
// sound has ended then holds no ring.
class SoundStream final : public VoiceSource {
public:
    static constexpr int64_t CapacityFrames = 2 * SoundBuffer::SampleRate;
    static constexpr int64_t CapacityBytes =
        CapacityFrames * SoundBuffer::Channels * int64_t(sizeof(float));
    // A voice starts once this much is decoded (or the whole sound, when it is shorter), so that a
    // decoder held back by a busy machine does not make a gap right after the first frames. A
    // quarter of a second decodes in well under a millisecond on an idle machine.
    static constexpr int64_t PrimeFrames = SoundBuffer::SampleRate / 4;

    SoundStream();

    // The writer's side. `write` takes as many frames as there is room for; `writeAll` waits for
    // room until all are in, false when `cancelled` was set first.
    int64_t write(const float* frames, int64_t count);
    bool writeAll(const float* frames, int64_t count, const std::atomic<bool>& cancelled);
    // No more frames will come. A stream that got none counts as failed.
    void finish();
    // Any thread: wakes a writer waiting for room, to look at its cancel flag.
    void wakeWriter();

    bool isFinished() const { return finished_.load(std::memory_order_acquire); }
    int64_t bufferedFrames() const;
    // The ring's size while it is held, else 0.
    int64_t bytesHeld() const;

    int read(float* out, int frames) override;
    bool isReady() const override;
    bool atEnd() const override;
    int64_t framesLeft() const override;
    int64_t knownFrames() const override;
    bool failed() const override;
    void abandon() override;

private:
    void copyIn(const float* frames, int64_t at, int64_t count);
    void copyOut(float* out, int64_t at, int64_t count) const;
    // Each side lets go of the ring once; the last to do so frees it.
    void readerDone();
    void releaseRing();

    std::unique_ptr<float[]> ring_;   // interleaved stereo, CapacityFrames frames
    std::atomic<int> ringUsers_{2};   // the writer and the reader
    std::atomic<bool> readerDone_{false};
    std::atomic<int64_t> written_{0}; // frames ever written, and ever read
    std::atomic<int64_t> read_{0};
    std::atomic<bool> finished_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};
