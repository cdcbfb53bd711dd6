#include "SoundEngine.h"

#include "FreedMemory.h"
#include "NullClockOutput.h"
#include "SdlOutput.h"
#include "SoundDecoder.h"
#include "SoundOutputProbe.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// Songs rendered at once: one for each of the panel's slots. A fifth waits for one to end.
constexpr int MaxSongsAtOnce = 4;

// Long enough for a cut-off's fade to reach the device at shutdown.
constexpr std::chrono::milliseconds ShutdownFadeLimit{50};

// SDL's own convention for "no sound device"; its dummy driver is no real-time clock, so the
// null clock stands in for it.
bool sdlDriverIsDummy() {
    return qEnvironmentVariable("SDL_AUDIODRIVER")
               .trimmed()
               .compare(u"dummy", Qt::CaseInsensitive) == 0;
}

// Whether SDL is worth loading: not for its dummy driver, nor where no output can be there.
bool sdlMayOpenADevice() {
    return !sdlDriverIsDummy() && SoundOutputProbe::mayOpenAnOutput();
}

} // namespace

// A song's way through its copy on disk, all on its decoding thread: what it is rendered from,
// the copy it was read from, or what it rendered, to be written once the stream is fed.
struct SoundEngine::SongPlay {
    SongCopy::Rendering rendering;
    bool fromCopy = false;
    std::shared_ptr<const KeptSound> rendered;
};

SoundEngine::SoundEngine(const SoundEngineOptions& options)
    : options_(options), keptSounds_(options.keptSoundsBytes, options.largestKeptSoundBytes),
      songCopies_(options.songCopiesFolder, options.soundFontPath,
                  int64_t(options.maxSoundSeconds) * SoundBuffer::SampleRate,
                  options.songCopiesBytes),
      midi_(options.soundFontPath, MaxSongsAtOnce) {
    FreedMemory::mapLargeBuffersApart();
    if (options_.captureToMemory)
        mixer_.enableCapture(int64_t(options_.captureSeconds) * SoundBuffer::SampleRate);
    const bool mayOpenDevice = !options_.makeOutput &&
                               options_.output == SoundEngineOptions::Output::Auto &&
                               sdlMayOpenADevice();
    if (mayOpenDevice) {
        outputOpening_ = std::async(std::launch::async, [this] { return openOutput(true); });
        return;
    }
    output_ = openOutput(false);
    usesNullClock_ = output_->isNullClock();
}

SoundEngine::~SoundEngine() {
    shutdown();
}

std::unique_ptr<AudioOutput> SoundEngine::openOutput(bool tryDevice) {
    if (options_.makeOutput)
        return options_.makeOutput(mixer_);
    if (tryDevice)
        if (auto device = SdlOutput::open(mixer_))
            return device;
    return std::make_unique<NullClockOutput>(mixer_, options_.nullClockPeriodMs);
}

// Caller holds the output's lock.
void SoundEngine::takeOpenedOutput() const {
    if (!outputOpening_.valid())
        return;
    output_ = outputOpening_.get();
    usesNullClock_ = output_->isNullClock();
}

bool SoundEngine::usesNullClock() const {
    std::lock_guard lock(outputMutex_);
    takeOpenedOutput();
    return usesNullClock_;
}

// -1 also once the output has stopped; the mixer then refuses to start anything anyway.
int64_t SoundEngine::deviceFrameNow() const {
    std::lock_guard lock(outputMutex_);
    takeOpenedOutput();
    return output_ ? output_->deviceFrameNow() : -1;
}

// Under the decoders' lock throughout, so that a voice's sound and its decode always go together.
uint64_t SoundEngine::play(const QString& voice, const QString& fileName, SoundType type) {
    const int index = voiceIndexCreating(voice);
    if (index < 0)
        return 0;
    std::lock_guard lock(decodersMutex_);
    std::shared_ptr<VoiceSource> source = sourceFor(index, fileName, type);
    return source ? mixer_.play(index, std::move(source), deviceFrameNow()) : 0;
}

