// From "送り" to the first frames of speech on the speech voice, with the real Open JTalk:
// BM_SpeakLatencyReady speaks an entry that was synthesised ahead, BM_SpeakLatencyCold a text
// never seen, against BM_OneSynthesis, one plain run of Open JTalk over the same text. The voice
// holds its first frames when the time stops; the null clock mixes them at its next period (10 ms).
// Compare the two in one run. BM_CutLongEntry cuts one 5-million-character sentence into Open
// JTalk's lines, BM_SpeakLongEntry times the call that speaks such an entry (its first 3000
// characters queued, the first lines started). BM_LoadPlaceNames reads Debian's place lists, as the
// first start does once, and BM_LoadPlaceNamesFromCopy takes them from their compact copy, as
// every later start does; BM_ApplyReadings gives one announcement its readings with them.
// Not a CTest test.
#include "OpenJTalkEngine.h"
#include "SoundEngine.h"
#include "SpeechText.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

SoundEngineOptions nullClock() {
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.soundFontPath.clear();
    return options;
}

const QString Sentence = QStringLiteral("次は、市役所前です。お降りの方は、お知らせください。");

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Speaks `text` and times the call until the speech voice has frames to play.
bool timeSpeech(benchmark::State& state, SoundEngine& sound, OpenJTalkEngine& engine,
                const QString& text) {
    const auto start = Clock::now();
    engine.speak(text);
    if (!waitFor([&] { return sound.lengthFrames(QStringLiteral("speech")) > 0; }))
        return false;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    engine.stop();
    return true;
}

// Ready: each text is synthesised ahead, untimed; cold: each text is new when spoken.
void speakLatency(benchmark::State& state, bool ready) {
    SoundEngine sound(nullClock());
    OpenJTalkEngine engine(sound);
    if (!engine.available())
        return state.SkipWithError("Open JTalk is not installed");
    // Read beside the start, long before the first text (BM_LoadPlaceNames times it).
    PlaceNameList::installed();
    int n = 0;
    for (auto _ : state) {
        const QString text = Sentence + QStringLiteral("、その%1").arg(++n);
        if (ready) {
            state.PauseTiming();
            engine.prepare({text});
            waitFor([&] { return engine.isReady(text); });
            state.ResumeTiming();
        }
        if (!timeSpeech(state, sound, engine, text))
            return state.SkipWithError("no speech");
    }
}

void BM_SpeakLatencyReady(benchmark::State& state) {
    speakLatency(state, true);
}

void BM_SpeakLatencyCold(benchmark::State& state) {
    speakLatency(state, false);
}

// The reference for the cold path: one open_jtalk run over the whole text, to its WAV.
void BM_OneSynthesis(benchmark::State& state) {
    const OpenJTalkOptions options;
    SoundEngine sound(nullClock());
    const OpenJTalkEngine engine(sound);
    if (!engine.available())
        return state.SkipWithError("Open JTalk is not installed");
    const QString voice = engine.voices().first();
    int n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QProcess process;
        process.start(options.program,
                      {QStringLiteral("-x"), options.dictionary, QStringLiteral("-m"), voice,
                       QStringLiteral("-ow"), QStringLiteral("/dev/null")});
        process.write((Sentence + QStringLiteral("、その%1\n").arg(++n)).toUtf8());
        process.closeWriteChannel();
        process.waitForFinished();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// An entry read from a damaged or hostile announcement list: one sentence, no pause.
const QString LongEntry = QStringLiteral("あ").repeated(5000000);

void BM_CutLongEntry(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SpeechText::parts(LongEntry));
}

void BM_SpeakLongEntry(benchmark::State& state) {
    SoundEngine sound(nullClock());
    OpenJTalkEngine engine(sound);
    if (!engine.available())
        return state.SkipWithError("Open JTalk is not installed");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString entry = QString::number(++n) + LongEntry; // never made ready before
        state.ResumeTiming();
        engine.speak(entry);
        state.PauseTiming();
        engine.stop();
        state.ResumeTiming();
    }
}

void BM_LoadPlaceNames(benchmark::State& state) {
    for (auto _ : state) {
        if (PlaceNameList::fromFiles(PlaceNameList::installedFiles()).isEmpty())
            return state.SkipWithError("skkdic-extra is not installed");
    }
}

void BM_LoadPlaceNamesFromCopy(benchmark::State& state) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("place-names.cache"));
    if (PlaceNameList::fromFiles(PlaceNameList::installedFiles(), copy).isEmpty())
        return state.SkipWithError("skkdic-extra is not installed");
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaceNameList::fromFiles(PlaceNameList::installedFiles(), copy));
}

void BM_ApplyReadings(benchmark::State& state) {
    const PlaceNameList& places = PlaceNameList::installed();
    const QString text = Sentence + QStringLiteral("三輪北、日暮里駅前を経由して御徒町行きです。");
    for (auto _ : state)
        benchmark::DoNotOptimize(SpeechText::applyReadings(text, {}, places));
}

} // namespace

BENCHMARK(BM_LoadPlaceNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaceNamesFromCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyReadings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutLongEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakLongEntry)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OneSynthesis)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SpeakLatencyReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SpeakLatencyCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
