#pragma once

#include <cstdint>
#include <vector>

// A whole sound decoded ahead of playback, in the mixer's own format, so that the output thread
// only ever copies samples.
struct SoundBuffer {
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    std::vector<float> samples; // interleaved left, right

    int64_t frames() const { return int64_t(samples.size()) / Channels; }
};
