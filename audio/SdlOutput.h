#pragma once

#include "AudioOutput.h"

#include <cstdint>
#include <memory>

class Mixer;
struct SdlLibrary;

// The sound device, through SDL2's audio callback on SDL's own thread (SDL looked up when the
// first device opens, SdlLibrary). SDL is started for audio
// only, without its signal handlers (the program keeps SIGINT and SIGTERM), and with SDL's and
// ALSA's messages silenced. While nothing plays the device is paused: SDL then feeds it silence
// without calling the mixer, and a play unpauses it at once.
class SdlOutput : public AudioOutput {
public:
    // Null when there is no SDL or it finds no device that opens.
    static std::unique_ptr<SdlOutput> open(Mixer& mixer);
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    bool isNullClock() const override { return false; }
    int64_t deviceFrameNow() const override { return -1; }
    bool isPaused() const;

private:
    SdlOutput(const SdlLibrary& sdl, Mixer& mixer);
    bool start();
    static void mixInto(void* output, uint8_t* stream, int bytes);
    void wake();

    const SdlLibrary& sdl_;
    Mixer& mixer_;
    uint32_t device_ = 0;
    void* alsaLibrary_ = nullptr;
};
