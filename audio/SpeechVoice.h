#pragma once

#include <QString>

// The voice and how it speaks: Open JTalk's -m, -r, -fm and -g.
struct SpeechVoice {
    QString voiceFile; // empty: the first voice found
    double speed = 1.0;
    double pitch = 0.0;    // half-tones
    double volumeDb = 0.0; // dB
};

// What "音声の調節" offers for a value: Open JTalk's own ranges that still sound like speech.
struct SpeechRange {
    double minimum;
    double maximum;
    double step;
};

namespace SpeechVoiceRanges {

constexpr SpeechRange Speed{0.5, 2.0, 0.1};
constexpr SpeechRange Pitch{-12, 12, 1};
constexpr SpeechRange Volume{-20, 20, 1};

// The voice with every value inside its range: one past a bound (an infinity too) is that bound,
// a NaN is the default. Open JTalk runs for ever at a speed below zero and crashes on a NaN.
SpeechVoice clamped(SpeechVoice voice);

} // namespace SpeechVoiceRanges
