/*
 * Mixes the voices' sources and the fades of cut-off sounds into interleaved stereo float, one
 * period for each call of mix(). Control calls and the output share the voices, the fades and the
 * frame clock under one mutex. play() hands a voice its source, mix() reads it to its end, and a
 * cut-off passes a sounding source to a fade that later periods play out. Those waiting sleep on
 * changed_, which is notified once the lock is let go.
 */
#include "Mixer.h"

#include <algorithm>

// Every control call declares its garbage before taking the lock: sources let go of are freed
// after the lock is released, never while the output waits for it.

namespace {

constexpr int Channels = SoundBuffer::Channels;
// A waiter looks again this often at how much of a stream is decoded and when the output last
// mixed.
constexpr std::chrono::milliseconds WaitRecheckPeriod{100};

std::chrono::nanoseconds durationOf(int64_t frames) {
    return std::chrono::nanoseconds(frames * 1'000'000'000 / SoundBuffer::SampleRate);
}

} // namespace

void Mixer::setEndLatency(int frames) {
    std::lock_guard lock(mutex_);
    // A voice already draining keeps the latency it began with; the new value counts for ends
    // reached later.
    endLatency_ = std::max(0, frames);
}

void Mixer::enableCapture(int64_t capacityFrames) {
    std::lock_guard lock(mutex_);
    captured_.clear();
    // The reserved capacity is also the recording's limit: capture() fills only the room left, so
    // the output's thread never reallocates it. A later call with a smaller capacity does not
    // lower the limit.
    captured_.reserve(size_t(capacityFrames) * Channels);
    capturing_ = true;
}

// Returns the ticket waitUntilEnded() takes, or 0 for an invalid voice, a null source or a mixer
// shut down. With a valid voice the former sound is cut off even then.
uint64_t Mixer::play(int voice, std::shared_ptr<VoiceSource> source, int64_t deviceFrameNow) {
    if (!isValid(voice))
        return 0;
    Garbage garbage;
    uint64_t ticket = 0;
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        collectFinishedFades(garbage);
        Voice& target = voices_[voice];
        cutOff(target, garbage);
        garbage.push_back(std::move(target.source));
        if (!shutDown_ && source) {
            target.source = std::move(source);
            target.started = false;
            target.heard = 0;
            target.draining = -1;
            // The start is placed on the mixer's own frame count: at 48000 mixed frames, a device
            // frame of 48480 gives 480 frames of silence first. A negative or past frame starts
            // with the next period.
            target.delay =
                deviceFrameNow < 0 ? 0 : std::max<int64_t>(0, deviceFrameNow - mixedFrames_);
            target.playedAt = Clock::now();
            // Set only along with a source, and cleared by cutOff() before the source is moved
            // away: whoever sees `playing` may use the source unchecked.
            target.playing = true;
            ticket = ++target.plays;
        }
        // Copied under the lock but called after it, so that the callback may call the mixer
        // without deadlock.
        wake = wakeOutput_;
    }
    changed_.notify_all();
    if (wake && ticket != 0)
        wake();
    return ticket;
}

void Mixer::unload(int voice) {
    if (!isValid(voice))
        return;
    Garbage garbage;
    {
        std::lock_guard lock(mutex_);
        collectFinishedFades(garbage);
        cutOff(voices_[voice], garbage);
        garbage.push_back(std::move(voices_[voice].source));
    }
    changed_.notify_all();
}

bool Mixer::isLoaded(int voice) const {
    std::lock_guard lock(mutex_);
    return isValid(voice) && voices_[voice].source && !voices_[voice].source->failed();
}

bool Mixer::isPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    return isValid(voice) && voices_[voice].playing;
}

int64_t Mixer::loadedFrames(int voice) const {
    std::lock_guard lock(mutex_);
    if (!isValid(voice) || !voices_[voice].source)
        return 0;
    return voices_[voice].source->knownFrames();
}

void Mixer::waitUntilEnded(int voice, uint64_t ticket, std::chrono::milliseconds margin) {
    if (!isValid(voice))
        return;
    Garbage garbage;
    {
        std::unique_lock lock(mutex_);
        Voice& target = voices_[voice];
        // A newer play on the voice raises `plays`, so a waiter with an older ticket leaves
        // without touching the new sound.
        while (!shutDown_ && target.playing && target.plays == ticket) {
            const Clock::time_point giveUp = giveUpTime(target, margin);
            const Clock::time_point now = Clock::now();
            if (now >= giveUp) {
                cutOff(target, garbage);
                break;
            }
            // Mixing alone notifies nobody until something ends, so the wait is cut short to
            // compute the deadline afresh.
            changed_.wait_until(lock, std::min(giveUp, now + WaitRecheckPeriod));
        }
    }
    changed_.notify_all();
}

