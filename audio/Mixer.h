#pragma once

#include "SoundBuffer.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Mixes the voices into the output stream. The output's thread calls mix(); the other calls come
// from the threads that control playback. The output's thread never allocates, frees or decodes:
// sounds are handed over whole and taken back by the control side, and the lock is held only to
// add up one period or to swap a voice's state.
class Mixer {
public:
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

    // Puts a sound on a voice, stopped. What the voice played is cut off.
    void load(int voice, std::shared_ptr<const SoundBuffer> sound);
    // Plays the voice's sound from its first frame, cutting off what it played. `deviceFrameNow`
    // is the output frame being heard now, for outputs that know it (-1 otherwise): the sound
    // starts there rather than at the next frame to mix. Returns a ticket for waitUntilEnded.
    uint64_t start(int voice, int64_t deviceFrameNow);
    void stop(int voice);
    void unload(int voice);

    bool isLoaded(int voice) const;
    bool isPlaying(int voice) const;
    int64_t loadedFrames(int voice) const;

    // Blocks until the play with that ticket has ended, was cut off, or the mixer shut down.
    void waitUntilEnded(int voice, uint64_t ticket);

    // Cuts off every voice, refuses new plays and releases every waiter.
    void shutdown();
    bool isShutDown() const;
    // Waits (at most `limit`) for cut-off sounds to finish fading out.
    void waitForFades(std::chrono::milliseconds limit);

    // Output frames until the next voice ends or fade finishes; -1 when nothing plays.
    int64_t framesUntilNextEvent() const;

    std::vector<float> capturedSamples() const;
    int64_t capturedFrames() const;

    // The output's side: fills `out` (interleaved stereo) with the next `frames` frames.
    void mix(float* out, int frames);

private:
    struct Voice {
        std::shared_ptr<const SoundBuffer> sound;
        bool playing = false;
        int64_t position = 0; // frames of the sound mixed (past its end while the latency drains)
        int64_t delay = 0;    // output frames to pass before its first frame
        uint64_t plays = 0;   // counts starts, so that a waiter waits for its own play only
    };
    struct Fade {
        std::shared_ptr<const SoundBuffer> sound; // kept until the control side collects it
        int64_t position = 0;
        int remaining = 0; // 0: finished
    };
    using Garbage = std::vector<std::shared_ptr<const SoundBuffer>>;

    bool isValid(int voice) const { return voice >= 0 && voice < VoiceCount; }
    void cutOff(Voice& voice, Garbage& garbage);
    Fade& freeFade(Garbage& garbage);
    void collectFinishedFades(Garbage& garbage);
    bool fadesActive() const;
    bool mixVoice(Voice& voice, float* out, int frames) const;
    void mixFade(Fade& fade, float* out, int frames) const;
    void capture(const float* out, int frames);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Voice, VoiceCount> voices_;
    std::array<Fade, VoiceCount> fades_;
    int64_t mixedFrames_ = 0;
    int endLatency_ = 0;
    bool shutDown_ = false;
    bool capturing_ = false;
    std::vector<float> captured_;
};
