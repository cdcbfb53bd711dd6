#include "Mixer.h"

#include <algorithm>

// Every control call declares its garbage before taking the lock: sounds let go of are freed
// after the lock is released, never while the output waits for it.

void Mixer::setEndLatency(int frames) {
    std::lock_guard lock(mutex_);
    endLatency_ = std::max(0, frames);
}

void Mixer::enableCapture(int64_t capacityFrames) {
    std::lock_guard lock(mutex_);
    captured_.clear();
    captured_.reserve(size_t(capacityFrames) * SoundBuffer::Channels);
    capturing_ = true;
}

void Mixer::load(int voice, std::shared_ptr<const SoundBuffer> sound) {
    if (!isValid(voice))
        return;
    Garbage garbage;
    {
        std::lock_guard lock(mutex_);
        collectFinishedFades(garbage);
        Voice& target = voices_[voice];
        cutOff(target, garbage);
        garbage.push_back(std::move(target.sound));
        target.sound = shutDown_ ? nullptr : std::move(sound);
    }
    changed_.notify_all();
}

uint64_t Mixer::start(int voice, int64_t deviceFrameNow) {
    if (!isValid(voice))
        return 0;
    Garbage garbage;
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        collectFinishedFades(garbage);
        Voice& target = voices_[voice];
        cutOff(target, garbage);
        ticket = target.plays;
        if (!shutDown_ && target.sound) {
            target.position = 0;
            target.delay =
                deviceFrameNow < 0 ? 0 : std::max<int64_t>(0, deviceFrameNow - mixedFrames_);
            target.playing = true;
            ticket = ++target.plays;
        }
    }
    changed_.notify_all();
    return ticket;
}

void Mixer::stop(int voice) {
    if (!isValid(voice))
        return;
    Garbage garbage;
    {
        std::lock_guard lock(mutex_);
        collectFinishedFades(garbage);
        cutOff(voices_[voice], garbage);
    }
    changed_.notify_all();
}

void Mixer::unload(int voice) {
    load(voice, nullptr);
}

bool Mixer::isLoaded(int voice) const {
    std::lock_guard lock(mutex_);
    return isValid(voice) && voices_[voice].sound != nullptr;
}

bool Mixer::isPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    return isValid(voice) && voices_[voice].playing;
}

int64_t Mixer::loadedFrames(int voice) const {
    std::lock_guard lock(mutex_);
    if (!isValid(voice) || !voices_[voice].sound)
        return 0;
    return voices_[voice].sound->frames();
}

void Mixer::waitUntilEnded(int voice, uint64_t ticket) {
    if (!isValid(voice))
        return;
    std::unique_lock lock(mutex_);
    const Voice& target = voices_[voice];
    changed_.wait(lock, [&] { return shutDown_ || !target.playing || target.plays != ticket; });
}

void Mixer::shutdown() {
    Garbage garbage;
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
        collectFinishedFades(garbage);
        for (Voice& voice : voices_) {
            cutOff(voice, garbage);
            garbage.push_back(std::move(voice.sound));
        }
    }
    changed_.notify_all();
}

bool Mixer::isShutDown() const {
    std::lock_guard lock(mutex_);
    return shutDown_;
}

void Mixer::waitForFades(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return !fadesActive(); });
}

int64_t Mixer::framesUntilNextEvent() const {
    std::lock_guard lock(mutex_);
    int64_t next = -1;
    const auto consider = [&next](int64_t frames) {
        next = next < 0 ? frames : std::min(next, frames);
    };
    for (const Voice& voice : voices_)
        if (voice.playing)
            consider(voice.delay + voice.sound->frames() + endLatency_ - voice.position);
    for (const Fade& fade : fades_)
        if (fade.remaining > 0)
            consider(fade.remaining);
    return next;
}

std::vector<float> Mixer::capturedSamples() const {
    std::lock_guard lock(mutex_);
    return captured_;
}

int64_t Mixer::capturedFrames() const {
    std::lock_guard lock(mutex_);
    return int64_t(captured_.size()) / SoundBuffer::Channels;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * SoundBuffer::Channels, 0.0f);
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
            changed |= fade.remaining == 0;
        }
        std::transform(out, out + size_t(frames) * SoundBuffer::Channels, out,
                       [](float s) { return std::clamp(s, -1.0f, 1.0f); });
        capture(out, frames);
        mixedFrames_ += frames;
    }
    if (changed)
        changed_.notify_all();
}

// A sound not heard yet (still waiting for its first frame) needs no fade.
void Mixer::cutOff(Voice& voice, Garbage& garbage) {
    const bool audible =
        voice.playing && voice.delay == 0 && voice.position < voice.sound->frames();
    voice.playing = false;
    if (!audible)
        return;
    Fade& fade = freeFade(garbage);
    fade.sound = voice.sound;
    fade.position = voice.position;
    fade.remaining = FadeFrames;
}

// With every fade busy (cut-offs in quick succession), the one nearest its end gives way.
Mixer::Fade& Mixer::freeFade(Garbage& garbage) {
    Fade* chosen = &fades_[0];
    for (Fade& fade : fades_)
        if (fade.remaining < chosen->remaining)
            chosen = &fade;
    garbage.push_back(std::move(chosen->sound));
    chosen->remaining = 0;
    return *chosen;
}

void Mixer::collectFinishedFades(Garbage& garbage) {
    for (Fade& fade : fades_)
        if (fade.remaining == 0 && fade.sound)
            garbage.push_back(std::move(fade.sound));
}

bool Mixer::fadesActive() const {
    return std::any_of(fades_.begin(), fades_.end(), [](const Fade& f) { return f.remaining > 0; });
}

// Returns true when the voice has ended.
bool Mixer::mixVoice(Voice& voice, float* out, int frames) const {
    const int waiting = int(std::min<int64_t>(voice.delay, frames));
    voice.delay -= waiting;
    const int64_t soundFrames = voice.sound->frames();
    const int64_t endFrame = soundFrames + endLatency_;
    const int count = int(std::min<int64_t>(frames - waiting, endFrame - voice.position));
    const int audible = int(std::clamp<int64_t>(soundFrames - voice.position, 0, count));
    const float* from = voice.sound->samples.data() + voice.position * SoundBuffer::Channels;
    float* to = out + size_t(waiting) * SoundBuffer::Channels;
    for (int k = 0; k < audible * SoundBuffer::Channels; ++k)
        to[k] += from[k];
    voice.position += count;
    if (voice.position < endFrame)
        return false;
    voice.playing = false;
    return true;
}

void Mixer::mixFade(Fade& fade, float* out, int frames) const {
    const int64_t left = fade.sound->frames() - fade.position;
    const int count = int(std::min<int64_t>({frames, fade.remaining, left}));
    const float* from = fade.sound->samples.data() + fade.position * SoundBuffer::Channels;
    for (int k = 0; k < count; ++k) {
        const float gain = float(fade.remaining - k) / float(FadeFrames + 1);
        out[2 * k] += from[2 * k] * gain;
        out[2 * k + 1] += from[2 * k + 1] * gain;
    }
    fade.position += count;
    fade.remaining = count == left ? 0 : fade.remaining - count;
}

void Mixer::capture(const float* out, int frames) {
    if (!capturing_)
        return;
    const size_t room = captured_.capacity() - captured_.size();
    const size_t count = std::min(room, size_t(frames) * SoundBuffer::Channels);
    captured_.insert(captured_.end(), out, out + count);
}