// While the output mixes, the time it last did keeps moving on and the waiter never gives up. A
// stream still decoding counts only as far as it is decoded: it cannot decode on while nothing
// takes its frames.
Mixer::Clock::time_point Mixer::giveUpTime(const Voice& voice,
                                           std::chrono::milliseconds margin) const {
    const int64_t rest =
        voice.delay + std::max<int64_t>(0, voice.source->knownFrames() - voice.heard) + endLatency_;
    // After a long rest the last mix is old: a sound played since is timed from its own start
    // instead.
    return std::max(lastMixAt_, voice.playedAt) + durationOf(rest) + margin;
}

// Sounding voices go on as fades, which mix() still plays out; from here on play() returns 0 and
// waiters leave.
void Mixer::shutdown() {
    Garbage garbage;
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
        collectFinishedFades(garbage);
        for (Voice& voice : voices_) {
            cutOff(voice, garbage);
            garbage.push_back(std::move(voice.source));
        }
    }
    changed_.notify_all();
}

bool Mixer::isShutDown() const {
    std::lock_guard lock(mutex_);
    return shutDown_;
}

// Fades advance only in mix(), so the limit is what ends this wait when the output has stopped.
void Mixer::waitForFades(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return !fadesActive(); });
}

// Returns -1 when nothing has a known end; a stream of unknown length is left out. A voice with
// delay 100, 1000 frames left and latency 480 gives 1580, but a fade with 50 left makes it 50.
int64_t Mixer::framesUntilNextEvent() const {
    std::lock_guard lock(mutex_);
    int64_t next = -1;
    const auto consider = [&next](int64_t frames) {
        next = next < 0 ? frames : std::min(next, frames);
    };
    for (const Voice& voice : voices_) {
        if (!voice.playing)
            continue;
        if (voice.draining >= 0)
            consider(voice.draining);
        else if (const int64_t left = voice.source->framesLeft(); left >= 0)
            consider(voice.delay + left + endLatency_);
    }
    for (const Fade& fade : fades_)
        if (fade.remaining > 0)
            consider(fade.remaining);
    return next;
}

bool Mixer::isIdle() const {
    std::lock_guard lock(mutex_);
    return !fadesActive() && std::none_of(voices_.begin(), voices_.end(),
                                          [](const Voice& voice) { return voice.playing; });
}

void Mixer::setWakeOutput(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wakeOutput_ = std::move(wake);
}

std::vector<float> Mixer::capturedSamples() const {
    std::lock_guard lock(mutex_);
    return captured_;
}

int64_t Mixer::capturedFrames() const {
    std::lock_guard lock(mutex_);
    return int64_t(captured_.size()) / Channels;
}

void Mixer::setTap(MixTap* tap) {
    std::lock_guard lock(mutex_);
    // As mix() uses the tap under the same lock, the former tap is no longer written to once this
    // returns.
    tap_ = tap;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * Channels, 0.0f);
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        for (Voice& voice : voices_)
            if (voice.playing)
                changed |= mixVoice(voice, out, frames);
        for (Fade& fade : fades_) {
            if (fade.remaining == 0)
                continue;
            mixFade(fade, out, frames);
            // The source stays in its slot, to be freed by a later control call and not on the
            // output's thread.
            if (fade.remaining == 0)
                fade.source->abandon();
            changed |= fade.remaining == 0;
        }
        std::transform(out, out + size_t(frames) * Channels, out,
                       [](float s) { return std::clamp(s, -1.0f, 1.0f); });
        capture(out, frames);
        if (tap_)
            tap_->write(out, frames);
        mixedFrames_ += frames;
        lastMixAt_ = Clock::now();
    }
    if (changed)
        changed_.notify_all();
}

// Skips no further than the nearest delayed start: asked for 512 with delays of 300 and 1000, it
// skips 300 and leaves 0 and 700. Any fade or started voice makes it 0.
int64_t Mixer::skipSilence(int64_t frames) {
    std::lock_guard lock(mutex_);
    if (fadesActive())
        return 0;
    int64_t skipped = frames;
    for (const Voice& voice : voices_) {
        if (voice.playing && voice.started)
            return 0;
        if (voice.playing)
            skipped = std::min(skipped, voice.delay);
    }
    for (Voice& voice : voices_)
        if (voice.playing)
            voice.delay -= skipped;
    captureSilence(skipped);
    mixedFrames_ += skipped;
    lastMixAt_ = Clock::now();
    return skipped;
}

