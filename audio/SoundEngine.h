#pragma once

#include "Mixer.h"
#include "SoundType.h"

#include <QString>

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

class AudioOutput;
class MidiRenderer;

struct SoundEngineOptions {
    enum class Output {
        Auto,      // SDL when a device opens (unless SDL_AUDIODRIVER=dummy), else the null clock
        NullClock, // never a device
    };
    Output output = Output::Auto;
    // Keeps a copy of the mixed stream in memory (tests).
    bool captureToMemory = false;
    int captureSeconds = 60;
    QString soundFontPath = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    // How often the null clock mixes; a waited sound still ends on time (it also wakes then).
    int nullClockPeriodMs = 10;
    // Longer files play their first part only: every sound is decoded whole before it plays.
    int maxSoundSeconds = 600;
};

// The program's sound engine: named voices mixed to one 44.1 kHz stereo stream. A file is decoded
// whole when it is opened (chimes are short; a MIDI song is rendered to its last tick), so that
// playing only mixes. Created once, early, by the application object; the output keeps running
// until shutdown(). Failures are never reported: a sound that cannot be opened leaves its voice
// closed and silent. Voices are keyed by any name; at most Mixer::VoiceCount names are used.
class SoundEngine {
public:
    explicit SoundEngine(const SoundEngineOptions& options = {});
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    bool usesNullClock() const;

    // Decodes the file and puts it on the voice, stopped; false (voice closed) when it cannot.
    bool open(const QString& voice, const QString& fileName, SoundType type);
    // Plays the voice's sound from the start and returns at once.
    void play(const QString& voice);
    // Plays the voice's sound from the start and returns when its last frame has been heard, when
    // it is cut off, or at shutdown.
    void playAndWait(const QString& voice);
    void stop(const QString& voice);
    // Stops the voice and lets go of its sound.
    void close(const QString& voice);

    bool isOpen(const QString& voice) const;
    bool isPlaying(const QString& voice) const;
    // Length of the voice's sound in frames of 44.1 kHz; 0 when closed.
    int64_t lengthFrames(const QString& voice) const;

    // Stops everything and the output; releases every waiter. Afterwards nothing opens.
    void shutdown();
    bool isShutDown() const;

    // The captured stream (interleaved stereo from the output's start) when capture is on.
    std::vector<float> capturedSamples() const;
    int64_t capturedFrames() const;

private:
    int voiceIndex(const QString& voice) const;
    int voiceIndexCreating(const QString& voice);
    std::shared_ptr<const SoundBuffer> decode(const QString& fileName, SoundType type);
    std::shared_ptr<const SoundBuffer> renderMidi(const QString& fileName);
    std::unique_ptr<AudioOutput> openOutput();
    int64_t deviceFrameNow() const;

    const SoundEngineOptions options_;
    Mixer mixer_;
    // Declared after the mixer: the output's thread stops before the mixer goes.
    std::unique_ptr<AudioOutput> output_;
    mutable std::mutex outputMutex_;
    bool usesNullClock_ = true;
    mutable std::mutex namesMutex_;
    std::vector<QString> voiceNames_;
    std::mutex midiMutex_;
    std::future<std::unique_ptr<MidiRenderer>> midiLoading_;
    std::unique_ptr<MidiRenderer> midi_;
};
