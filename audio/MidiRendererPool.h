#pragma once

#include "SoundReader.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

class MidiRenderer;

// Synthesizers for songs that play at the same time: a synthesizer renders one song at a time,
// and a streamed song holds its synthesizer while it plays. Nothing loads at construction: the
// first song loads the first synthesizer (tens of milliseconds), or preload() does in the
// background. More are made only when songs overlap, up to `maxSynthesizers` (each holds about
// 9 MB), after which a song waits for one to come back. Once every song has given its
// synthesizer back they are all freed, and their memory given back to the system: a short song
// is kept rendered by the sound engine, so a synthesizer is needed again only for another song.
// Safe to use from any thread.
class MidiRendererPool {
public:
    MidiRendererPool(const QString& soundFontPath, int maxSynthesizers);
    ~MidiRendererPool();
    MidiRendererPool(const MidiRendererPool&) = delete;
    MidiRendererPool& operator=(const MidiRendererPool&) = delete;

    // Starts loading a synthesizer in the background, at a lower priority, unless one is there
    // or loading already.
    void preload();

    // Synthesizers made and not freed yet, those loading and lent to songs included.
    int synthesizers() const;

    // The file's song on a free synthesizer, which comes back to the pool when the reader is
    // destroyed (before the pool is). Null when the file is no song, the soundfont did not load,
    // or `cancelled` was set while it waited for a synthesizer.
    std::unique_ptr<SoundReader> openSong(const QString& path, int64_t maxFrames,
                                          const std::atomic<bool>& cancelled);

private:
    std::unique_ptr<MidiRenderer> take(const std::atomic<bool>& cancelled);
    std::unique_ptr<MidiRenderer> takeLoading(std::unique_lock<std::mutex>& lock);
    std::unique_ptr<MidiRenderer> make(std::unique_lock<std::mutex>& lock);
    std::unique_ptr<MidiRenderer> keptIfReady(std::unique_ptr<MidiRenderer> renderer);
    void giveBack(std::unique_ptr<MidiRenderer> renderer);

    const QString soundFontPath_;
    const int maxSynthesizers_;
    mutable std::mutex mutex_;
    std::condition_variable givenBack_;
    int made_ = 0; // idle, lent and loading
    int lent_ = 0;
    std::future<std::unique_ptr<MidiRenderer>> loading_; // preload()'s, until a song takes it
    std::vector<std::unique_ptr<MidiRenderer>> idle_;
    bool soundFontFailed_ = false;
};
