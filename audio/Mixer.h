#pragma once

#include "MixTap.h"
#include "SoundBuffer.h"
#include "VoiceSource.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Mixes the voices into the output stream. The output's thread calls mix(); the other calls come
// from the threads that control playback. The output's thread never allocates, frees or decodes:
// sources are handed over ready and taken back by the control side, and the lock is held only to
// add up one period or to swap a voice's state.
class Mixer {
public:
    using Clock = std::chrono::steady_clock;

    // Four slots, a speech voice and room to spare.
    static constexpr int VoiceCount = 8;
    // A sound cut off fades out over 5 ms instead of stopping dead, which would click.
    static constexpr int FadeFrames = 220;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Frames the output still holds after mixing them; a voice counts as ended only once its
    // last frame has left the output.
    void setEndLatency(int frames);
    // Keeps a copy of everything mixed, up to `capacityFrames`.
    void enableCapture(int64_t capacityFrames);

    // Plays the source on the voice from its first frame, cutting off what the voice played. A
    // stream starts once it is ready. `deviceFrameNow` is the output frame being heard now, for
    // outputs that know it (-1 otherwise): the sound starts there rather than at the next frame
    // to mix. Returns a ticket for waitUntilEnded; 0 when nothing started.
    uint64_t play(int voice, std::shared_ptr<VoiceSource> source, int64_t deviceFrameNow);
    // Cuts off the voice and lets go of its source.
    void unload(int voice);

    // A voice whose source failed to decode counts as not loaded.
    bool isLoaded(int voice) const;
    bool isPlaying(int voice) const;
    int64_t loadedFrames(int voice) const;

    // Blocks until the play with that ticket has ended, was cut off, or the mixer shut down. An
    // output that stopped calling (a device gone) would leave it waiting for good: once the rest
    // of the sound and `margin` have passed since the output last mixed (or since the play began),
    // the voice is stopped as if it had ended.
    void waitUntilEnded(int voice, uint64_t ticket, std::chrono::milliseconds margin);

    // Cuts off every voice, refuses new plays and releases every waiter.
    void shutdown();
    bool isShutDown() const;
    // Waits (at most `limit`) for cut-off sounds to finish fading out.
    void waitForFades(std::chrono::milliseconds limit);

    // Output frames until the next voice ends or fade finishes; -1 when none is known.
    int64_t framesUntilNextEvent() const;
    // True while nothing plays and nothing fades: an output may then rest until woken.
    bool isIdle() const;
    // Called (on the playing thread, without the mixer's lock) after every play, so that a
    // resting output starts again. Set by the output; empty to stop.
    void setWakeOutput(std::function<void()> wake);

    std::vector<float> capturedSamples() const;
    int64_t capturedFrames() const;

    // Copies every frame mixed from now on into the tap (null: none, and none is copied). The
    // caller keeps the tap until it has set another.
    void setTap(MixTap* tap);

    // The output's side: fills `out` (interleaved stereo) with the next `frames` frames.
    void mix(float* out, int frames);
    // The output's side: passes up to `frames` frames of silence at once, while no voice has
    // started and nothing fades, as mix() would have mixed them; fewer where a voice is due to
    // start, none while something sounds. Returns the frames passed.
    int64_t skipSilence(int64_t frames);

private:
    struct Voice {
        std::shared_ptr<VoiceSource> source;
        bool playing = false;
        bool started = false;  // its source was ready and its first frames were mixed
        int64_t delay = 0;     // output frames to pass before it may start
        int64_t heard = 0;     // frames of the source mixed
        int64_t draining = -1; // after the source's end: output frames the latency still holds
        uint64_t plays = 0;    // counts starts, so that a waiter waits for its own play only
        Clock::time_point playedAt;
    };
    struct Fade {
        std::shared_ptr<VoiceSource> source; // kept until the control side collects it
        int remaining = 0;                   // 0: finished
    };
    using Garbage = std::vector<std::shared_ptr<VoiceSource>>;

    static constexpr int ScratchFrames = 512;

    bool isValid(int voice) const { return voice >= 0 && voice < VoiceCount; }
    void cutOff(Voice& voice, Garbage& garbage);
    Fade& freeFade(Garbage& garbage);
    void collectFinishedFades(Garbage& garbage);
    bool fadesActive() const;
    Clock::time_point giveUpTime(const Voice& voice, std::chrono::milliseconds margin) const;
    bool mixVoice(Voice& voice, float* out, int frames);
    int addFrom(VoiceSource& source, float* out, int frames, int fadeLeft);
    void mixFade(Fade& fade, float* out, int frames);
    void capture(const float* out, int frames);
    void captureSilence(int64_t frames);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Voice, VoiceCount> voices_;
    std::array<Fade, VoiceCount> fades_;
    std::array<float, ScratchFrames * SoundBuffer::Channels> scratch_{};
    int64_t mixedFrames_ = 0;
    Clock::time_point lastMixAt_;
    int endLatency_ = 0;
    bool shutDown_ = false;
    bool capturing_ = false;
    std::vector<float> captured_;
    std::function<void()> wakeOutput_;
    MixTap* tap_ = nullptr;
};
