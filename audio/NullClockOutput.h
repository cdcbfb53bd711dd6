#pragma once

#include "AudioOutput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class Mixer;

// Consumes the mix in real time without a sound device. SDL's dummy driver is no clock (a 1 s
// sound took 0.90-1.06 s); this thread sleeps to absolute deadlines, mixes exactly the frames
// that are due by then, and also wakes when a voice ends, so a waited sound ends on time. While
// nothing plays it sleeps until the next play wakes it, then passes the silence in between at
// once, so that the clock stays where it would have been.
class NullClockOutput : public AudioOutput {
public:
    NullClockOutput(Mixer& mixer, int periodMs);
    ~NullClockOutput() override;
    NullClockOutput(const NullClockOutput&) = delete;
    NullClockOutput& operator=(const NullClockOutput&) = delete;

    bool isNullClock() const override { return true; }
    int64_t deviceFrameNow() const override;
    void catchUp() override;
    // True while the thread sleeps until the next play.
    bool isResting() const;

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void wake();
    void mixUpTo(int64_t frame);
    Clock::time_point timeOfFrame(int64_t frame) const;
    int64_t frameAt(Clock::time_point time) const;

    Mixer& mixer_;
    const int64_t periodFrames_;
    const Clock::time_point origin_;
    int64_t mixedFrames_ = 0;
    std::vector<float> scratch_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool woken_ = false;   // a play came since the thread last looked
    bool resting_ = false; // the thread waits for a play; others may pass the silence meanwhile
    std::thread thread_;
};
