#include "StreamDecoder.h"

#include "FreedMemory.h"

#include <vector>

namespace {

constexpr int64_t ChunkFrames = 4096;
constexpr int Channels = SoundBuffer::Channels;

// What is decoded so far: the pages reserved beyond it are not touched yet.
int64_t bytesOf(const SoundBuffer& sound) {
    return int64_t(sound.samples.size() * sizeof(float));
}

} // namespace

StreamDecoder::StreamDecoder(std::shared_ptr<SoundStream> stream, Opener open, int64_t keepFrames,
                             Keeper keep, AfterEnd afterEnd)
    : stream_(std::move(stream)), open_(std::move(open)), keepFrames_(keepFrames),
      keep_(std::move(keep)), afterEnd_(std::move(afterEnd)), thread_([this] { run(); }) {}

StreamDecoder::~StreamDecoder() {
    cancel();
    thread_.join();
}

void StreamDecoder::cancel() {
    cancelled_.store(true);
    stream_->wakeWriter();
}

void StreamDecoder::run() {
    // Plays cut off in quick succession need not each open their file. The reader goes before
    // the stream is finished: a song's synthesizer is free again by then.
    if (std::unique_ptr<SoundReader> reader = cancelled_.load() ? nullptr : open_(cancelled_))
        decode(*reader);
    stream_->finish();
    if (afterEnd_)
        afterEnd_();
    // What the decoder and its library allocated on this thread goes with it.
    FreedMemory::giveBack();
    done_.store(true);
}

void StreamDecoder::decode(SoundReader& reader) {
    const int64_t hint = reader.lengthHint();
    if (hint < 0 || hint <= keepFrames_) {
        // Reserved up front, so that growing never copies it: one frame past the limit tells
        // that the sound is too long to keep.
        auto whole = std::make_shared<SoundBuffer>();
        whole->samples.reserve(size_t(hint < 0 ? keepFrames_ + 1 : hint) * Channels);
        int64_t sent = 0;
        const bool ended = decodeWhole(reader, *whole, sent);
        if (ended && whole->frames() > 0) {
            keep_(*whole);
        }
        const bool fed = stream_->writeAll(whole->samples.data() + sent * Channels,
                                           whole->frames() - sent, cancelled_);
        whole.reset();
        stagedBytes_.store(0);
        if (ended || !fed)
            return;
    }
    streamRest(reader);
}

// Decodes at full speed into `whole`; `sent` counts its frames the stream has taken. True when
// the sound ended there; false when it grew past keepFrames or the decode was cancelled.
bool StreamDecoder::decodeWhole(SoundReader& reader, SoundBuffer& whole, int64_t& sent) {
    while (!cancelled_.load()) {
        const int64_t frames = whole.frames();
        const int64_t wanted = std::min(ChunkFrames, keepFrames_ + 1 - frames);
        whole.samples.resize(size_t(frames + wanted) * Channels);
        const int64_t got = reader.read(whole.samples.data() + frames * Channels, wanted);
        whole.samples.resize(size_t(frames + got) * Channels);
        stagedBytes_.store(bytesOf(whole));
        sent += stream_->write(whole.samples.data() + sent * Channels, whole.frames() - sent);
        if (got == 0)
            return true;
        if (whole.frames() > keepFrames_)
            return false;
    }
    return false;
}

void StreamDecoder::streamRest(SoundReader& reader) {
    std::vector<float> chunk(size_t(ChunkFrames) * Channels);
    while (!cancelled_.load()) {
        const int64_t got = reader.read(chunk.data(), ChunkFrames);
        if (got == 0 || !stream_->writeAll(chunk.data(), got, cancelled_))
            return;
    }
}
