// The sound engine on the null clock, with sounds made here: a 1 s sine as WAV, as MP3 (lame)
// and a 1 s MIDI note, and a one-hour 48 kHz stereo WAV of silence (a sparse file: it takes no
// disk, and decodes like any other) and a MIDI note held for an hour.
#include "SoundEngine.h"
#include "TestSounds.h"
#include "mdlSndAPI.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace TestSounds;

struct SoundFiles {
    QString wave;
    QString mp3;
    QString midi;
    QString hour;                 // 48 kHz stereo, 16-bit
    QString hourMidi;             // one note held for an hour
    std::array<QString, 4> long_; // ten seconds each, one for every slot
};

SoundEngineOptions nullClock() {
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    return options;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Lets the soundfont finish loading in the background before anything is measured.
void settle(SoundEngine& engine) {
    engine.preloadSongs();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

int64_t residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The chime's time per play, for the ratio of the hour-long files' (the chime runs first).
double chimePlaySeconds = 0.0;

// An unwaited play, timed call by call. The chime plays from memory after its first play; an
// hour-long file is never kept and is decoded afresh, on a thread of its own, at every play. Then
// the last play goes on for a second: what the engine holds then, and how far the process grew.
void BM_PlayNonBlocking(benchmark::State& state, const QString& file, bool isChime) {
    const int64_t residentBefore = residentBytes();
    SoundEngine engine(nullClock());
    mdlSndAPI api(engine);
    settle(engine);
    double total = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        api.PlaySoundFile(file, QStringLiteral("S1"), 0, 0);
        total += seconds(Clock::now() - start);
    }
    const double perPlay = total / double(state.iterations());
    if (isChime)
        chimePlaySeconds = perPlay;
    else if (chimePlaySeconds > 0)
        state.counters["vs_chime"] = perPlay / chimePlaySeconds;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    state.counters["held_MB"] = double(engine.bytesHeld()) / 1e6;
    state.counters["rss_growth_MB"] = double(residentBytes() - residentBefore) / 1e6;
    state.counters["playing"] = engine.isPlaying(mdlSndAPI::slotAlias(QStringLiteral("S1")));
}

// An unwaited play of a kept chime after the output has rested (nothing played for a while):
// the call wakes the output and returns; the sound starts at the frame the call was made at.
void BM_PlayAfterRest(benchmark::State& state, const QString& file) {
    SoundEngine engine(nullClock());
    mdlSndAPI api(engine);
    const QString voice = mdlSndAPI::slotAlias(QStringLiteral("S1"));
    api.PlaySoundFile(file, QStringLiteral("S1"), 1, 0); // kept from now on
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Clock::time_point start = Clock::now();
        api.PlaySoundFile(file, QStringLiteral("S1"), 0, 0);
        state.SetIterationTime(seconds(Clock::now() - start));
        engine.close(voice);
    }
}

// One waited play, from the call to its return, as a waited PlaySoundFile does. The first
// iteration decodes while it plays; the others play the kept sound.
void BM_WaitedPlay(benchmark::State& state, const QString& file, SoundType type) {
    SoundEngine engine(nullClock());
    settle(engine);
    const QString voice = mdlSndAPI::slotAlias(QStringLiteral("S2"));
    double played = 0.0, length = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        engine.playAndWait(voice, file, type);
        const Clock::time_point end = Clock::now();
        if (!engine.isOpen(voice)) {
            state.SkipWithError("the sound did not play");
            return;
        }
        state.SetIterationTime(seconds(end - start));
        played += seconds(end - start);
        length = double(engine.lengthFrames(voice)) / Rate;
    }
    const double n = double(state.iterations());
    state.counters["waited_ratio"] = played / n / 1.000;
    state.counters["sound_s"] = length;
}

// A fresh engine's first song, from the call to its first frames decoded: straight away, when the
// song itself loads the soundfont, once the preload has finished (as the program's first chime
// after the board has been painted), or from the copy an earlier engine kept on disk.
enum class FirstSongFrom { Cold, Preloaded, Copy };

