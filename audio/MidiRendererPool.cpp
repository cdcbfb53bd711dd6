#include "MidiRendererPool.h"

#include "FreedMemory.h"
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
    if (loading_.valid())
        loading_.wait();
}

// FluidSynth's loader keeps a processor busy for a while: in the background it leaves the
// windows theirs.
void MidiRendererPool::preload() {
    std::lock_guard lock(mutex_);
    if (made_ > 0 || soundFontFailed_)
        return;
    ++made_;
    loading_ = std::async(std::launch::async, [path = soundFontPath_] {
        yieldToTheWindows();
        return std::make_unique<MidiRenderer>(path);
    });
}

int MidiRendererPool::synthesizers() const {
    std::lock_guard lock(mutex_);
    return made_;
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
    std::unique_lock lock(mutex_);
    for (;;) {
        if (soundFontFailed_)
            return nullptr;
        std::unique_ptr<MidiRenderer> renderer;
        if (!idle_.empty()) {
            renderer = std::move(idle_.back());
            idle_.pop_back();
        } else if (loading_.valid()) {
            renderer = takeLoading(lock);
        } else if (made_ < maxSynthesizers_) {
            ++made_;
            renderer = make(lock);
        } else if (cancelled.load()) {
            return nullptr;
        } else {
            givenBack_.wait_for(lock, std::chrono::milliseconds(10));
            continue;
        }
        if (renderer)
            ++lent_;
        return renderer;
    }
}

// The preloaded synthesizer, waited for without the lock: the user-interface thread may ask the
// pool meanwhile.
std::unique_ptr<MidiRenderer> MidiRendererPool::takeLoading(std::unique_lock<std::mutex>& lock) {
    std::future<std::unique_ptr<MidiRenderer>> loading = std::move(loading_);
    lock.unlock();
    std::unique_ptr<MidiRenderer> renderer = loading.get();
    lock.lock();
    return keptIfReady(std::move(renderer));
}

// Counted as made before the lock is let go, so that songs asking meanwhile make no more than
// the pool allows.
std::unique_ptr<MidiRenderer> MidiRendererPool::make(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    auto renderer = std::make_unique<MidiRenderer>(soundFontPath_);
    lock.lock();
    return keptIfReady(std::move(renderer));
}

// A synthesizer whose soundfont did not load is no synthesizer: no song will load it either.
std::unique_ptr<MidiRenderer>
MidiRendererPool::keptIfReady(std::unique_ptr<MidiRenderer> renderer) {
    if (renderer->isReady())
        return renderer;
    soundFontFailed_ = true;
    --made_;
    return nullptr;
}

void MidiRendererPool::giveBack(std::unique_ptr<MidiRenderer> renderer) {
    std::vector<std::unique_ptr<MidiRenderer>> freed;
    {
        std::lock_guard lock(mutex_);
        --lent_;
        idle_.push_back(std::move(renderer));
        if (lent_ == 0 && !loading_.valid()) {
            made_ -= int(idle_.size());
            freed = std::move(idle_);
            idle_.clear();
        }
    }
    givenBack_.notify_one();
    if (freed.empty())
        return;
    freed.clear();
    // Their samples and voices are many small blocks in the arena of the thread that loaded them.
    FreedMemory::giveBack();
}
