#pragma once

#include "MidiRendererPool.h"
#include "Mixer.h"
#include "SoundCache.h"
#include "SongCopies.h"
#include "SoundType.h"
#include "StreamDecoder.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class AudioOutput;

struct SoundEngineOptions {
    enum class Output {
        Auto,      // SDL when a device opens (unless SDL_AUDIODRIVER=dummy or there can be no
                   // output: SoundOutputProbe), else the null clock
        NullClock, // never a device
    };
    Output output = Output::Auto;
    // When set, makes the output in place of either (tests: an output that stops calling).
    std::function<std::unique_ptr<AudioOutput>(Mixer&)> makeOutput;
    // Keeps a copy of the mixed stream in memory (tests).
    bool captureToMemory = false;
    int captureSeconds = 60;
    QString soundFontPath = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    // How often the null clock mixes; a waited sound still ends on time (it also wakes then).
    int nullClockPeriodMs = 10;
    // Longer files play their first part only.
    int maxSoundSeconds = 600;
    // Decoded sounds kept for the next play, as they are kept (16-bit: as many stereo sounds as
    // 64 MiB of the mixer's float held, twice as many mono ones), and the largest one kept, in
    // the mixer's format while it decodes (about 47 s): a longer sound is decoded again, as it
    // plays, at every play.
    int64_t keptSoundsBytes = 16 * 1024 * 1024;
    int64_t largestKeptSoundBytes = 16 * 1024 * 1024;
    // Songs short enough to be kept are also kept on disk here once rendered, so that a later
    // engine plays them without the synthesizer (SongCopies::installedFolder() for the
    // program); none when empty. The copies hold at most `songCopiesBytes` together.
    QString songCopiesFolder;
    int64_t songCopiesBytes = SongCopies::DefaultCapacityBytes;
    // A waited play whose output has stopped calling gives up this long after its sound would
    // have ended.
    int waitMarginMs = 2000;
};

// The program's sound engine: named voices mixed to one 44.1 kHz stereo stream. A play returns
// at once whatever the file's length: the file is decoded on a thread of its own into a stream
// that the voice plays as soon as its first frames are ready, and a sound short enough is kept
// whole (by path, size and modification time) so that its next play comes from memory. Created
// once, early, by the application object; a sound device opens in the background meanwhile, and
// the first play waits for it if it comes sooner. The output keeps running until shutdown().
// Failures are never reported: a file that holds no sound leaves its voice closed and silent.
// Voices are keyed by any name; at most Mixer::VoiceCount names are used.
class SoundEngine {
public:
    explicit SoundEngine(const SoundEngineOptions& options = {});
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    bool usesNullClock() const;

    // Cuts off the voice and plays the file on it from the start; returns at once. Returns a
    // ticket for waitUntilEnded, 0 when nothing started.
    uint64_t play(const QString& voice, const QString& fileName, SoundType type);
    // Returns when that play has been heard to its last frame (or its file turned out to hold no
    // sound), when it is cut off, at shutdown, or once the output has stopped calling for longer
    // than the rest of the sound and the margin: the voice then counts as ended.
    void waitUntilEnded(const QString& voice, uint64_t ticket);
    void playAndWait(const QString& voice, const QString& fileName, SoundType type);
    // Stops the voice, ends its decode and lets go of its sound.
    void close(const QString& voice);
    // Loads the songs' synthesizer in the background now, so that the first song does not wait
    // for it; without this the first song loads it. Returns at once.
    void preloadSongs() { midi_.preload(); }
    // The songs' synthesizers there now: none until a song asks, none again once the songs are
    // over.
    int songSynthesizers() const { return midi_.synthesizers(); }

    // True while the voice holds a sound that has not turned out to be undecodable.
    bool isOpen(const QString& voice) const;
    bool isPlaying(const QString& voice) const;
    // Frames (44.1 kHz) of the voice's sound decoded so far: its length once decoded; 0 when
    // closed.
    int64_t lengthFrames(const QString& voice) const;

    // Memory held by decoded sound: the kept sounds, and the stream and staging of each voice's
    // decode and of each cut-off decode still running.
    int64_t bytesHeld() const;
    int keptSounds() const;
    int64_t keptBytes() const;
    int decodesRunning() const;
    // Decodes started since the engine began: a sound played from memory starts none.
    int decodesStarted() const { return decodesStarted_.load(); }

    // Stops everything, ends every decode and stops the output; releases every waiter.
    // Afterwards nothing plays.
    void shutdown();
    bool isShutDown() const;

    // The captured stream (interleaved stereo from the output's start, up to now) when capture is
    // on.
    std::vector<float> capturedSamples() const;
    int64_t capturedFrames() const;
    // Copies what is mixed from now on into the tap (null: stop); see Mixer::setTap.
    void setTap(MixTap* tap) { mixer_.setTap(tap); }

private:
    int voiceIndex(const QString& voice) const;
    int voiceIndexCreating(const QString& voice);
    std::shared_ptr<VoiceSource> sourceFor(int index, const QString& fileName, SoundType type);
    struct SongPlay;
    StreamDecoder::Opener openerFor(const QString& fileName, SoundType type,
                                    const std::optional<SoundFileKey>& key,
                                    const std::shared_ptr<SongPlay>& song);
    std::unique_ptr<SoundReader> openSong(const QString& fileName,
                                          const std::optional<SoundFileKey>& key, SongPlay* song,
                                          const std::atomic<bool>& cancelled);
    void retireDecoder(int index);
    std::unique_ptr<AudioOutput> openOutput(bool tryDevice);
    void takeOpenedOutput() const;
    void catchUpOutput() const;
    int64_t deviceFrameNow() const;

    const SoundEngineOptions options_;
    SoundCache keptSounds_;
    const SongCopies songCopies_;
    std::atomic<int> decodesStarted_{0};
    MidiRendererPool midi_;
    Mixer mixer_;
    // Declared after the mixer: the output's thread stops before the mixer goes. A sound
    // device opens in the background (it can take a tenth of a second); the first use of the
    // output waits for it, under the output's lock, and takes it then.
    mutable std::future<std::unique_ptr<AudioOutput>> outputOpening_;
    mutable std::unique_ptr<AudioOutput> output_;
    mutable std::mutex outputMutex_;
    mutable bool usesNullClock_ = true;
    mutable std::mutex namesMutex_;
    std::vector<QString> voiceNames_;
    // Declared last: decodes use the kept sounds and the synthesizers, and end first.
    mutable std::mutex decodersMutex_;
    std::array<std::unique_ptr<StreamDecoder>, Mixer::VoiceCount> decoders_; // each voice's last
    std::vector<std::unique_ptr<StreamDecoder>> retired_; // cancelled, not joined yet
    bool decodersStopped_ = false;
};