void BM_FirstSong(benchmark::State& state, const QString& file, FirstSongFrom from) {
    const QString voice = mdlSndAPI::slotAlias(QStringLiteral("S1"));
    QTemporaryDir copies;
    SoundEngineOptions options = nullClock();
    if (from == FirstSongFrom::Copy) {
        options.songCopiesFolder = copies.path();
        SoundEngine(options).playAndWait(voice, file, SoundType::Midi);
    }
    for (auto _ : state) {
        SoundEngine engine(options);
        if (from == FirstSongFrom::Preloaded)
            settle(engine);
        const Clock::time_point start = Clock::now();
        engine.play(voice, file, SoundType::Midi);
        while (engine.lengthFrames(voice) == 0 && engine.decodesRunning() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const Clock::time_point end = Clock::now();
        if (engine.lengthFrames(voice) == 0) {
            state.SkipWithError("the song did not play");
            return;
        }
        state.SetIterationTime(seconds(end - start));
    }
}

// Process CPU over three seconds of wall time while the mixer runs, per cent of one core.
void measureMixerCpu(benchmark::State& state) {
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const Clock::time_point wallStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double wall = seconds(Clock::now() - wallStart);
        state.counters["cpu_percent"] = (processCpuSeconds() - cpuStart) / wall * 100.0;
    }
}

void BM_MixerCpuFourSlots(benchmark::State& state, const SoundFiles& files) {
    SoundEngine engine(nullClock());
    mdlSndAPI api(engine);
    for (int slot = 0; slot < 4; ++slot)
        api.PlaySoundFile(files.long_[size_t(slot)], QStringLiteral("S%1").arg(slot + 1), 0, 0);
    settle(engine);
    measureMixerCpu(state);
}

void BM_MixerCpuIdle(benchmark::State& state) {
    SoundEngine engine(nullClock());
    settle(engine);
    measureMixerCpu(state);
}

// Silence: the header, then a hole as long as the data.
bool makeHourOfSilence(const QString& path) {
    constexpr int HourRate = 48000;
    constexpr int64_t Frames = int64_t(3600) * HourRate;
    const QByteArray header = waveFile({}, 2, HourRate, WaveFormat::Pcm16, Frames);
    QFile file(path);
    return writeFile(path, header) && file.resize(header.size() + Frames * 4);
}

bool makeSounds(const QTemporaryDir& dir, SoundFiles& files) {
    files.wave = dir.filePath("one second.wav");
    files.hour = dir.filePath("one hour.wav");
    files.hourMidi = dir.filePath("one hour.mid");
    files.mp3 = dir.filePath("one second.mp3");
    files.midi = dir.filePath("one second.mid");
    bool ok = writeFile(files.wave,
                        waveFile(sine(1000.0, 1.0, Rate, 1, 0.4f), 1, Rate, WaveFormat::Pcm16)) &&
              encodeMp3(files.wave, files.mp3) &&
              writeFile(files.midi, midiNoteFile(73, 84, MidiTicksPerSecond)) &&
              makeHourOfSilence(files.hour) &&
              writeFile(files.hourMidi, midiNoteFile(73, 84, 3600 * MidiTicksPerSecond));
    for (int slot = 0; slot < 4; ++slot) {
        files.long_[size_t(slot)] = dir.filePath(QStringLiteral("long%1.wav").arg(slot));
        ok = ok && writeFile(files.long_[size_t(slot)],
                             waveFile(sine(300.0 + 200.0 * slot, 10.0, Rate, 2, 0.2f), 2, Rate,
                                      WaveFormat::Pcm16));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SoundFiles files;
    if (!dir.isValid() || !makeSounds(dir, files))
        return 1;

    benchmark::RegisterBenchmark("BM_PlayNonBlocking/chime_1s", BM_PlayNonBlocking, files.wave,
                                 true)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_PlayNonBlocking/wav_1h", BM_PlayNonBlocking, files.hour, false)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_PlayNonBlocking/midi_1h", BM_PlayNonBlocking, files.hourMidi,
                                 false)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_PlayAfterRest/chime_1s", BM_PlayAfterRest, files.wave)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(20)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    const std::pair<const char*, std::pair<QString, SoundType>> waited[] = {
        {"BM_WaitedPlay/WAV", {files.wave, SoundType::Wave}},
        {"BM_WaitedPlay/MP3", {files.mp3, SoundType::Mpeg}},
        {"BM_WaitedPlay/MIDI", {files.midi, SoundType::Midi}},
    };
    for (const auto& [name, sound] : waited)
        benchmark::RegisterBenchmark(name, BM_WaitedPlay, sound.first, sound.second)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    const std::pair<const char*, FirstSongFrom> firstSongs[] = {
        {"BM_FirstSong/cold", FirstSongFrom::Cold},
        {"BM_FirstSong/preloaded", FirstSongFrom::Preloaded},
        {"BM_FirstSong/from_copy", FirstSongFrom::Copy},
    };
    for (const auto& [name, from] : firstSongs)
        benchmark::RegisterBenchmark(name, BM_FirstSong, files.midi, from)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_MixerCpuFourSlots", BM_MixerCpuFourSlots, files)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_MixerCpuIdle", BM_MixerCpuIdle)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
