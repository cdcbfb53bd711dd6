#pragma once

#include "SoundBuffer.h"
#include "SoundReader.h"

#include <QString>

#include <memory>

// Decodes sampled sound files into the mixer's format (44.1 kHz stereo float), up to
// `maxSeconds` of sound: made stereo (mono is doubled, channels past the second are dropped) and
// resampled with libsamplerate on the way (loaded only for a sound at another rate). A sound ends
// where its decoder stops producing frames, whatever its header claims. Every failure gives a
// null reader or buffer, including a file that decodes to no frames at all, or whose library is
// missing; nothing is ever printed.
namespace SoundDecoder {

// A RIFF WAVE file (also RF64): plain samples by our own reader (WaveFile), every other WAVE
// with libsndfile, loaded only then. Other content is refused before libsndfile sees it:
// libsndfile picks the format by content and would hand MPEG data to mpg123, which reports
// problems on stderr.
std::unique_ptr<SoundReader> openWave(const QString& path, int maxSeconds);

// MPEG audio decoded with libmpg123 set quiet, gapless (encoder delay and padding removed).
std::unique_ptr<SoundReader> openMpeg(const QString& path, int maxSeconds);

// The same, decoded whole.
std::shared_ptr<const SoundBuffer> decodeWave(const QString& path, int maxSeconds);
std::shared_ptr<const SoundBuffer> decodeMpeg(const QString& path, int maxSeconds);

} // namespace SoundDecoder
