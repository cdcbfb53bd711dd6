/*
 * Keeps the fractional position apart from its rounded copy, so that steps below one pixel add up;
 * every pause lasts until the caller calls resume.
 */
#include "ScrollCycle.h"

#include <cmath>

void ScrollCycle::start(int frameHeight, int surfaceHeight) {
    frameHeight_ = frameHeight;
    surfaceHeight_ = surfaceHeight;
    position_ = frameHeight;
    top_ = frameHeight;
    phase_ = Phase::Pausing;
}

void ScrollCycle::resume() {
    if (phase_ == Phase::Pausing)
        phase_ = Phase::Moving;
}

bool ScrollCycle::pass(int16_t speed) {
    if (phase_ != Phase::Moving)
        return false;
    position_ -= speed / 200.0;
    top_ = int(std::lround(position_));
    // With a frame of 16 and a surface of 100, the turn comes at top -116.
    if (top_ + surfaceHeight_ > -frameHeight_)
        return false;
    position_ = frameHeight_;
    top_ = frameHeight_;
    phase_ = Phase::Pausing;
    return true;
}

void ScrollCycle::stop() {
    phase_ = Phase::Idle;
    position_ = 0;
    top_ = 0;
}