void SoundEngine::waitUntilEnded(const QString& voice, uint64_t ticket) {
    mixer_.waitUntilEnded(voiceIndex(voice), ticket,
                          std::chrono::milliseconds(options_.waitMarginMs));
}

void SoundEngine::playAndWait(const QString& voice, const QString& fileName, SoundType type) {
    waitUntilEnded(voice, play(voice, fileName, type));
}

void SoundEngine::close(const QString& voice) {
    const int index = voiceIndex(voice);
    if (index < 0)
        return;
    std::lock_guard lock(decodersMutex_);
    retireDecoder(index);
    mixer_.unload(index);
}

// A kept sound plays from memory; any other gets a decode of its own, which ends the voice's last.
std::shared_ptr<VoiceSource> SoundEngine::sourceFor(int index, const QString& fileName,
                                                    SoundType type) {
    if (decodersStopped_)
        return nullptr;
    retireDecoder(index);
    const std::optional<SoundFileKey> key = SoundFileKey::of(fileName);
    if (key)
        if (std::shared_ptr<const KeptSound> kept = keptSounds_.find(*key))
            return std::make_shared<KeptSoundSource>(std::move(kept));
    auto stream = std::make_shared<SoundStream>();
    const std::shared_ptr<SongPlay> song =
        type == SoundType::Midi && songCopies_.enabled() ? std::make_shared<SongPlay>() : nullptr;
    StreamDecoder::Keeper keep = [this, key, song](const SoundBuffer& sound) {
        if (!key || (song && song->fromCopy))
            return;
        std::shared_ptr<const KeptSound> kept = keptSounds_.keep(*key, sound);
        if (song)
            song->rendered = std::move(kept);
    };
    StreamDecoder::AfterEnd writeCopy;
    if (song)
        writeCopy = [this, song] {
            if (song->rendered)
                songCopies_.keep(song->rendering, *song->rendered);
        };
    decoders_[size_t(index)] = std::make_unique<StreamDecoder>(
        stream, openerFor(fileName, type, key, song), keptSounds_.maxSoundFrames(),
        std::move(keep), std::move(writeCopy));
    ++decodesStarted_;
    return stream;
}

StreamDecoder::Opener SoundEngine::openerFor(const QString& fileName, SoundType type,
                                             const std::optional<SoundFileKey>& key,
                                             const std::shared_ptr<SongPlay>& song) {
    const int seconds = options_.maxSoundSeconds;
    switch (type) {
    case SoundType::Wave:
        return [fileName, seconds](const std::atomic<bool>&) {
            return SoundDecoder::openWave(fileName, seconds);
        };
    case SoundType::Mpeg:
        return [fileName, seconds](const std::atomic<bool>&) {
            return SoundDecoder::openMpeg(fileName, seconds);
        };
    case SoundType::Midi:
        return [this, fileName, key, song](const std::atomic<bool>& cancelled) {
            return openSong(fileName, key, song.get(), cancelled);
        };
    }
    return [](const std::atomic<bool>&) { return std::unique_ptr<SoundReader>(); };
}

// A song's copy on disk, when it holds this very rendering, is kept in memory as it is read and
// plays in place of the synthesizer, which is then never loaded for it.
std::unique_ptr<SoundReader> SoundEngine::openSong(const QString& fileName,
                                                   const std::optional<SoundFileKey>& key,
                                                   SongPlay* song,
                                                   const std::atomic<bool>& cancelled) {
    if (song) {
        song->rendering = songCopies_.renderingOf(fileName);
        if (std::shared_ptr<const KeptSound> copy = songCopies_.find(song->rendering)) {
            song->fromCopy = true;
            if (key)
                keptSounds_.keep(*key, copy);
            return std::make_unique<KeptSoundReader>(std::move(copy));
        }
    }
    return midi_.openSong(fileName, int64_t(options_.maxSoundSeconds) * SoundBuffer::SampleRate,
                          cancelled);
}

