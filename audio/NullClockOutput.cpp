/*
 * Drives the mixer from the steady clock alone, discarding what it mixes. Its thread mixes up to
 * the frame the clock has reached, then sleeps until the next period boundary or mixer event, or
 * rests without a deadline while the mixer is idle. A play wakes it through the mixer's wake call.
 * mixedFrames_ belongs to the thread while it runs and to catchUp() while it rests, with mutex_
 * guarding the handover.
 */
#include "NullClockOutput.h"

#include "Mixer.h"

#include <algorithm>

namespace {

constexpr int64_t NanosPerSecond = 1'000'000'000;
constexpr int64_t Rate = SoundBuffer::SampleRate;
constexpr int ScratchFrames = 4096;

} // namespace

NullClockOutput::NullClockOutput(Mixer& mixer, int periodMs)
    : mixer_(mixer), periodFrames_(std::max<int64_t>(1, int64_t(periodMs) * Rate / 1000)),
      origin_(Clock::now()), scratch_(size_t(ScratchFrames) * SoundBuffer::Channels) {
    mixer_.setWakeOutput([this] { wake(); });
    thread_ = std::thread([this] { run(); });
}

NullClockOutput::~NullClockOutput() {
    mixer_.setWakeOutput({});
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int64_t NullClockOutput::deviceFrameNow() const {
    return frameAt(Clock::now());
}

void NullClockOutput::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

void NullClockOutput::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Cleared before mixing, so a play that arrives after the idle check still leaves it set
        // and the wait below returns at once.
        woken_ = false;
        lock.unlock();
        mixUpTo(frameAt(Clock::now()));
        if (mixer_.isIdle()) {
            lock.lock();
            resting_ = true;
            wake_.wait(lock, [this] { return stopping_ || woken_; });
            resting_ = false;
            continue;
        }
        // With 1000 frames mixed and periods of 441, the next boundary is (2 + 1) * 441 = 1323. A
        // nearer event shortens the wait, but by no less than one frame ahead, so that the loop
        // moves on.
        int64_t next = (mixedFrames_ / periodFrames_ + 1) * periodFrames_;
        const int64_t untilEvent = mixer_.framesUntilNextEvent();
        if (untilEvent >= 0)
            next = std::min(next, mixedFrames_ + std::max<int64_t>(1, untilEvent));
        const Clock::time_point deadline = timeOfFrame(next);
        lock.lock();
        wake_.wait_until(lock, deadline, [this] { return stopping_; });
    }
}

// While the thread rests it touches nothing: the frames it counts are passed here.
void NullClockOutput::catchUp() {
    std::lock_guard lock(mutex_);
    if (resting_)
        mixedFrames_ += mixer_.skipSilence(frameAt(Clock::now()) - mixedFrames_);
}

bool NullClockOutput::isResting() const {
    std::lock_guard lock(mutex_);
    return resting_;
}

void NullClockOutput::mixUpTo(int64_t frame) {
    // Silence goes in one step, however long the rest was; only what follows is mixed in blocks.
    mixedFrames_ += mixer_.skipSilence(frame - mixedFrames_);
    while (mixedFrames_ < frame) {
        const int count = int(std::min<int64_t>(ScratchFrames, frame - mixedFrames_));
        mixer_.mix(scratch_.data(), count);
        mixedFrames_ += count;
    }
}

// Whole seconds and the rest apart, so that neither product overflows however long it runs.
NullClockOutput::Clock::time_point NullClockOutput::timeOfFrame(int64_t frame) const {
    const int64_t seconds = frame / Rate;
    // Rounded up so that frameAt() of this time gives the frame itself. At 44100 frames a second
    // frame 1 falls at 22675.7 ns: 22676 gives 1, but 22675 would give 0 and wake the thread too
    // early.
    const int64_t restNanos = ((frame % Rate) * NanosPerSecond + Rate - 1) / Rate;
    return origin_ + std::chrono::nanoseconds(seconds * NanosPerSecond + restNanos);
}

int64_t NullClockOutput::frameAt(Clock::time_point time) const {
    const int64_t nanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time - origin_).count();
    return nanos / NanosPerSecond * Rate + (nanos % NanosPerSecond) * Rate / NanosPerSecond;
}
