#include "MidiRendererPool.h"

#include "MidiRenderer.h"

#include <chrono>
#include <functional>

#ifdef __linux__
#include <sys/resource.h>
#endif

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

// Lowers this thread's priority, and that of the threads it starts (the loader's helpers
// inherit it). On Linux the priority is a thread's own.
void yieldToTheWindows() {
#ifdef __linux__
    constexpr int LoaderNiceness = 10;
    setpriority(PRIO_PROCESS, 0, LoaderNiceness);
#endif
}

} // namespace

MidiRendererPool::MidiRendererPool(const QString& soundFontPath, int maxSynthesizers)
    : soundFontPath_(soundFontPath), maxSynthesizers_(maxSynthesizers) {}

MidiRendererPool::~MidiRendererPool() {
    if (firstLoading_.valid())
        firstLoading_.wait();
}

void MidiRendererPool::preload() {
    startFirstLoading(Priority::Background);
}

// Without the pool's lock: a song that waits for the first synthesizer holds that lock, and the
// user-interface thread must not wait with it. FluidSynth's loader keeps every processor busy for
// a while: in the background it leaves the windows theirs; for a song that waits, it hurries.
void MidiRendererPool::startFirstLoading(Priority priority) {
    std::call_once(firstLoadingStarts_, [this, priority] {
        firstLoading_ = std::async(std::launch::async, [path = soundFontPath_, priority] {
            if (priority == Priority::Background)
                yieldToTheWindows();
            return std::make_unique<MidiRenderer>(path);
        });
    });
}

std::unique_ptr<SoundReader> MidiRendererPool::openSong(const QString& path, int64_t maxFrames,
                                                        const std::atomic<bool>& cancelled) {
    std::unique_ptr<MidiRenderer> renderer = take(cancelled);
    if (!renderer)
        return nullptr;
    auto song = std::make_unique<PooledSong>(
        std::move(renderer), [this](std::unique_ptr<MidiRenderer> r) { giveBack(std::move(r)); });
    if (!song->open(path, maxFrames))
        return nullptr;
    return song;
}

// Loading a soundfont takes tens of milliseconds; callers are decoding threads, never the
// user-interface thread. A waiting caller looks at its cancel flag every few milliseconds.
std::unique_ptr<MidiRenderer> MidiRendererPool::take(const std::atomic<bool>& cancelled) {
    startFirstLoading(Priority::Normal);
    std::unique_lock lock(mutex_);
    if (firstLoading_.valid()) {
        std::unique_ptr<MidiRenderer> first = firstLoading_.get();
        soundFontFailed_ = !first->isReady();
        made_ = soundFontFailed_ ? 0 : 1;
        if (!soundFontFailed_)
            return first;
    }
    while (!soundFontFailed_ && idle_.empty() && made_ >= maxSynthesizers_) {
        if (cancelled.load())
            return nullptr;
        givenBack_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (soundFontFailed_)
        return nullptr;
    if (!idle_.empty()) {
        std::unique_ptr<MidiRenderer> renderer = std::move(idle_.back());
        idle_.pop_back();
        return renderer;
    }
    ++made_;
    lock.unlock();
    return make();
}

std::unique_ptr<MidiRenderer> MidiRendererPool::make() {
    auto renderer = std::make_unique<MidiRenderer>(soundFontPath_);
    if (renderer->isReady())
        return renderer;
    std::lock_guard lock(mutex_);
    --made_;
    return nullptr;
}

void MidiRendererPool::giveBack(std::unique_ptr<MidiRenderer> renderer) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(renderer));
    }
    givenBack_.notify_one();
}