// A sound not heard yet (still waiting for its first frame) needs no fade.
void Mixer::cutOff(Voice& voice, Garbage& garbage) {
    // A draining voice has already given its last frame to the mix, so nothing is left to fade.
    const bool audible = voice.playing && voice.started && voice.draining < 0;
    voice.playing = false;
    if (!audible) {
        if (voice.source)
            voice.source->abandon();
        return;
    }
    Fade& fade = freeFade(garbage);
    // Shared, not moved: the fade reads on from where the voice stopped, while the caller decides
    // what becomes of the voice's own reference.
    fade.source = voice.source;
    fade.remaining = FadeFrames;
}

// With every fade busy (cut-offs in quick succession), the one nearest its end gives way.
Mixer::Fade& Mixer::freeFade(Garbage& garbage) {
    // Idle fades have 0 remaining, so the smallest count finds a free one before any busy one.
    Fade* chosen = &fades_[0];
    for (Fade& fade : fades_)
        if (fade.remaining < chosen->remaining)
            chosen = &fade;
    if (chosen->source)
        chosen->source->abandon();
    garbage.push_back(std::move(chosen->source));
    chosen->remaining = 0;
    return *chosen;
}

void Mixer::collectFinishedFades(Garbage& garbage) {
    for (Fade& fade : fades_)
        if (fade.remaining == 0 && fade.source)
            garbage.push_back(std::move(fade.source));
}

bool Mixer::fadesActive() const {
    return std::any_of(fades_.begin(), fades_.end(), [](const Fade& f) { return f.remaining > 0; });
}

// Returns true when the voice has ended. A stream that runs short (its decoder behind) leaves
// the rest of the period silent and goes on where it stopped.
bool Mixer::mixVoice(Voice& voice, float* out, int frames) {
    // A delay of 700 in periods of 512 leaves the first silent and 188 to go; the sound then
    // starts at frame 188 of the second.
    int at = int(std::min<int64_t>(voice.delay, frames));
    voice.delay -= at;
    if (at == frames)
        return false;
    voice.started = voice.started || voice.source->isReady();
    if (!voice.started)
        return false;
    if (voice.draining < 0) {
        const int got = addFrom(*voice.source, out + size_t(at) * Channels, frames - at, -1);
        voice.heard += got;
        at += got;
        if (!voice.source->atEnd())
            return false;
        // The voice counts as playing until its last frame has passed the output's latency; a
        // source that gave no frames ends at once.
        voice.draining = voice.heard > 0 ? endLatency_ : 0;
    }
    voice.draining -= std::min<int64_t>(voice.draining, frames - at);
    if (voice.draining > 0)
        return false;
    voice.playing = false;
    return true;
}

// Adds up to `frames` of the source's next frames to `out` and returns how many it had. With
// `fadeLeft` >= 0 frame k is scaled by (fadeLeft - k) / (FadeFrames + 1).
int Mixer::addFrom(VoiceSource& source, float* out, int frames, int fadeLeft) {
    int done = 0;
    while (done < frames) {
        const int wanted = std::min(frames - done, ScratchFrames);
        const int got = source.read(scratch_.data(), wanted);
        for (int k = 0; k < got; ++k) {
            // With `fadeLeft` 3 the numerators run 3, 2, 1. mixFade() passes what remains, so the
            // ramp continues across periods.
            const float gain =
                fadeLeft < 0 ? 1.0f : float(fadeLeft - done - k) / float(FadeFrames + 1);
            out[2 * (done + k)] += scratch_[size_t(2 * k)] * gain;
            out[2 * (done + k) + 1] += scratch_[size_t(2 * k + 1)] * gain;
        }
        done += got;
        if (got < wanted)
            break;
    }
    return done;
}

void Mixer::mixFade(Fade& fade, float* out, int frames) {
    const int wanted = std::min(frames, fade.remaining);
    const int got = addFrom(*fade.source, out, wanted, fade.remaining);
    // A short read ends the fade early: with 100 left and a period of 64, a full read leaves 36,
    // but 50 frames leave 0.
    fade.remaining = got < wanted ? 0 : fade.remaining - got;
}

void Mixer::capture(const float* out, int frames) {
    if (!capturing_)
        return;
    const size_t room = captured_.capacity() - captured_.size();
    // Counted in samples, not frames; once the room is used up, the rest is dropped and the mix
    // goes on.
    const size_t count = std::min(room, size_t(frames) * Channels);
    captured_.insert(captured_.end(), out, out + count);
}

void Mixer::captureSilence(int64_t frames) {
    if (!capturing_)
        return;
    const size_t room = captured_.capacity() - captured_.size();
    // Skipped silence is recorded as zeros, so that positions in the recording keep step with
    // mixedFrames_ until it is full.
    captured_.resize(captured_.size() + std::min(room, size_t(frames) * Channels), 0.0f);
}
