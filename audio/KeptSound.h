#pragma once

#include "SoundBuffer.h"
#include "SoundReader.h"

#include <cstdint>
#include <memory>
#include <vector>

// A decoded sound as it is kept for the next play: 16-bit samples, and one channel where both
// channels of the mix are alike (a mono file, synthesised speech), so that it holds a quarter of
// the mixer's float stereo (half for a stereo sound). Played back, each sample is within one step
// of 16 bits of the sound it was made from (within [-1, 1]; beyond, it is clipped there, as the
// output would).
struct KeptSound {
    static constexpr float FullScale = 32767.0f;

    int channels = SoundBuffer::Channels;
    std::vector<int16_t> samples; // interleaved when there are two

    static std::shared_ptr<const KeptSound> of(const SoundBuffer& sound);

    int64_t frames() const { return int64_t(samples.size()) / channels; }
    int64_t bytes() const { return int64_t(samples.capacity() * sizeof(int16_t)); }
    // `count` frames from frame `from` on, as the mixer's interleaved stereo float.
    void copyOut(int64_t from, int count, float* out) const;
};

// A kept sound read out as a decoder would hand it over, from its first frame.
class KeptSoundReader final : public SoundReader {
public:
    explicit KeptSoundReader(std::shared_ptr<const KeptSound> sound) : sound_(std::move(sound)) {}

    int64_t lengthHint() const override { return sound_->frames(); }
    int64_t read(float* out, int64_t maxFrames) override;

private:
    const std::shared_ptr<const KeptSound> sound_;
    int64_t position_ = 0;
};
