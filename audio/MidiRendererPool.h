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
// soundfont costs tens of milliseconds on many threads, which the program's start cannot spare.
// preload() loads the first in the background, so that the first chime does not wait for it;
// without it the first song loads it. More are made only when songs overlap, up to
// `maxSynthesizers` (each holds about 9 MB), after which a song waits for one to come back. Safe
// to use from any thread.
class MidiRendererPool {
public:
    MidiRendererPool(const QString& soundFontPath, int maxSynthesizers);
    ~MidiRendererPool();
    MidiRendererPool(const MidiRendererPool&) = delete;
    MidiRendererPool& operator=(const MidiRendererPool&) = delete;

    // Starts loading the first synthesizer in the background, at a lower priority, once; later
    // calls, and a song that asks before it, start nothing more.
    void preload();

    // The file's song on a free synthesizer, which comes back to the pool when the reader is
    // destroyed (before the pool is). Null when the file is no song, the soundfont did not load,
    // or `cancelled` was set while it waited for a synthesizer.
    std::unique_ptr<SoundReader> openSong(const QString& path, int64_t maxFrames,
                                          const std::atomic<bool>& cancelled);

private:
    enum class Priority { Normal, Background };
    void startFirstLoading(Priority priority);
    std::unique_ptr<MidiRenderer> take(const std::atomic<bool>& cancelled);
    std::unique_ptr<MidiRenderer> make();
    void giveBack(std::unique_ptr<MidiRenderer> renderer);

    const QString soundFontPath_;
    const int maxSynthesizers_;
    std::mutex mutex_;
    std::condition_variable givenBack_;
    int made_ = 0;
    std::once_flag firstLoadingStarts_;
    std::future<std::unique_ptr<MidiRenderer>> firstLoading_;
    std::vector<std::unique_ptr<MidiRenderer>> idle_;
    bool soundFontFailed_ = false;
};
