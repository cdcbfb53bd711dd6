/*
 * Brings a voice's three numbers into their ranges, one by one, and passes its file name through
 * untouched.
 */
#include "SpeechVoice.h"

#include <algorithm>
#include <cmath>

namespace SpeechVoiceRanges {
namespace {

double within(double value, const SpeechRange& range, double fallback) {
    // std::clamp would return a NaN unchanged, since comparisons with it are false.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, range.minimum, range.maximum);
}

} // namespace

SpeechVoice clamped(SpeechVoice voice) {
    const SpeechVoice defaults;
    voice.speed = within(voice.speed, Speed, defaults.speed);
    voice.pitch = within(voice.pitch, Pitch, defaults.pitch);
    voice.volumeDb = within(voice.volumeDb, Volume, defaults.volumeDb);
    return voice;
}

} // namespace SpeechVoiceRanges
