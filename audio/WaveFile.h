#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

class QIODevice;

// A RIFF WAVE file of plain samples, read as floats exactly as libsndfile reads it (the same
// values, the same frames), so that the speech and most chimes need no libsndfile and none of its
// codecs: integer PCM of 8 (unsigned), 16, 24 or 32 bits and IEEE float of 32 or 64 bits, also
// as WAVE_FORMAT_EXTENSIBLE, any channel count up to libsndfile's 1024 and any rate. Chunks
// before and after the data are skipped; a data chunk longer than the file ends with the file.
// Everything else is declined and left to libsndfile: other encodings, RF64, big-endian RIFX,
// and the layouts its parser reads otherwise or whose reading we do not follow (a second fmt or
// data chunk, a block alignment that disagrees with the sample size, a printable pad byte after
// an odd chunk, a LIST that does not end where it says, smpl, acid and bext chunks...). The
// samples are read from the device a chunk at a time.
class WaveFile {
public:
    enum class Encoding { Unsigned8, Signed16, Signed24, Signed32, Float32, Float64 };

    // The header read from the start of `source`, a random-access device the caller keeps open
    // (and reads nothing else from) for the reader's life, left at the first sample; null when
    // the file is declined.
    static std::unique_ptr<WaveFile> open(QIODevice& source);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // The whole frames of the data chunk that lie within the file.
    int64_t frames() const { return frames_; }

    // Up to `frames` interleaved frames into `out`; 0 at the end (or when the file gives no more).
    int64_t read(float* out, int64_t frames);

private:
    WaveFile(QIODevice& source, Encoding encoding, int channels, int sampleRate, int64_t frames);

    QIODevice& source_;
    const Encoding encoding_;
    const int channels_;
    const int sampleRate_;
    const int64_t frames_;
    int64_t framesRead_ = 0;
    QByteArray bytes_; // one read's worth of the file
};
