#pragma once

#include "KeptSound.h"
#include "SoundBuffer.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// What a voice of the mixer plays. The output's thread reads it, under the mixer's lock; other
// threads only ask what is known of its length.
class VoiceSource {
public:
    virtual ~VoiceSource() = default;

    // Output thread: copies up to `frames` of the next frames to `out`; fewer when the rest is not
    // decoded yet or the sound ends.
    virtual int read(float* out, int frames) = 0;
    // Output thread: true once there is enough to start playing without a gap.
    virtual bool isReady() const = 0;
    // Output thread: true when every frame has been read and no more will come.
    virtual bool atEnd() const = 0;
    // Output thread: frames still to read once the end is known; -1 while it is not.
    virtual int64_t framesLeft() const = 0;

    // Frames of the sound known so far: its length once it is decoded, else what is decoded yet.
    virtual int64_t knownFrames() const = 0;
    // True when the file turned out to hold no sound: the voice then counts as closed.
    virtual bool failed() const { return false; }
    // Under the mixer's lock: nothing will read this source again (it was cut off and its fade
    // is over, or it was cut off before it was heard), so what it holds for reading may go.
    virtual void abandon() {}
};

// A kept sound, played once from its first frame. Several may share one sound.
class KeptSoundSource final : public VoiceSource {
public:
    explicit KeptSoundSource(std::shared_ptr<const KeptSound> sound) : sound_(std::move(sound)) {}

    int read(float* out, int frames) override {
        const int count = int(std::min<int64_t>(frames, sound_->frames() - position_));
        sound_->copyOut(position_, count, out);
        position_ += count;
        return count;
    }
    bool isReady() const override { return true; }
    bool atEnd() const override { return position_ >= sound_->frames(); }
    int64_t framesLeft() const override { return sound_->frames() - position_; }
    int64_t knownFrames() const override { return sound_->frames(); }

private:
    const std::shared_ptr<const KeptSound> sound_;
    int64_t position_ = 0;
};
