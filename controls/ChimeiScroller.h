#pragma once

#include "ScrollCycle.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

// Drives a long name's scroll cycle from timers, so that setting a name returns at once and a
// new name simply restarts the cycle. Passes run at a fixed rate in time, and the surface is
// moved once per screen frame to the position the passes so far have reached.
class ChimeiScroller : public QObject {
    Q_OBJECT
public:
    // Passes per second. At the panel's slowest Speed, 1, this is 40 pixels (20 dots) a second,
    // a little over one character: the pace of a real destination board.
    static constexpr double PassesPerSecond = 8000.0;

    struct Hooks {
        std::function<int16_t()> speed;         // read afresh for every pass
        std::function<int32_t()> pauseMs;       // the pause before each run
        std::function<void()> firstRunStarting; // once, before the first pass of a cycle
        std::function<void(int top)> moved;     // the surface's new top, to be drawn
    };

    explicit ChimeiScroller(Hooks hooks, QObject* parent = nullptr);

    // Starts a cycle for a surface of `surfaceHeight` in a frame of `frameHeight`, moved at
    // `frameRate` frames per second; a running cycle ends first.
    void start(int frameHeight, int surfaceHeight, double frameRate);
    void stop();

    bool isActive() const { return cycle_.phase() != ScrollCycle::Phase::Idle; }
    ScrollCycle::Phase phase() const { return cycle_.phase(); }
    double position() const { return cycle_.position(); }
    int top() const { return cycle_.top(); }

private:
    void pause();
    void endPause();
    void frame();

    Hooks hooks_;
    ScrollCycle cycle_;
    QTimer frameTimer_;
    QTimer pauseTimer_;
    QElapsedTimer clock_;
    qint64 lastFrameNs_ = 0;
    double passesDue_ = 0;
    bool firstRun_ = false;
};
