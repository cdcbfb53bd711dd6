#include "SoundEngine.h"

#include "MidiRenderer.h"
#include "NullClockOutput.h"
#include "SdlOutput.h"
#include "SoundDecoder.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>

namespace {

// Long enough for a cut-off's fade to reach the device at shutdown.
constexpr std::chrono::milliseconds ShutdownFadeLimit{50};

// SDL's own convention for "no sound device"; its dummy driver is no real-time clock, so the
// null clock stands in for it.
bool sdlDriverIsDummy() {
    return qEnvironmentVariable("SDL_AUDIODRIVER")
               .trimmed()
               .compare(u"dummy", Qt::CaseInsensitive) == 0;
}

} // namespace

SoundEngine::SoundEngine(const SoundEngineOptions& options) : options_(options) {
    if (options_.captureToMemory)
        mixer_.enableCapture(int64_t(options_.captureSeconds) * SoundBuffer::SampleRate);
    output_ = openOutput();
    usesNullClock_ = output_->isNullClock();
    // The soundfont loads in the background, so the first MIDI chime does not wait for it.
    midiLoading_ = std::async(std::launch::async, [path = options_.soundFontPath] {
        return std::make_unique<MidiRenderer>(path);
    });
}

SoundEngine::~SoundEngine() {
    shutdown();
    if (midiLoading_.valid())
        midiLoading_.wait();
}

std::unique_ptr<AudioOutput> SoundEngine::openOutput() {
    if (options_.output == SoundEngineOptions::Output::Auto && !sdlDriverIsDummy())
        if (auto device = SdlOutput::open(mixer_))
            return device;
    return std::make_unique<NullClockOutput>(mixer_, options_.nullClockPeriodMs);
}

bool SoundEngine::usesNullClock() const {
    return usesNullClock_;
}

// -1 also once the output has stopped; the mixer then refuses to start anything anyway.
int64_t SoundEngine::deviceFrameNow() const {
    std::lock_guard lock(outputMutex_);
    return output_ ? output_->deviceFrameNow() : -1;
}

bool SoundEngine::open(const QString& voice, const QString& fileName, SoundType type) {
    const int index = voiceIndexCreating(voice);
    if (index < 0 || mixer_.isShutDown())
        return false;
    auto sound = decode(fileName, type);
    if (!sound)
        mixer_.unload(index);
    else
        mixer_.load(index, std::move(sound));
    return mixer_.isLoaded(index);
}

void SoundEngine::play(const QString& voice) {
    mixer_.start(voiceIndex(voice), deviceFrameNow());
}

void SoundEngine::playAndWait(const QString& voice) {
    const int index = voiceIndex(voice);
    const uint64_t ticket = mixer_.start(index, deviceFrameNow());
    mixer_.waitUntilEnded(index, ticket);
}

void SoundEngine::stop(const QString& voice) {
    mixer_.stop(voiceIndex(voice));
}

void SoundEngine::close(const QString& voice) {
    mixer_.unload(voiceIndex(voice));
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

void SoundEngine::shutdown() {
    mixer_.shutdown();
    // The output plays the fades of what was cut off before it stops, so the exit does not click.
    mixer_.waitForFades(ShutdownFadeLimit);
    std::unique_ptr<AudioOutput> stopped;
    {
        std::lock_guard lock(outputMutex_);
        stopped = std::move(output_);
    }
}

bool SoundEngine::isShutDown() const {
    return mixer_.isShutDown();
}

std::vector<float> SoundEngine::capturedSamples() const {
    return mixer_.capturedSamples();
}

int64_t SoundEngine::capturedFrames() const {
    return mixer_.capturedFrames();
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

std::shared_ptr<const SoundBuffer> SoundEngine::decode(const QString& fileName, SoundType type) {
    switch (type) {
    case SoundType::Wave:
        return SoundDecoder::decodeWave(fileName, options_.maxSoundSeconds);
    case SoundType::Mpeg:
        return SoundDecoder::decodeMpeg(fileName, options_.maxSoundSeconds);
    case SoundType::Midi:
        return renderMidi(fileName);
    }
    return nullptr;
}

std::shared_ptr<const SoundBuffer> SoundEngine::renderMidi(const QString& fileName) {
    std::lock_guard lock(midiMutex_);
    if (midiLoading_.valid())
        midi_ = midiLoading_.get();
    if (!midi_)
        return nullptr;
    return midi_->renderFile(fileName, int64_t(options_.maxSoundSeconds) * SoundBuffer::SampleRate);
}
