#include "MidiRendererPool.h"

#include "MidiRenderer.h"

#include <functional>

namespace {

// A song and the synthesizer it borrowed: the song goes first, then the synthesizer goes back.
class PooledSong : public SoundReader {
public:
    PooledSong(std::unique_ptr<MidiRenderer> renderer,
               std::function<void(std::unique_ptr<MidiRenderer>)> giveBack)
        : renderer_(std::move(renderer)), giveBack_(std::move(giveBack)) {}
    ~PooledSong() override {
        song_.reset();
        giveBack_(std::move(renderer_));
    }
    PooledSong(const PooledSong&) = delete;
    PooledSong& operator=(const PooledSong&) = delete;

    bool open(const QString& path, int64_t maxFrames) {
        song_ = renderer_->openFile(path, maxFrames);
        return song_ != nullptr;
    }
    int64_t read(float* out, int64_t maxFrames) override { return song_->read(out, maxFrames); }

private:
    std::unique_ptr<MidiRenderer> renderer_;
    std::function<void(std::unique_ptr<MidiRenderer>)> giveBack_;
    std::unique_ptr<SoundReader> song_;
};

} // namespace

MidiRendererPool::MidiRendererPool(const QString& soundFontPath) : soundFontPath_(soundFontPath) {
    firstLoading_ = std::async(std::launch::async, [path = soundFontPath_] {
        return std::make_unique<MidiRenderer>(path);
    });
}

MidiRendererPool::~MidiRendererPool() {
    if (firstLoading_.valid())
        firstLoading_.wait();
}

std::unique_ptr<SoundReader> MidiRendererPool::openSong(const QString& path, int64_t maxFrames) {
    std::unique_ptr<MidiRenderer> renderer = take();
    if (!renderer)
        return nullptr;
    auto song = std::make_unique<PooledSong>(
        std::move(renderer), [this](std::unique_ptr<MidiRenderer> r) { giveBack(std::move(r)); });
    if (!song->open(path, maxFrames))
        return nullptr;
    return song;
}

// Loading a soundfont takes tens of milliseconds; callers are decoding threads, never the
// user-interface thread.
std::unique_ptr<MidiRenderer> MidiRendererPool::take() {
    {
        std::lock_guard lock(mutex_);
        if (firstLoading_.valid()) {
            std::unique_ptr<MidiRenderer> first = firstLoading_.get();
            soundFontFailed_ = !first->isReady();
            if (!soundFontFailed_)
                return first;
        }
        if (soundFontFailed_)
            return nullptr;
        if (!idle_.empty()) {
            std::unique_ptr<MidiRenderer> renderer = std::move(idle_.back());
            idle_.pop_back();
            return renderer;
        }
    }
    auto renderer = std::make_unique<MidiRenderer>(soundFontPath_);
    return renderer->isReady() ? std::move(renderer) : nullptr;
}

void MidiRendererPool::giveBack(std::unique_ptr<MidiRenderer> renderer) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(renderer));
}
