#pragma once

#include "SoundBuffer.h"
#include "SoundReader.h"
#include "SoundStream.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// Decodes one sound file into a stream, on a thread of its own, so that the play that asked for
// it returns at once. A sound short enough to keep (at most `keepFrames`) is decoded whole at full
// speed, the stream taking what it has room for on the way, and handed to `keep` as soon as it is
// complete; a longer one is decoded only as fast as the stream is played, so it holds no more
// than the stream's ring. The file is opened on the thread too. cancel() makes it stop within a
// chunk of decoding; the destructor cancels and joins.
class StreamDecoder {
public:
    // Opens the file on the decoding thread; it may give up when the flag (the cancel) is set.
    using Opener = std::function<std::unique_ptr<SoundReader>(const std::atomic<bool>&)>;
    using Keeper = std::function<void(const SoundBuffer&)>;
    // Runs on the thread once the stream has all its frames (or was cut off): work that must
    // not delay the play.
    using AfterEnd = std::function<void()>;

    StreamDecoder(std::shared_ptr<SoundStream> stream, Opener open, int64_t keepFrames,
                  Keeper keep, AfterEnd afterEnd = {});
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    void cancel();
    // True once the thread has finished (joining it then does not block).
    bool isDone() const { return done_.load(); }
    // Memory this decode holds: the stream's ring (until both sides are done with it) and the
    // sound being decoded whole.
    int64_t bytesHeld() const { return stream_->bytesHeld() + stagedBytes_.load(); }

private:
    void run();
    void decode(SoundReader& reader);
    bool decodeWhole(SoundReader& reader, SoundBuffer& whole, int64_t& sent);
    void streamRest(SoundReader& reader);

    const std::shared_ptr<SoundStream> stream_;
    const Opener open_;
    const int64_t keepFrames_;
    const Keeper keep_;
    const AfterEnd afterEnd_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};
    std::atomic<int64_t> stagedBytes_{0};
    std::thread thread_; // last: it starts once everything else is set
};
