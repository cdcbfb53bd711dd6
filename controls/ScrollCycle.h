#pragma once

#include <cstdint>

// The positions of a long name scrolling through the strip, pass by pass: the name surface
// starts below the frame, rises Speed / 200 pixels a pass, and once it has left the top edge
// and travelled one more frame height it goes back below the frame for a pause.
class ScrollCycle {
public:
    enum class Phase { Idle, Pausing, Moving };

    // Puts the surface below the frame; the cycle starts with a pause.
    void start(int frameHeight, int surfaceHeight);
    // Ends the pause: passes move the surface again.
    void resume();
    // One pass at `speed`; returns true when the surface went back below the frame, which
    // starts a pause. No movement outside the moving phase.
    bool pass(int16_t speed);
    // Ends the cycle; the surface's top is 0 again.
    void stop();

    Phase phase() const { return phase_; }
    double position() const { return position_; }
    // The position at whole pixels, where the surface is drawn.
    int top() const { return top_; }

private:
    Phase phase_ = Phase::Idle;
    double position_ = 0;
    int top_ = 0;
    int frameHeight_ = 0;
    int surfaceHeight_ = 0;
};