// The decode is told to stop at once and joined later, once it has: the caller never waits for
// a chunk of decoding (or a soundfont) to finish. Caller holds the decoders' lock.
void SoundEngine::retireDecoder(int index) {
    std::erase_if(retired_, [](const auto& decoder) { return decoder->isDone(); });
    std::unique_ptr<StreamDecoder>& decoder = decoders_[size_t(index)];
    if (!decoder)
        return;
    decoder->cancel();
    retired_.push_back(std::move(decoder));
}

bool SoundEngine::isOpen(const QString& voice) const {
    return mixer_.isLoaded(voiceIndex(voice));
}

bool SoundEngine::isPlaying(const QString& voice) const {
    return mixer_.isPlaying(voiceIndex(voice));
}

int64_t SoundEngine::lengthFrames(const QString& voice) const {
    return mixer_.loadedFrames(voiceIndex(voice));
}

int64_t SoundEngine::bytesHeld() const {
    std::lock_guard lock(decodersMutex_);
    int64_t bytes = keptSounds_.bytes();
    for (const auto& decoder : decoders_)
        bytes += decoder ? decoder->bytesHeld() : 0;
    for (const auto& decoder : retired_)
        bytes += decoder->bytesHeld();
    return bytes;
}

int SoundEngine::keptSounds() const {
    return keptSounds_.count();
}

int64_t SoundEngine::keptBytes() const {
    return keptSounds_.bytes();
}

int SoundEngine::decodesRunning() const {
    std::lock_guard lock(decodersMutex_);
    const auto running = [](const auto& decoder) { return decoder && !decoder->isDone(); };
    return int(std::count_if(decoders_.begin(), decoders_.end(), running) +
               std::count_if(retired_.begin(), retired_.end(), running));
}

void SoundEngine::shutdown() {
    mixer_.shutdown();
    std::vector<std::unique_ptr<StreamDecoder>> stopping;
    {
        std::lock_guard lock(decodersMutex_);
        decodersStopped_ = true;
        stopping = std::move(retired_);
        for (auto& decoder : decoders_)
            if (decoder)
                stopping.push_back(std::move(decoder));
    }
    for (const auto& decoder : stopping)
        decoder->cancel();
    stopping.clear(); // joins them, all told to stop first
    // The output plays the fades of what was cut off before it stops, so the exit does not click.
    mixer_.waitForFades(ShutdownFadeLimit);
    std::unique_ptr<AudioOutput> stopped;
    {
        std::lock_guard lock(outputMutex_);
        takeOpenedOutput();
        stopped = std::move(output_);
    }
}

bool SoundEngine::isShutDown() const {
    return mixer_.isShutDown();
}

std::vector<float> SoundEngine::capturedSamples() const {
    catchUpOutput();
    return mixer_.capturedSamples();
}

int64_t SoundEngine::capturedFrames() const {
    catchUpOutput();
    return mixer_.capturedFrames();
}

void SoundEngine::catchUpOutput() const {
    std::lock_guard lock(outputMutex_);
    takeOpenedOutput();
    if (output_)
        output_->catchUp();
}

int SoundEngine::voiceIndex(const QString& voice) const {
    std::lock_guard lock(namesMutex_);
    const auto found = std::find(voiceNames_.begin(), voiceNames_.end(), voice);
    return found == voiceNames_.end() ? -1 : int(found - voiceNames_.begin());
}

int SoundEngine::voiceIndexCreating(const QString& voice) {
    std::lock_guard lock(namesMutex_);
    const auto found = std::find(voiceNames_.begin(), voiceNames_.end(), voice);
    if (found != voiceNames_.end())
        return int(found - voiceNames_.begin());
    if (int(voiceNames_.size()) >= Mixer::VoiceCount)
        return -1;
    voiceNames_.push_back(voice);
    return int(voiceNames_.size()) - 1;
}
