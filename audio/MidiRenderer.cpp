#include "MidiRenderer.h"

#include "FluidLibrary.h"
#include "RegularFile.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int BlockFrames = 64; // FluidSynth's own block: the player advances once per block
constexpr qint64 MaxMidiFileBytes = 16 * 1024 * 1024;
// FluidSynth's default gain (0.2) leaves General MIDI chimes far quieter than sampled ones.
constexpr double SynthGain = 1.0;
// Cuts at the last tick fade out over this many frames, so that notes still sounding do not click.
constexpr int EndFadeFrames = 220;
// Clearing the synthesizer renders its reverb tail away; it dies out well within this.
constexpr int MaxFlushBlocks = 10 * SoundBuffer::SampleRate / BlockFrames;
constexpr float SilenceLevel = 1e-6f;

uint32_t littleEndian32(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype k) { return uint32_t(uint8_t(bytes[at + k])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// FluidSynth refuses MIDI wrapped in RIFF (RMID), which other players accept: take out the
// "data" chunk that holds the Standard MIDI File.
QByteArray unwrapRiffMidi(const QByteArray& file) {
    if (!file.startsWith("RIFF") || file.mid(8, 4) != "RMID")
        return file;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const qsizetype size = qsizetype(littleEndian32(file, at + 4));
        if (file.mid(at, 4) == "data")
            return file.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

// FluidSynth hands a soundfont its own loader refuses to libinstpatch, which reports through
// GLib on stderr. Only a file whose RIFF layout is that of a whole SoundFont 2 goes to FluidSynth:
// "sfbk" with its three lists, none reaching past the end of the file.
bool isWholeSoundFont(const QString& path) {
    QFile file;
    if (!RegularFile::open(path, file).isOpen())
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "sfbk")
        return false;
    const qint64 end = 8 + qint64(littleEndian32(head, 4));
    if (end > file.size())
        return false;
    QList<QByteArray> lists;
    for (qint64 at = 12; at + 12 <= end;) {
        file.seek(at);
        const QByteArray chunk = file.read(12);
        const qint64 size = qint64(littleEndian32(chunk, 4));
        if (chunk.size() < 12 || at + 8 + size > end)
            return false;
        if (chunk.startsWith("LIST"))
            lists.append(chunk.mid(8, 4));
        at += 8 + size + (size & 1);
    }
    return lists.contains("INFO") && lists.contains("sdta") && lists.contains("pdta");
}

bool isSilent(const float* block, int samples) {
    return std::all_of(block, block + samples, [](float s) { return std::fabs(s) < SilenceLevel; });
}

// Owns a player for one song.
class SongPlayer {
public:
    SongPlayer(const FluidLibrary& fluid, fluid_synth_t* synth)
        : fluid_(fluid), player_(fluid.new_fluid_player(synth)) {}
    ~SongPlayer() {
        if (player_) {
            fluid_.fluid_player_stop(player_);
            fluid_.delete_fluid_player(player_);
        }
    }
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;

    bool start(const QByteArray& song) {
        return player_ &&
               fluid_.fluid_player_add_mem(player_, song.constData(), size_t(song.size())) ==
                   FLUID_OK &&
               fluid_.fluid_player_play(player_) == FLUID_OK;
    }
    bool isLoaded() const { return fluid_.fluid_player_get_total_ticks(player_) > 0; }
    bool hasEnded() const {
        if (fluid_.fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING)
            return true;
        return isLoaded() && fluid_.fluid_player_get_current_tick(player_) >=
                                 fluid_.fluid_player_get_total_ticks(player_);
    }

private:
    const FluidLibrary& fluid_;
    fluid_player_t* player_;
};

void fadeOutEnd(std::vector<float>& samples) {
    const int64_t frames = int64_t(samples.size()) / SoundBuffer::Channels;
    const int64_t fadeFrames = std::min<int64_t>(EndFadeFrames, frames);
    for (int64_t k = 0; k < fadeFrames; ++k) {
        const float gain = float(fadeFrames - k) / float(fadeFrames + 1);
        const size_t at = size_t(frames - fadeFrames + k) * SoundBuffer::Channels;
        samples[at] *= gain;
        samples[at + 1] *= gain;
    }
}

// One song rendered a block at a time as it is read. The last EndFadeFrames frames are held back
// until the song is known to end there, so that its end can fade out.
class MidiSong : public SoundReader {
public:
    MidiSong(const FluidLibrary& fluid, fluid_synth_t* synth, int64_t maxFrames)
        : fluid_(fluid), synth_(synth), player_(fluid, synth), maxFrames_(maxFrames) {}

    bool start(const QByteArray& song) { return player_.start(song); }

    int64_t read(float* out, int64_t maxFrames) override {
        while (!ended_ && pendingFrames() < maxFrames + EndFadeFrames)
            renderBlock();
        const int64_t ready = ended_ ? pendingFrames() : pendingFrames() - EndFadeFrames;
        const int64_t count = std::clamp<int64_t>(ready, 0, maxFrames);
        const auto end = pending_.begin() + count * SoundBuffer::Channels;
        std::copy(pending_.begin(), end, out);
        pending_.erase(pending_.begin(), end);
        return count;
    }

private:
    int64_t pendingFrames() const { return int64_t(pending_.size()) / SoundBuffer::Channels; }

    void renderBlock() {
        if (player_.hasEnded() || rendered_ >= maxFrames_) {
            finish();
            return;
        }
        // The player reads the file while the first block renders; that block comes before the
        // song's first tick.
        const bool songStarted = player_.isLoaded();
        float block[BlockFrames * SoundBuffer::Channels];
        fluid_.fluid_synth_write_float(synth_, BlockFrames, block, 0, 2, block, 1, 2);
        if (!songStarted)
            return;
        pending_.insert(pending_.end(), block, block + BlockFrames * SoundBuffer::Channels);
        rendered_ += BlockFrames;
    }

    void finish() {
        ended_ = true;
        if (!player_.isLoaded())
            pending_.clear();
        fadeOutEnd(pending_);
    }

    const FluidLibrary& fluid_;
    fluid_synth_t* synth_;
    SongPlayer player_;
    const int64_t maxFrames_;
    int64_t rendered_ = 0;
    std::vector<float> pending_;
    bool ended_ = false;
};

} // namespace

MidiRenderer::MidiRenderer(const QString& soundFontPath) {
    if (!isWholeSoundFont(soundFontPath) || !(fluid_ = FluidLibrary::get()))
        return;
    settings_ = fluid_->new_fluid_settings();
    if (!settings_)
        return;
    fluid_->fluid_settings_setnum(settings_, "synth.sample-rate", SoundBuffer::SampleRate);
    fluid_->fluid_settings_setnum(settings_, "synth.gain", SynthGain);
    // The player follows the samples rendered, not the wall clock: songs render faster than
    // real time.
    fluid_->fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = fluid_->new_fluid_synth(settings_);
    fluid_->keepLoaderOnThisThread();
    if (synth_ && fluid_->fluid_synth_sfload(synth_, QFile::encodeName(soundFontPath).constData(),
                                             1) == FLUID_FAILED) {
        fluid_->delete_fluid_synth(synth_);
        synth_ = nullptr;
    }
}

MidiRenderer::~MidiRenderer() {
    if (synth_)
        fluid_->delete_fluid_synth(synth_);
    if (settings_)
        fluid_->delete_fluid_settings(settings_);
}

std::unique_ptr<SoundReader> MidiRenderer::openFile(const QString& path, int64_t maxFrames) {
    if (!isReady())
        return nullptr;
    const std::optional<QByteArray> song = RegularFile::readAll(path, MaxMidiFileBytes).bytes;
    return song ? open(*song, maxFrames) : nullptr;
}

std::unique_ptr<SoundReader> MidiRenderer::open(const QByteArray& midiFile, int64_t maxFrames) {
    const QByteArray song = unwrapRiffMidi(midiFile);
    if (!isReady() || !song.startsWith("MThd"))
        return nullptr;
    clearSynth();
    auto reader = std::make_unique<MidiSong>(*fluid_, synth_, maxFrames);
    if (!reader->start(song))
        return nullptr;
    return reader;
}

std::shared_ptr<const SoundBuffer> MidiRenderer::renderFile(const QString& path,
                                                            int64_t maxFrames) {
    return readWhole(openFile(path, maxFrames).get());
}

// One synthesizer serves every song: the previous song's notes and reverb tail must be gone
// before the next one starts.
void MidiRenderer::clearSynth() {
    fluid_->fluid_synth_all_sounds_off(synth_, -1);
    fluid_->fluid_synth_system_reset(synth_);
    float block[BlockFrames * SoundBuffer::Channels];
    for (int k = 0; k < MaxFlushBlocks; ++k) {
        fluid_->fluid_synth_write_float(synth_, BlockFrames, block, 0, 2, block, 1, 2);
        if (isSilent(block, BlockFrames * SoundBuffer::Channels))
            break;
    }
}
