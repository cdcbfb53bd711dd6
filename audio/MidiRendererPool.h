#pragma once

#include "SoundReader.h"

#include <QString>

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

class MidiRenderer;

// Synthesizers for songs that play at the same time: a synthesizer renders one song at a time,
// and a streamed song holds its synthesizer while it plays. The first loads in the background
// from construction, so the first chime does not wait for the soundfont; more are made only when
// songs overlap. Safe to use from any thread.
class MidiRendererPool {
public:
    explicit MidiRendererPool(const QString& soundFontPath);
    ~MidiRendererPool();
    MidiRendererPool(const MidiRendererPool&) = delete;
    MidiRendererPool& operator=(const MidiRendererPool&) = delete;

    // The file's song on a free synthesizer, which comes back to the pool when the reader is
    // destroyed (before the pool is). Null when the file is no song or the soundfont did not load.
    std::unique_ptr<SoundReader> openSong(const QString& path, int64_t maxFrames);

private:
    std::unique_ptr<MidiRenderer> take();
    void giveBack(std::unique_ptr<MidiRenderer> renderer);

    const QString soundFontPath_;
    std::mutex mutex_;
    std::future<std::unique_ptr<MidiRenderer>> firstLoading_;
    std::vector<std::unique_ptr<MidiRenderer>> idle_;
    bool soundFontFailed_ = false;
};
