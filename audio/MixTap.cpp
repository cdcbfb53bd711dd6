/*
 * Keeps the newest mixed frames in a ring under one mutex: write() adds them as 16-bit samples,
 * take() copies them out in order and empties the ring, and a take() that found nothing arms one
 * wake call for the next write() that brings frames.
 */
#include "MixTap.h"

#include <algorithm>
#include <cmath>

MixTap::MixTap(int capacityFrames)
    : ring_(size_t(std::max(1, capacityFrames)) * Channels),
      capacityFrames_(size_t(std::max(1, capacityFrames))) {}

int16_t MixTap::toSample(float value) {
    // Clamping first keeps a sample beyond full scale from wrapping round; -1 becomes -32767,
    // never -32768.
    return int16_t(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

void MixTap::write(const float* interleaved, int frames) {
    std::lock_guard lock(mutex_);
    for (int frame = 0; frame < frames; ++frame) {
        if (heldFrames_ == capacityFrames_) {
            firstFrame_ = (firstFrame_ + 1) % capacityFrames_;
            --heldFrames_;
            ++dropped_;
        }
        // With a capacity of 4, first frame 3 and 2 held, the next frame goes to (3 + 2) % 4 = 1,
        // sample 2.
        const size_t at = (firstFrame_ + heldFrames_) % capacityFrames_ * Channels;
        for (int channel = 0; channel < Channels; ++channel)
            ring_[at + size_t(channel)] = toSample(interleaved[frame * Channels + channel]);
        ++heldFrames_;
    }
    // wake_ runs with mutex_ held, so calling back into the tap from it would deadlock.
    if (listenerResting_ && frames > 0 && wake_) {
        listenerResting_ = false;
        wake_();
    }
}

std::vector<int16_t> MixTap::take() {
    std::lock_guard lock(mutex_);
    std::vector<int16_t> frames;
    frames.reserve(heldFrames_ * Channels);
    for (size_t k = 0; k < heldFrames_; ++k) {
        const size_t at = (firstFrame_ + k) % capacityFrames_ * Channels;
        frames.insert(frames.end(), ring_.begin() + ptrdiff_t(at),
                      ring_.begin() + ptrdiff_t(at + Channels));
    }
    firstFrame_ = 0;
    heldFrames_ = 0;
    listenerResting_ = frames.empty();
    return frames;
}

int64_t MixTap::droppedFrames() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void MixTap::setWakeListener(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}
