/*
 * Packs float stereo into 16-bit samples, a single channel where both sides match, and expands it
 * to float stereo again on reading.
 */
#include "KeptSound.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamped before scaling, so 1.5 is stored as FullScale instead of overflowing.
int16_t toSample(float value) {
    return int16_t(std::lrint(std::clamp(value, -1.0f, 1.0f) * KeptSound::FullScale));
}

// Compares the rounded samples, so differences too small to be stored do not count.
bool channelsAlike(const std::vector<float>& stereo) {
    for (size_t at = 0; at + 1 < stereo.size(); at += 2)
        if (toSample(stereo[at]) != toSample(stereo[at + 1]))
            return false;
    return true;
}

} // namespace

std::shared_ptr<const KeptSound> KeptSound::of(const SoundBuffer& sound) {
    auto kept = std::make_shared<KeptSound>();
    kept->channels = channelsAlike(sound.samples) ? 1 : SoundBuffer::Channels;
    // For one channel the step is 2, keeping left samples only; for two it is 1.
    const size_t step = size_t(SoundBuffer::Channels / kept->channels);
    kept->samples.reserve(sound.samples.size() / step);
    for (size_t at = 0; at < sound.samples.size(); at += step)
        kept->samples.push_back(toSample(sound.samples[at]));
    return kept;
}

void KeptSound::copyOut(int64_t from, int count, float* out) const {
    const int16_t* frame = samples.data() + from * channels;
    for (int k = 0; k < count; ++k, frame += channels) {
        out[2 * k] = float(frame[0]) / FullScale;
        // With one channel this index is 0, repeating the left sample.
        out[2 * k + 1] = float(frame[channels - 1]) / FullScale;
    }
}

int64_t KeptSoundReader::read(float* out, int64_t maxFrames) {
    // Returns 0 at the end.
    const int64_t count = std::min(maxFrames, sound_->frames() - position_);
    sound_->copyOut(position_, int(count), out);
    position_ += count;
    return count;
}
