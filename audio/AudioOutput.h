#pragma once

#include <cstdint>

// Where the mixed stream goes. An output pulls frames from the mixer on a thread of its own.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // True for the null clock (no sound device).
    virtual bool isNullClock() const = 0;
    // The output frame being heard now, for outputs that know it exactly; -1 otherwise.
    virtual int64_t deviceFrameNow() const = 0;
    // An output that rests while nothing plays passes the silence up to now, so that a capture of
    // the mix read now runs up to now.
    virtual void catchUp() {}
};
