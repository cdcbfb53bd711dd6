#pragma once

#include "SoundBuffer.h"

#include <cstdint>
#include <memory>

// A decoder that hands out a sound in the mixer's format (44.1 kHz interleaved stereo float) a
// piece at a time, so that a long file never has to be held whole. Used by one thread at a time.
class SoundReader {
public:
    virtual ~SoundReader() = default;

    // Frames the whole sound will have, when the decoder knows it ahead (from a header, say);
    // -1 when it does not.
    virtual int64_t lengthHint() const { return -1; }
    // Up to `maxFrames` frames into `out`; 0 once the sound has ended.
    virtual int64_t read(float* out, int64_t maxFrames) = 0;
};

// The rest of the reader's sound, whole; null when it gives no frames (or there is no reader).
std::shared_ptr<const SoundBuffer> readWhole(SoundReader* reader);
