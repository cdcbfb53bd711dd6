/*
 * Alternates between a pause and a run of timed frames: start() pauses first, endPause() starts
 * the frames, and frame() turns elapsed time into passes until one wraps, which pauses again.
 * Speed and pause length are read through the hooks each time, so changes take effect during a
 * scroll.
 */
#include "ChimeiScroller.h"

#include <algorithm>
#include <cmath>

namespace {

// After a stall (a blocking chime, a modal wait) the name goes on from where it was instead of
// jumping ahead by the time lost.
constexpr qint64 LongestFrameNs = 100'000'000;

} // namespace

ChimeiScroller::ChimeiScroller(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
    frameTimer_.setTimerType(Qt::PreciseTimer);
    pauseTimer_.setSingleShot(true);
    pauseTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &ChimeiScroller::frame);
    connect(&pauseTimer_, &QTimer::timeout, this, &ChimeiScroller::endPause);
}

void ChimeiScroller::start(int frameHeight, int surfaceHeight, double frameRate) {
    stop();
    const double rate = frameRate > 0 ? frameRate : 60.0;
    // Rounded down to whole milliseconds, at least 1: 60 Hz gives 16.
    frameTimer_.setInterval(std::max(1, int(std::floor(1000.0 / rate))));
    cycle_.start(frameHeight, surfaceHeight);
    firstRun_ = true;
    hooks_.moved(cycle_.top());
    pause();
}

void ChimeiScroller::stop() {
    frameTimer_.stop();
    pauseTimer_.stop();
    cycle_.stop();
}

void ChimeiScroller::pause() {
    frameTimer_.stop();
    pauseTimer_.start(std::max(0, hooks_.pauseMs()));
}

void ChimeiScroller::endPause() {
    if (firstRun_) {
        firstRun_ = false;
        hooks_.firstRunStarting();
    }
    cycle_.resume();
    // Time spent paused must not count as scrolling, so the clock and the owed passes restart.
    clock_.start();
    lastFrameNs_ = 0;
    passesDue_ = 0;
    frameTimer_.start();
}

void ChimeiScroller::frame() {
    const qint64 now = clock_.nsecsElapsed();
    const qint64 elapsed = std::min(now - lastFrameNs_, LongestFrameNs);
    lastFrameNs_ = now;
    passesDue_ += double(elapsed) * 1e-9 * PassesPerSecond;
    const int before = cycle_.top();
    bool wrapped = false;
    // Fractions of a pass carry over to the next frame; passes still owed at a wrap are dropped by
    // endPause().
    while (passesDue_ >= 1.0 && !wrapped) {
        passesDue_ -= 1.0;
        wrapped = cycle_.pass(hooks_.speed());
    }
    if (cycle_.top() != before)
        hooks_.moved(cycle_.top());
    if (wrapped)
        pause();
}
