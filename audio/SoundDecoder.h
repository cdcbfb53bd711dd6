#pragma once

#include "SoundBuffer.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Decodes sampled sound files whole into the mixer's format (44.1 kHz stereo float), up to
// `maxSeconds` of sound. A sound ends where its decoder stops producing frames, whatever its
// header claims. Every failure, including
// a file that decodes to no frames at all, gives a null buffer; nothing is ever printed.
namespace SoundDecoder {

// A RIFF WAVE file (also RF64), decoded with libsndfile. Other content is refused before
// libsndfile sees it: libsndfile picks the format by content and would hand MPEG data to mpg123,
// which reports problems on stderr.
std::shared_ptr<const SoundBuffer> decodeWave(const QString& path, int maxSeconds);

// MPEG audio decoded with libmpg123 set quiet, gapless (encoder delay and padding removed).
std::shared_ptr<const SoundBuffer> decodeMpeg(const QString& path, int maxSeconds);

// Interleaved float frames of any channel count and rate, made stereo (mono is doubled, channels
// past the second are dropped) and resampled to 44.1 kHz with libsamplerate.
std::shared_ptr<const SoundBuffer> toMixFormat(const std::vector<float>& interleaved, int channels,
                                               int sampleRate);

} // namespace SoundDecoder
