#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// A copy of the mixed stream for a listener away from the output (the board pages in a
// browser). The output's thread adds each mixed period, as 16-bit stereo, to a ring of fixed
// size; the listener takes what is there now and then. A listener that falls behind loses the
// oldest frames: it never holds up the mix. Only frames the mixer mixes come through: the
// silence an output passes at rest does not, so a resting output stays at rest.
class MixTap {
public:
    static constexpr int Channels = 2;

    explicit MixTap(int capacityFrames);
    MixTap(const MixTap&) = delete;
    MixTap& operator=(const MixTap&) = delete;

    // The output's thread, under the mixer's lock: copies, never allocates.
    void write(const float* interleaved, int frames);
    // The frames written since the last take (interleaved, oldest first), at most the capacity.
    // Taking nothing lets the listener rest: the next write wakes it.
    std::vector<int16_t> take();
    // Frames lost because the listener fell behind.
    int64_t droppedFrames() const;
    // Called on the output's thread by the first write after a take found nothing. It must only
    // pass the word on (post an event), never wait.
    void setWakeListener(std::function<void()> wake);

    // The mix's float sample as the 16-bit sample sent on.
    static int16_t toSample(float value);

private:
    mutable std::mutex mutex_;
    std::vector<int16_t> ring_;
    const size_t capacityFrames_;
    size_t firstFrame_ = 0;
    size_t heldFrames_ = 0;
    int64_t dropped_ = 0;
    bool listenerResting_ = false;
    std::function<void()> wake_;
};
