// The sound engine on the null clock, with sounds made here: a 1 s sine as WAV, as MP3 (lame)
// and a 1 s MIDI note.
#include "SoundEngine.h"
#include "TestSounds.h"
#include "mdlSndAPI.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace TestSounds;

struct SoundFiles {
    QString wave;
    QString mp3;
    QString midi;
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
void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void BM_PlayNonBlocking(benchmark::State& state, const SoundFiles& files) {
    SoundEngine engine(nullClock());
    mdlSndAPI api(engine);
    settle();
    for (auto _ : state)
        api.PlaySoundFile(files.wave, QStringLiteral("S1"), 0, 0);
}

// One waited play: open (decode) first, then the play that blocks until the end, as a waited
// PlaySoundFile does. The iteration's time is the blocked play.
void BM_WaitedPlay(benchmark::State& state, const QString& file, SoundType type) {
    SoundEngine engine(nullClock());
    settle();
    const QString voice = mdlSndAPI::slotAlias(QStringLiteral("S2"));
    double played = 0.0, opened = 0.0, length = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!engine.open(voice, file, type)) {
            state.SkipWithError("the sound did not open");
            return;
        }
        const Clock::time_point open = Clock::now();
        engine.playAndWait(voice);
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(seconds(end - open));
        played += seconds(end - open);
        opened += seconds(open - start);
        length = double(engine.lengthFrames(voice)) / Rate;
    }
    const double n = double(state.iterations());
    state.counters["waited_ratio"] = played / n / 1.000;
    state.counters["open_ms"] = opened / n * 1000.0;
    state.counters["sound_s"] = length;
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
    settle();
    measureMixerCpu(state);
}

void BM_MixerCpuIdle(benchmark::State& state) {
    SoundEngine engine(nullClock());
    settle();
    measureMixerCpu(state);
}

bool makeSounds(const QTemporaryDir& dir, SoundFiles& files) {
    files.wave = dir.filePath("one second.wav");
    files.mp3 = dir.filePath("one second.mp3");
    files.midi = dir.filePath("one second.mid");
    bool ok = writeFile(files.wave,
                        waveFile(sine(1000.0, 1.0, Rate, 1, 0.4f), 1, Rate, WaveFormat::Pcm16)) &&
              encodeMp3(files.wave, files.mp3) &&
              writeFile(files.midi, midiNoteFile(73, 84, MidiTicksPerSecond));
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

    benchmark::RegisterBenchmark("BM_PlayNonBlocking", BM_PlayNonBlocking, files)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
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
