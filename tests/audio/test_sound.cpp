// The panel's sound slots on the null clock, checked on the mixed stream captured to memory:
// what is heard, when it is cut off, what overlaps; and on an output that mixes only when told,
// like a device that stopped: how far a decode runs ahead, what a waited play does then. Sounds
// are made by the tests.
#include "AudioOutput.h"
#include "KeptSound.h"
#include "MidiRenderer.h"
#include "Mixer.h"
#include "NullClockOutput.h"
#include "SdlOutput.h"
#include "SoundDecoder.h"
#include "SoundEngine.h"
#include "SoundStream.h"
#include "SpecialPaths.h"
#include "TestSounds.h"
#include "mdlSndAPI.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>

using namespace TestSounds;

namespace {

enum class Content { Wave, Mpeg, Midi };

constexpr double OldTone = 440.0; // what plays on a slot before the call under test
constexpr double NewTone = 1000.0;
constexpr int FluteProgram = 73;
constexpr int MidiNote = 84; // C6
constexpr double MidiTone = 1046.5;
constexpr int LowMidiNote = 79; // G5
constexpr double LowMidiTone = 784.0;
constexpr double ToneLevel = 0.4;
constexpr double NewSeconds = 0.4;

constexpr int Window = 441; // 10 ms
constexpr int Hop = 64;
constexpr double Present = 0.05;
constexpr double Absent = 0.01;
constexpr double Silence = 1e-6;
constexpr int PeriodMs = 5;
constexpr int64_t PeriodFrames = PeriodMs * Rate / 1000;
constexpr int64_t FadeFrames = Mixer::FadeFrames;
// Small bounds for the tests of kept sounds and long ones: a sound of more than about 0.57 s is
// not kept (200 000 bytes of float stereo while it decodes; 100 000 bytes as 16-bit stereo), and
// two of 0.5 s fill the room (mono, 16-bit: 44 100 bytes each).
constexpr int64_t LargestKeptBytes = 200'000;
constexpr int64_t KeptRoomBytes = 100'000;
constexpr int StalledMarginMs = 300;

constexpr int64_t frames(double seconds) {
    return int64_t(seconds * Rate);
}

double toneOf(Content content) {
    return content == Content::Midi ? MidiTone : NewTone;
}

// Guards against a hang only: the null clock mixes in real time, decodes run on their own
// threads, this waits for them.
bool waitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer guard(30000);
    while (!condition()) {
        if (guard.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool waitForMixed(const SoundEngine& engine, int64_t frameCount) {
    return waitFor([&] { return engine.capturedFrames() >= frameCount; });
}

// An output that mixes only when the test tells it to, like a device that stopped calling (or
// never started).
class StalledOutput : public AudioOutput {
public:
    explicit StalledOutput(Mixer& mixer) : mixer_(mixer) {}
    bool isNullClock() const override { return false; }
    int64_t deviceFrameNow() const override { return -1; }
    void pull(int frameCount) {
        std::vector<float> out(size_t(frameCount) * 2);
        mixer_.mix(out.data(), frameCount);
    }

private:
    Mixer& mixer_;
};

double strongest(const std::vector<float>& mix, int64_t from, int64_t to, double frequency) {
    double level = 0.0;
    for (int64_t at = from; at + Window <= to; at += Hop)
        level = std::max(level, toneAmplitude(mix, 2, at, Window, frequency));
    return level;
}

double weakest(const std::vector<float>& mix, int64_t from, int64_t to, double frequency) {
    double level = 1e9;
    for (int64_t at = from; at + Window <= to; at += Hop)
        level = std::min(level, toneAmplitude(mix, 2, at, Window, frequency));
    return level;
}

// What SDL's disk driver wrote (float stereo) holds the new tone from its onset to its end.
bool heardTheNewToneWhole(const QString& diskFile) {
    QFile written(diskFile);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    std::vector<float> stream(size_t(bytes.size()) / sizeof(float));
    std::memcpy(stream.data(), bytes.constData(), stream.size() * sizeof(float));
    const int64_t onset = findTone(stream, 2, 0, Window, Hop, NewTone, 0.3);
    return onset >= 0 &&
           weakest(stream, onset + Window, onset + frames(NewSeconds - 0.05), NewTone) > 0.3;
}

int64_t firstFrame(const std::vector<float>& mix, int64_t from, auto condition) {
    for (int64_t n = std::max<int64_t>(from, 0); n < int64_t(mix.size()) / 2; ++n)
        if (condition(mix[size_t(n) * 2]))
            return n;
    return -1;
}

QString alias(const char* slot) {
    return mdlSndAPI::slotAlias(QString::fromLatin1(slot));
}

// SIGINT and SIGTERM back to their defaults for the lifetime of the object (the test framework
// has its own handlers, and SDL takes over only default ones), restored afterwards.
class DefaultSignals {
public:
    DefaultSignals() {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(SIGINT, &byDefault, &savedInterrupt_);
        sigaction(SIGTERM, &byDefault, &savedTerminate_);
    }
    ~DefaultSignals() {
        sigaction(SIGINT, &savedInterrupt_, nullptr);
        sigaction(SIGTERM, &savedTerminate_, nullptr);
    }
    DefaultSignals(const DefaultSignals&) = delete;
    DefaultSignals& operator=(const DefaultSignals&) = delete;

    static bool stillDefault() {
        struct sigaction interrupt {};
        struct sigaction terminate {};
        sigaction(SIGINT, nullptr, &interrupt);
        sigaction(SIGTERM, nullptr, &terminate);
        return interrupt.sa_handler == SIG_DFL && terminate.sa_handler == SIG_DFL;
    }

private:
    struct sigaction savedInterrupt_ {};
    struct sigaction savedTerminate_ {};
};

} // namespace

Q_DECLARE_METATYPE(Content)

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slotAliasIsBaseNameAndSlot();
    void endings_data();
    void endings();
    void missingFileLeavesTheSlotPlaying_data();
    void missingFileLeavesTheSlotPlaying();
    void soundsOnDifferentSlotsMix();
    void replayStartsFromTheBeginning();
    void waitedPlayBlocksUntilTheEnd_data();
    void waitedPlayBlocksUntilTheEnd();
    void soundEndsWhereTheDecoderStops_data();
    void soundEndsWhereTheDecoderStops();
    void brokenFilesPlayNothing_data();
    void brokenFilesPlayNothing();
    void midiWithoutSoundFontPlaysNothing_data();
    void midiWithoutSoundFontPlaysNothing();
    void specialFilesDecodeToNothing_data();
    void specialFilesDecodeToNothing();
    void cutOffFadesOut_data();
    void cutOffFadesOut();
    void shutdownReleasesAWaiter();
    void longSoundIsDecodedAsItPlays_data();
    void longSoundIsDecodedAsItPlays();
    void cutOffDecodeEnds_data();
    void cutOffDecodeEnds();
    void aSoundOverHoldsNoRing_data();
    void aSoundOverHoldsNoRing();
    void streamedSoundPlaysWhole_data();
    void streamedSoundPlaysWhole();
    void songsOnTwoSlotsPlayTogether();
    void aSoundPlayedBeforeComesFromMemory();
    void aChangedFileIsDecodedAfresh_data();
    void aChangedFileIsDecodedAfresh();
    void keptSoundsStayWithinBounds_data();
    void keptSoundsStayWithinBounds();
    void waitedPlayEndsWhenTheOutputStops_data();
    void waitedPlayEndsWhenTheOutputStops();
    void autoOutputLeavesSignalsAlone_data();
    void autoOutputLeavesSignalsAlone();
    void sdlOutputPlaysTheMix_data();
    void sdlOutputPlaysTheMix();
    void keptSoundRoundTrip_data();
    void keptSoundRoundTrip();
    void playAfterRestStartsWhereAsked();
    void sdlOutputResumesAfterAPause();
    void songSynthesizersGoOnceTheSongsAreOver();
    void loadingSongsStartsNoThreads();

private:
    QString master(Content content) const;
    QString copyAs(Content content, const QString& relativeName) const;
    QString makeWave(const QString& name, const std::vector<float>& mono) const;
    void startOldTone(const char* slot);
    std::vector<float> mixUpTo(int64_t frameCount);
    // Sound is mixed in real time: a decoder held back by a busy machine longer than its
    // stream's lead leaves a gap that is the machine's, not the engine's. A check of what is
    // heard is tried again on a fresh engine, up to three times; a fault fails every time.
    bool inSomeAttempt(const std::function<bool()>& attempt);
    // Mixes on until `tone` shows after frame `from` (a decoder held back by a busy machine may
    // start late), for at most ten seconds of sound; the onset, or -1.
    int64_t mixUntilTone(int64_t from, double tone, std::vector<float>& mix);
    SoundEngineOptions testOptions() const;
    SoundEngineOptions stalledOptions();
    void restartEngine(const SoundEngineOptions& options);
    static void cutOffRows();
    void cutOff(const QString& how);

    QTemporaryDir sounds_;
    StalledOutput* stalled_ = nullptr;
    std::unique_ptr<QTemporaryDir> work_;
    std::unique_ptr<StderrCapture> stderr_;
    std::unique_ptr<SoundEngine> engine_;
    std::unique_ptr<mdlSndAPI> api_;
};

void TestSound::initTestCase() {
    QVERIFY(sounds_.isValid());
    const auto writeWave = [this](const char* name, const std::vector<float>& mono) {
        return writeFile(sounds_.filePath(QString::fromLatin1(name)),
                         waveFile(mono, 1, Rate, WaveFormat::Pcm16));
    };
    QVERIFY(writeWave("old.wav", sine(OldTone, 2.0, Rate, 1, ToneLevel)));
    QVERIFY(writeWave("new.wav", sine(NewTone, NewSeconds, Rate, 1, ToneLevel)));
    QVERIFY(encodeMp3(sounds_.filePath("new.wav"), sounds_.filePath("new.mp3")));
    QVERIFY(writeFile(sounds_.filePath("new.mid"),
                      midiNoteFile(FluteProgram, MidiNote, int(NewSeconds * MidiTicksPerSecond))));

    // An hour of 48 kHz stereo silence: the header, then a hole as long as the data (no disk).
    constexpr int64_t HourFrames = int64_t(3600) * 48000;
    const QByteArray hourHeader = waveFile({}, 2, 48000, WaveFormat::Pcm16, HourFrames);
    QFile hour(sounds_.filePath("hour.wav"));
    QVERIFY(writeFile(hour.fileName(), hourHeader));
    QVERIFY(hour.resize(hourHeader.size() + HourFrames * 4));
    QVERIFY(writeFile(sounds_.filePath("hour.mid"),
                      midiNoteFile(FluteProgram, MidiNote, 3600 * MidiTicksPerSecond)));
    QVERIFY(writeWave("streamed.wav", sine(NewTone, 2.5, Rate, 1, ToneLevel)));
    QVERIFY(encodeMp3(sounds_.filePath("streamed.wav"), sounds_.filePath("streamed.mp3")));
    QVERIFY(writeFile(sounds_.filePath("streamed.mid"),
                      midiNoteFile(FluteProgram, MidiNote, int(2.5 * MidiTicksPerSecond))));
    QVERIFY(writeWave("twenty seconds.wav", sine(NewTone, 20.0, Rate, 1, ToneLevel)));
    QVERIFY(
        encodeMp3(sounds_.filePath("twenty seconds.wav"), sounds_.filePath("twenty seconds.mp3")));
}

void TestSound::init() {
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
    stderr_ = std::make_unique<StderrCapture>();
    restartEngine(testOptions());
}

SoundEngineOptions TestSound::testOptions() const {
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.captureToMemory = true;
    options.nullClockPeriodMs = PeriodMs;
    return options;
}

// Small bounds, and an output that mixes only when the test pulls.
SoundEngineOptions TestSound::stalledOptions() {
    SoundEngineOptions options = testOptions();
    options.largestKeptSoundBytes = LargestKeptBytes;
    options.keptSoundsBytes = KeptRoomBytes;
    options.waitMarginMs = StalledMarginMs;
    options.makeOutput = [this](Mixer& mixer) {
        auto output = std::make_unique<StalledOutput>(mixer);
        stalled_ = output.get();
        return output;
    };
    return options;
}

void TestSound::restartEngine(const SoundEngineOptions& options) {
    api_.reset();
    engine_.reset();
    engine_ = std::make_unique<SoundEngine>(options);
    api_ = std::make_unique<mdlSndAPI>(*engine_);
}

// Nothing may reach stderr from the libraries, whatever the test played.
void TestSound::cleanup() {
    api_.reset();
    engine_.reset();
    QCOMPARE(stderr_->finish(), QByteArray());
    stderr_.reset();
}

QString TestSound::master(Content content) const {
    switch (content) {
    case Content::Wave:
        return sounds_.filePath("new.wav");
    case Content::Mpeg:
        return sounds_.filePath("new.mp3");
    case Content::Midi:
        return sounds_.filePath("new.mid");
    }
    return {};
}

QString TestSound::copyAs(Content content, const QString& relativeName) const {
    const QString path = work_->filePath(relativeName);
    QFile source(master(content));
    if (!source.open(QIODevice::ReadOnly) || !writeFile(path, source.readAll()))
        return {};
    return path;
}

QString TestSound::makeWave(const QString& name, const std::vector<float>& mono) const {
    const QString path = work_->filePath(name);
    return writeFile(path, waveFile(mono, 1, Rate, WaveFormat::Pcm16)) ? path : QString();
}

// The 440 Hz tone on a slot, heard for a moment before the call under test.
void TestSound::startOldTone(const char* slot) {
    const int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(sounds_.filePath("old.wav"), QString::fromLatin1(slot), 0, 0);
    QVERIFY(engine_->isPlaying(alias(slot)));
    // Heard, not only asked for: on a busy machine its decoder may start late.
    for (int64_t upTo = before + frames(0.05); upTo <= before + frames(10.0); upTo += frames(0.05)) {
        const std::vector<float> mix = mixUpTo(upTo);
        QVERIFY(!mix.empty());
        if (findTone(mix, 2, before, Window, Hop, OldTone, Present) >= 0)
            return;
    }
    QFAIL("the old tone was never heard");
}

bool TestSound::inSomeAttempt(const std::function<bool()>& attempt) {
    for (int tried = 0; tried < 3; ++tried) {
        if (tried > 0)
            restartEngine(testOptions());
        if (attempt())
            return true;
    }
    return false;
}

std::vector<float> TestSound::mixUpTo(int64_t frameCount) {
    if (!waitForMixed(*engine_, frameCount))
        return {};
    return engine_->capturedSamples();
}

int64_t TestSound::mixUntilTone(int64_t from, double tone, std::vector<float>& mix) {
    const int64_t deadline = from + frames(10.0);
    for (int64_t upTo = from + frames(0.5); upTo <= deadline; upTo += frames(0.25)) {
        mix = mixUpTo(upTo);
        const int64_t onset = findTone(mix, 2, from, Window, Hop, tone, Present);
        if (onset >= 0)
            return onset;
    }
    return -1;
}

void TestSound::slotAliasIsBaseNameAndSlot() {
    QCOMPARE(mdlSndAPI::slotAlias(QStringLiteral("S3")), QStringLiteral("test_soundS3"));
}

void TestSound::endings_data() {
    QTest::addColumn<Content>("content");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("plays");
    QTest::newRow(".wav") << Content::Wave << "chime.wav" << true;
    QTest::newRow(".Wav") << Content::Wave << "chime.Wav" << true;
    QTest::newRow(".WAV") << Content::Wave << "chime.WAV" << true;
    QTest::newRow(".mp3") << Content::Mpeg << "chime.mp3" << true;
    QTest::newRow(".MP3") << Content::Mpeg << "chime.MP3" << true;
    QTest::newRow(".mid") << Content::Midi << "chime.mid" << true;
    QTest::newRow(".Mid") << Content::Midi << "chime.Mid" << true;
    QTest::newRow("path with spaces") << Content::Wave << "my sounds/the chime.wav" << true;
    QTest::newRow("Japanese wav") << Content::Wave << "音声/チャイム.wav" << true;
    QTest::newRow("Japanese mp3") << Content::Mpeg << "音声 ファイル/案内.mp3" << true;
    QTest::newRow("Japanese mid") << Content::Midi << "音声/曲.mid" << true;
    QTest::newRow(".wave") << Content::Wave << "chime.wave" << false;
    QTest::newRow(".midi") << Content::Midi << "chime.midi" << false;
    QTest::newRow(".ogg") << Content::Wave << "chime.ogg" << false;
    QTest::newRow("no ending") << Content::Wave << "chime" << false;
}

// A known ending plays the new sound and cuts off the old one; any other ending cuts it off and
// plays nothing.
void TestSound::endings() {
    QFETCH(Content, content);
    QFETCH(QString, fileName);
    QFETCH(bool, plays);
    const QString path = copyAs(content, fileName);
    QVERIFY(!path.isEmpty());
    startOldTone("S1");

    const int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
    const int64_t after = engine_->capturedFrames();

    QCOMPARE(engine_->isOpen(alias("S1")), plays);
    if (plays) {
        std::vector<float> mix;
        const int64_t onset = mixUntilTone(before, toneOf(content), mix);
        QVERIFY(onset >= 0);
        const int64_t oldGone = onset + Window + FadeFrames;
        const int64_t end = oldGone + PeriodFrames + frames(0.3);
        mix = mixUpTo(end);
        QVERIFY2(strongest(mix, oldGone, end, OldTone) < Absent, "the old sound goes on");
        QVERIFY(strongest(mix, oldGone, end, toneOf(content)) >= Present);
    } else {
        const int64_t end = after + FadeFrames + PeriodFrames + frames(0.3);
        const std::vector<float> mix = mixUpTo(end);
        QVERIFY(!mix.empty());
        QVERIFY(rms(mix, 2, after + FadeFrames, end) < Silence);
    }
}

void TestSound::missingFileLeavesTheSlotPlaying_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("empty name") << QString();
    QTest::newRow("no such file") << QStringLiteral("nothere.wav");
    QTest::newRow("NUL inside the name") << QStringLiteral("chime.wav") + QChar::Null;
    QTest::newRow("folder named .wav") << QStringLiteral("folder.wav");
}

void TestSound::missingFileLeavesTheSlotPlaying() {
    QFETCH(QString, fileName);
    QVERIFY(!copyAs(Content::Wave, "chime.wav").isEmpty());
    QVERIFY(QDir(work_->path()).mkdir("folder.wav"));
    const QString path = fileName.isEmpty() ? QString() : work_->filePath(fileName);
    startOldTone("S1");

    api_->PlaySoundFile(path, QStringLiteral("S1"), 1, 0);
    const int64_t after = engine_->capturedFrames();
    const std::vector<float> mix = mixUpTo(after + frames(0.2));

    QVERIFY(engine_->isPlaying(alias("S1")));
    QVERIFY(weakest(mix, after, after + frames(0.2), OldTone) > 0.3);
}

void TestSound::soundsOnDifferentSlotsMix() {
    startOldTone("S1");
    const int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(copyAs(Content::Wave, "chime.wav"), QStringLiteral("S2"), 0, 0);
    std::vector<float> mix;
    const int64_t onset = mixUntilTone(before, NewTone, mix);
    QVERIFY(onset >= 0);
    mix = mixUpTo(onset + frames(NewSeconds + 0.12));
    const int64_t from = onset + Window;
    const int64_t to = onset + frames(NewSeconds - 0.05);
    QVERIFY(weakest(mix, from, to, NewTone) > 0.3);
    QVERIFY(weakest(mix, from, to, OldTone) > 0.3);
    // The old tone goes on after the other slot's sound has ended.
    QVERIFY(weakest(mix, onset + frames(NewSeconds + 0.02), onset + frames(NewSeconds + 0.12),
                    OldTone) > 0.3);
}

void TestSound::replayStartsFromTheBeginning() {
    const QString path = makeWave("two tones.wav", joined(sine(NewTone, 0.2, Rate, 1, ToneLevel),
                                                          sine(600.0, 1.0, Rate, 1, ToneLevel)));
    api_->PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
    QVERIFY(waitForMixed(*engine_, engine_->capturedFrames() + frames(0.5)));

    const int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
    const std::vector<float> mix = mixUpTo(before + PeriodFrames + frames(0.2));

    QVERIFY(findTone(mix, 2, before, Window, Hop, NewTone, 0.3) >= 0);
}

void TestSound::waitedPlayBlocksUntilTheEnd_data() {
    QTest::addColumn<Content>("content");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("lengthTolerance");
    QTest::addColumn<bool>("preloadSongs"); // asked for twice before the play
    QTest::newRow("wav") << Content::Wave << 0.5 << 0 << 0 << false;
    QTest::newRow("mp3") << Content::Mpeg << 0.5 << 0 << 1 << false;
    // FluidSynth's player moves on once per 64-frame block.
    QTest::newRow("mid") << Content::Midi << 0.5 << 0 << 64 << false;
    QTest::newRow("mid, synthesizer preloaded") << Content::Midi << 0.5 << 0 << 64 << true;
    QTest::newRow("wav, then a pause") << Content::Wave << 0.3 << 250 << 0 << false;
}

void TestSound::waitedPlayBlocksUntilTheEnd() {
    QFETCH(Content, content);
    QFETCH(double, seconds);
    QFETCH(int, pauseMs);
    QFETCH(int, lengthTolerance);
    QFETCH(bool, preloadSongs);
    const QString wave = makeWave("waited.wav", sine(NewTone, seconds, Rate, 1, ToneLevel));
    QString path = wave;
    if (content == Content::Mpeg) {
        path = work_->filePath("waited.mp3");
        QVERIFY(encodeMp3(wave, path));
    } else if (content == Content::Midi) {
        path = work_->filePath("waited.mid");
        QVERIFY(writeFile(path,
                          midiNoteFile(FluteProgram, MidiNote, int(seconds * MidiTicksPerSecond))));
    }

    if (preloadSongs) {
        engine_->preloadSongs();
        engine_->preloadSongs();
    }
    const int64_t before = engine_->capturedFrames();
    QElapsedTimer clock;
    clock.start();
    api_->PlaySoundFile(path, QStringLiteral("S2"), 1, int16_t(pauseMs));
    const qint64 elapsedNs = clock.nsecsElapsed();

    const int64_t length = engine_->lengthFrames(alias("S2"));
    QVERIFY2(std::abs(length - frames(seconds)) <= lengthTolerance,
             qPrintable(QString::number(length)));
    QVERIFY(!engine_->isPlaying(alias("S2")));
    QVERIFY(engine_->isOpen(alias("S2"))); // the slot stays open after its sound
    QVERIFY(engine_->capturedFrames() >= before + length);
    QVERIFY(elapsedNs >= (length - 1) * 1'000'000'000LL / Rate + pauseMs * 1'000'000LL);
}

void TestSound::soundEndsWhereTheDecoderStops_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Content>("content");
    QTest::addColumn<int>("expectedFrames");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<double>("frequency"); // 0: not checked

    const auto stereo = sine(OldTone, 0.5, Rate, 2, 0.5f);
    QTest::newRow("16-bit stereo 44.1 kHz")
        << waveFile(stereo, 2, Rate, WaveFormat::Pcm16) << Content::Wave << 22050 << 0 << OldTone;
    QTest::newRow("8-bit mono 22.05 kHz")
        << waveFile(sine(OldTone, 0.5, 22050, 1, 0.5f), 1, 22050, WaveFormat::Pcm8) << Content::Wave
        << 22050 << 2 << OldTone;
    QTest::newRow("24-bit stereo 48 kHz")
        << waveFile(sine(OldTone, 0.5, 48000, 2, 0.5f), 2, 48000, WaveFormat::Pcm24)
        << Content::Wave << 22050 << 2 << OldTone;
    QTest::newRow("float mono 8 kHz")
        << waveFile(sine(OldTone, 0.5, 8000, 1, 0.5f), 1, 8000, WaveFormat::Float32)
        << Content::Wave << 22050 << 2 << OldTone;
    QTest::newRow("32-bit mono 48 kHz")
        << waveFile(sine(OldTone, 0.5, 48000, 1, 0.5f), 1, 48000, WaveFormat::Pcm32)
        << Content::Wave << 22050 << 2 << OldTone;
    QTest::newRow("double, 3 channels 44.1 kHz")
        << waveFile(sine(OldTone, 0.5, Rate, 3, 0.5f), 3, Rate, WaveFormat::Float64)
        << Content::Wave << 22050 << 0 << OldTone;
    QTest::newRow("header claims 1 s, data holds 0.3 s")
        << waveFile(sine(OldTone, 0.3, Rate, 1, 0.5f), 1, Rate, WaveFormat::Pcm16, Rate)
        << Content::Wave << 13230 << 0 << OldTone;

    QFile mp3(sounds_.filePath("new.mp3"));
    QVERIFY(mp3.open(QIODevice::ReadOnly));
    const QByteArray mp3Bytes = mp3.readAll();
    QTest::newRow("mp3") << mp3Bytes << Content::Mpeg << int(frames(NewSeconds)) << 1 << NewTone;
    // The LAME header still claims the whole length.
    QTest::newRow("mp3 cut in half") << mp3Bytes.left(mp3Bytes.size() / 2) << Content::Mpeg
                                     << int(frames(NewSeconds / 2)) << int(frames(0.05)) << NewTone;

    // The note is held to the last tick: the song ends there, not when the release has died out
    // or FluidSynth's player stops.
    const QByteArray song = midiNoteFile(FluteProgram, MidiNote, MidiTicksPerSecond / 2);
    QTest::newRow("mid") << song << Content::Midi << 22050 << 64 << 0.0;
    QTest::newRow("mid wrapped in RIFF")
        << riffWrapped(song) << Content::Midi << 22050 << 64 << 0.0;
}

void TestSound::soundEndsWhereTheDecoderStops() {
    QFETCH(QByteArray, bytes);
    QFETCH(Content, content);
    QFETCH(int, expectedFrames);
    QFETCH(int, tolerance);
    QFETCH(double, frequency);
    const QString path = work_->filePath("sound");
    QVERIFY(writeFile(path, bytes));

    std::shared_ptr<const SoundBuffer> sound;
    if (content == Content::Wave)
        sound = SoundDecoder::decodeWave(path, 60);
    else if (content == Content::Mpeg)
        sound = SoundDecoder::decodeMpeg(path, 60);
    else
        sound = MidiRenderer(SoundEngineOptions().soundFontPath).renderFile(path, frames(60));

    QVERIFY(sound);
    QVERIFY2(std::abs(sound->frames() - expectedFrames) <= tolerance,
             qPrintable(QString::number(sound->frames())));
    if (frequency > 0)
        QVERIFY(std::abs(zeroCrossingFrequency(sound->samples, 2, Rate) - frequency) < 1.0);
}

void TestSound::brokenFilesPlayNothing_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QFile mp3(sounds_.filePath("new.mp3"));
    QVERIFY(mp3.open(QIODevice::ReadOnly));
    const QByteArray mp3Bytes = mp3.readAll();
    QByteArray unknownCodec =
        waveFile(sine(OldTone, 0.1, Rate, 1, 0.5f), 1, Rate, WaveFormat::Pcm16);
    unknownCodec[20] = char(0x34);
    unknownCodec[21] = char(0x12);

    QTest::newRow("noise named .wav") << "noise.wav" << noise(8192, 1);
    QTest::newRow("noise named .mp3") << "noise.mp3" << noise(8192, 2);
    QTest::newRow("noise named .mid") << "noise.mid" << noise(8192, 3);
    QTest::newRow("empty .wav") << "empty.wav" << QByteArray();
    QTest::newRow("empty .mp3") << "empty.mp3" << QByteArray();
    QTest::newRow("empty .mid") << "empty.mid" << QByteArray();
    QTest::newRow("wav without frames") << "silent.wav" << waveFile({}, 1, Rate, WaveFormat::Pcm16);
    QTest::newRow("wav with an unknown codec") << "codec.wav" << unknownCodec;
    QTest::newRow("mp3 named .wav") << "chime.wav" << mp3Bytes;
    QTest::newRow("mp3 cut inside its first frame") << "cut.mp3" << mp3Bytes.left(100);
    QTest::newRow("midi header only")
        << "header.mid" << QByteArray::fromHex("4D546864000000060000000101E0");
    QTest::newRow("midi track cut short")
        << "cut.mid" << midiNoteFile(FluteProgram, MidiNote, 480).left(26);
    QTest::newRow("RIFF holding no song") << "riff.mid" << riffWrapped(noise(64, 4));
    QTest::newRow("text named .mid") << "text.mid" << QByteArray("this is not a song\n");
}

// Nothing plays, the slot is left closed, and nothing is said (stderr is checked in cleanup).
void TestSound::brokenFilesPlayNothing() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const QString path = work_->filePath(fileName);
    QVERIFY(writeFile(path, bytes));
    startOldTone("S3");

    api_->PlaySoundFile(path, QStringLiteral("S3"), 1, 0);
    const int64_t after = engine_->capturedFrames();
    const std::vector<float> mix = mixUpTo(after + FadeFrames + frames(0.1));

    QVERIFY(!engine_->isOpen(alias("S3")));
    QVERIFY(rms(mix, 2, after + FadeFrames, frames(0.1)) < Silence);
}

void TestSound::midiWithoutSoundFontPlaysNothing_data() {
    QTest::addColumn<QByteArray>("soundFont"); // null: no file
    QFile real(SoundEngineOptions().soundFontPath);
    QVERIFY(real.open(QIODevice::ReadOnly));
    QByteArray riffHeaderOnly("RIFF");
    riffHeaderOnly.append(QByteArray::fromHex("04000100")).append("sfbk").append(noise(65536, 6));

    QTest::newRow("missing") << QByteArray();
    QTest::newRow("noise") << noise(65536, 5);
    QTest::newRow("RIFF header, then noise") << riffHeaderOnly;
    QTest::newRow("cut short") << real.read(300000);
}

// The real soundfont is cut or replaced: FluidSynth's fallback loader would report on stderr.
void TestSound::midiWithoutSoundFontPlaysNothing() {
    QFETCH(QByteArray, soundFont);
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.captureToMemory = true;
    options.soundFontPath = work_->filePath("TimGM6mb.sf2");
    if (!soundFont.isNull())
        QVERIFY(writeFile(options.soundFontPath, soundFont));
    SoundEngine engine(options);
    mdlSndAPI api(engine);

    api.PlaySoundFile(copyAs(Content::Midi, "chime.mid"), QStringLiteral("S1"), 1, 0);
    QVERIFY(!engine.isOpen(alias("S1")));
    // Other sounds still play.
    api.PlaySoundFile(copyAs(Content::Wave, "chime.wav"), QStringLiteral("S2"), 0, 0);
    QVERIFY(engine.isPlaying(alias("S2")));
}

void TestSound::specialFilesDecodeToNothing_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<SpecialPaths::Kind>("kind");
    for (const char* reader : {"wav", "mp3", "mid", "soundfont"}) {
        for (const SpecialPaths::Row& row : SpecialPaths::rows())
            QTest::addRow("%s, %s", reader, row.name) << QString::fromLatin1(reader) << row.kind;
    }
}

// A name that is not a regular file decodes to nothing at once, and says nothing (stderr is
// checked in cleanup): a pipe would block the decode thread, and the program's exit with it.
void TestSound::specialFilesDecodeToNothing() {
    QFETCH(QString, reader);
    QFETCH(SpecialPaths::Kind, kind);
    bool decoded = true;
    const auto decode = [&](const QString& path) {
        if (reader == u"wav")
            decoded = SoundDecoder::decodeWave(path, 60) != nullptr;
        else if (reader == u"mp3")
            decoded = SoundDecoder::decodeMpeg(path, 60) != nullptr;
        else if (reader == u"mid")
            decoded =
                MidiRenderer(SoundEngineOptions().soundFontPath).renderFile(path, frames(60)) !=
                nullptr;
        else
            decoded = MidiRenderer(path).isReady();
    };
    QVERIFY(SpecialPaths::readsAtOnce(kind, work_->filePath("sound." + reader), decode));
    QVERIFY(!decoded);
}

void TestSound::cutOffRows() {
    QTest::addColumn<QString>("how");
    QTest::newRow("by an ending that does not play") << "unplayable";
    QTest::newRow("by a silent sound on the slot") << "silence";
    QTest::newRow("at CloseAllSounds") << "close all";
}

// Cuts off what plays on "S1" in one of the ways of cutOffRows().
void TestSound::cutOff(const QString& how) {
    if (how == u"unplayable")
        api_->PlaySoundFile(copyAs(Content::Wave, "cut.wave"), QStringLiteral("S1"), 0, 0);
    else if (how == u"silence")
        api_->PlaySoundFile(makeWave("silence.wav", constant(0.0f, 0.5, Rate, 1)),
                            QStringLiteral("S1"), 0, 0);
    else
        api_->CloseAllSounds();
}

void TestSound::cutOffFadesOut_data() {
    cutOffRows();
}

// A steady level cut off hard would jump by its whole height in one sample.
void TestSound::cutOffFadesOut() {
    QFETCH(QString, how);
    constexpr float Level = 0.5f;
    const QString steady = makeWave("steady.wav", constant(Level, 2.0, Rate, 1));
    api_->PlaySoundFile(steady, QStringLiteral("S1"), 0, 0);
    QVERIFY(waitForMixed(*engine_, engine_->capturedFrames() + frames(0.1)));

    cutOff(how);
    const int64_t after = engine_->capturedFrames();
    const std::vector<float> mix = engine_->isShutDown()
                                       ? engine_->capturedSamples()
                                       : mixUpTo(after + FadeFrames + frames(0.1));

    const int64_t onset = firstFrame(mix, 0, [](float s) { return s > Level - 0.01f; });
    const int64_t cut = firstFrame(mix, onset, [](float s) { return s < Level - 0.01f; });
    int64_t silent = firstFrame(mix, cut, [](float s) { return std::fabs(s) < 1e-4f; });
    // At CloseAllSounds the output stops as soon as the fade has run out.
    if (silent < 0 && !mix.empty() && std::fabs(mix.back()) < 0.01f * Level)
        silent = int64_t(mix.size()) / 2;
    QVERIFY(onset >= 0 && cut > onset && silent > cut);
    // At least 2 ms from the full level to nothing, at most 10 ms.
    QVERIFY2(largestStep(mix, 2, onset + 1) <= Level / (0.002 * Rate),
             qPrintable(QString::number(largestStep(mix, 2, onset + 1))));
    QVERIFY(silent - cut <= frames(0.010));
    QVERIFY(rms(mix, 2, silent, int64_t(mix.size())) < Silence);
}

void TestSound::shutdownReleasesAWaiter() {
    const QString longSound = makeWave("long.wav", sine(OldTone, 10.0, Rate, 1, ToneLevel));
    auto waiter = std::async(std::launch::async,
                             [&] { api_->PlaySoundFile(longSound, QStringLiteral("S2"), 1, 0); });
    const QDeadlineTimer guard(30000);
    while (!engine_->isPlaying(alias("S2")) && !guard.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QVERIFY(engine_->isPlaying(alias("S2")));

    api_->CloseAllSounds();
    // With the output stopped the sound can never end by itself: only the shutdown releases it.
    QVERIFY(waiter.wait_for(std::chrono::seconds(30)) == std::future_status::ready);
    QVERIFY(engine_->isShutDown());
    api_->PlaySoundFile(copyAs(Content::Wave, "chime.wav"), QStringLiteral("S1"), 1, 0);
    QVERIFY(!engine_->isOpen(alias("S1")));
}

void TestSound::longSoundIsDecodedAsItPlays_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int64_t>("soundFrames"); // what the whole decode would give (at most 600 s)
    QTest::newRow("one-hour WAV, 48 kHz stereo") << "hour.wav" << frames(600);
    QTest::newRow("one-hour MIDI note") << "hour.mid" << frames(600);
    QTest::newRow("20 s MP3") << "twenty seconds.mp3" << frames(20);
}

// Nothing takes the stream's frames: the decode fills the ring and waits there, holding no more
// than the ring (and, for a sound of unknown length, what might have been kept).
void TestSound::longSoundIsDecodedAsItPlays() {
    QFETCH(QString, fileName);
    QFETCH(int64_t, soundFrames);
    restartEngine(stalledOptions());

    api_->PlaySoundFile(sounds_.filePath(fileName), QStringLiteral("S1"), 0, 0);
    QVERIFY(engine_->lengthFrames(alias("S1")) < soundFrames);

    QVERIFY(
        waitFor([&] { return engine_->lengthFrames(alias("S1")) >= SoundStream::CapacityFrames; }));
    QCOMPARE(engine_->lengthFrames(alias("S1")), SoundStream::CapacityFrames);
    QCOMPARE(engine_->decodesRunning(), 1);
    QVERIFY(engine_->isPlaying(alias("S1")));
    QVERIFY2(engine_->bytesHeld() <= SoundStream::CapacityBytes + LargestKeptBytes + 8,
             qPrintable(QString::number(engine_->bytesHeld())));
}

void TestSound::cutOffDecodeEnds_data() {
    cutOffRows();
}

// A decode waiting for room in its stream ends when its sound is cut off, and is joined.
void TestSound::cutOffDecodeEnds() {
    QFETCH(QString, how);
    restartEngine(stalledOptions());
    api_->PlaySoundFile(sounds_.filePath("hour.wav"), QStringLiteral("S1"), 0, 0);
    QVERIFY(
        waitFor([&] { return engine_->lengthFrames(alias("S1")) >= SoundStream::CapacityFrames; }));

    cutOff(how);
    // The shutdown joins every decode before it returns.
    if (engine_->isShutDown())
        QCOMPARE(engine_->decodesRunning(), 0);
    QVERIFY(waitFor([&] { return engine_->decodesRunning() == 0; }));
}

void TestSound::aSoundOverHoldsNoRing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("played to its end") << "end";
    QTest::newRow("cut off by the next sound on the slot") << "next";
    QTest::newRow("its slot closed") << "close";
}

// The slot stays open once its sound is over (its length can still be asked for), but the
// stream that brought the sound no longer holds its ring: only what is kept stays.
void TestSound::aSoundOverHoldsNoRing() {
    QFETCH(QString, how);
    const QString steady = makeWave("steady.wav", constant(0.5f, 2.5, Rate, 1));
    if (how == u"end") {
        api_->PlaySoundFile(steady, QStringLiteral("S1"), 1, 0);
        QVERIFY(engine_->isOpen(alias("S1")));
    } else {
        api_->PlaySoundFile(steady, QStringLiteral("S1"), 0, 0);
        QVERIFY(waitForMixed(*engine_, engine_->capturedFrames() + frames(0.1)));
        if (how == u"next")
            api_->PlaySoundFile(makeWave("short.wav", constant(0.0f, 0.3, Rate, 1)),
                                QStringLiteral("S1"), 1, 0);
        else
            engine_->close(alias("S1"));
    }
    QVERIFY2(waitFor([&] {
                 return engine_->decodesRunning() == 0 &&
                        engine_->bytesHeld() == engine_->keptBytes();
             }),
             qPrintable(QStringLiteral("%1 held, %2 kept")
                            .arg(engine_->bytesHeld())
                            .arg(engine_->keptBytes())));
}

void TestSound::streamedSoundPlaysWhole_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<double>("tone");
    QTest::addColumn<double>("level"); // the weakest the tone may get anywhere
    QTest::addColumn<int>("lengthTolerance");
    QTest::newRow("wav") << "streamed.wav" << NewTone << 0.3 << 0;
    QTest::newRow("mp3") << "streamed.mp3" << NewTone << 0.3 << 1;
    QTest::newRow("mid") << "streamed.mid" << MidiTone << Present << 64;
}

// Longer than the ring and than what is kept: decoded while it plays, heard whole, with no gap.
void TestSound::streamedSoundPlaysWhole() {
    QFETCH(QString, fileName);
    QFETCH(double, tone);
    QFETCH(double, level);
    QFETCH(int, lengthTolerance);
    SoundEngineOptions options = testOptions();
    options.largestKeptSoundBytes = LargestKeptBytes;
    restartEngine(options);

    const int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(sounds_.filePath(fileName), QStringLiteral("S2"), 1, 0);
    const std::vector<float> mix = engine_->capturedSamples();

    const int64_t length = engine_->lengthFrames(alias("S2"));
    QVERIFY2(std::abs(length - frames(2.5)) <= lengthTolerance,
             qPrintable(QString::number(length)));
    QCOMPARE(engine_->keptSounds(), 0);
    const int64_t onset = findTone(mix, 2, before, Window, Hop, tone, Present);
    QVERIFY(onset >= 0);
    QVERIFY(int64_t(mix.size()) / 2 >= onset + frames(2.45));
    QVERIFY(weakest(mix, onset + Window, onset + frames(2.45), tone) > level);
}

// Each song has a synthesizer of its own while it plays.
void TestSound::songsOnTwoSlotsPlayTogether() {
    const QString high = work_->filePath("high.mid");
    const QString low = work_->filePath("low.mid");
    QVERIFY(writeFile(high, midiNoteFile(FluteProgram, MidiNote, MidiTicksPerSecond)));
    QVERIFY(writeFile(low, midiNoteFile(FluteProgram, LowMidiNote, MidiTicksPerSecond)));

    QVERIFY(inSomeAttempt([&] {
        const int64_t before = engine_->capturedFrames();
        api_->PlaySoundFile(high, QStringLiteral("S1"), 0, 0);
        api_->PlaySoundFile(low, QStringLiteral("S2"), 0, 0);
        const std::vector<float> mix = mixUpTo(before + frames(1.5));

        const int64_t highOnset = findTone(mix, 2, before, Window, Hop, MidiTone, Present);
        const int64_t lowOnset = findTone(mix, 2, before, Window, Hop, LowMidiTone, Present);
        if (highOnset < 0 || lowOnset < 0)
            return false;
        const int64_t from = std::max(highOnset, lowOnset) + Window;
        const int64_t to = std::min(highOnset, lowOnset) + frames(0.9);
        return to - from > frames(0.3) && weakest(mix, from, to, MidiTone) > Present &&
               weakest(mix, from, to, LowMidiTone) > Present;
    }));
}

// Whole at once, with no decode: its length is known the moment the call returns.
void TestSound::aSoundPlayedBeforeComesFromMemory() {
    const QString path = copyAs(Content::Wave, "chime.wav");
    api_->PlaySoundFile(path, QStringLiteral("S1"), 1, 0);
    QCOMPARE(engine_->keptSounds(), 1);

    const int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(path, QStringLiteral("S2"), 0, 0);
    QCOMPARE(engine_->decodesRunning(), 0);
    QCOMPARE(engine_->lengthFrames(alias("S2")), frames(NewSeconds));
    const std::vector<float> mix = mixUpTo(before + PeriodFrames + frames(NewSeconds));
    QVERIFY(findTone(mix, 2, before, Window, Hop, NewTone, 0.3) >= 0);
}

void TestSound::aChangedFileIsDecodedAfresh_data() {
    QTest::addColumn<double>("newSeconds");
    QTest::addColumn<bool>("sameSize");
    QTest::newRow("same size, modified later") << NewSeconds << true;
    QTest::newRow("another size") << NewSeconds + 0.1 << false;
}

void TestSound::aChangedFileIsDecodedAfresh() {
    QFETCH(double, newSeconds);
    QFETCH(bool, sameSize);
    const QString path = makeWave("chime.wav", sine(OldTone, NewSeconds, Rate, 1, ToneLevel));
    api_->PlaySoundFile(path, QStringLiteral("S1"), 1, 0);
    QCOMPARE(engine_->keptSounds(), 1);
    QFile file(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    const qint64 oldSize = QFileInfo(path).size();
    QVERIFY(!makeWave("chime.wav", sine(NewTone, newSeconds, Rate, 1, ToneLevel)).isEmpty());
    // A file system may keep times coarser than the two writes are apart.
    if (sameSize)
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
    QCOMPARE(QFileInfo(path).size() == oldSize, sameSize);

    const int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(path, QStringLiteral("S1"), 1, 0);
    const std::vector<float> mix = engine_->capturedSamples();

    const int64_t onset = findTone(mix, 2, before, Window, Hop, NewTone, 0.3);
    QVERIFY(onset >= 0);
    QVERIFY(strongest(mix, onset + Window, onset + frames(newSeconds) - Window, OldTone) < Absent);
    QCOMPARE(engine_->lengthFrames(alias("S1")), frames(newSeconds));
}

void TestSound::keptSoundsStayWithinBounds_data() {
    QTest::addColumn<QList<double>>("seconds"); // played one after the other, each to its end
    QTest::addColumn<int>("kept");
    QTest::newRow("longer than the largest kept") << QList<double>{0.7} << 0;
    QTest::newRow("the largest kept") << QList<double>{0.5} << 1;
    // Two of 0.5 s fill the room: the first played goes.
    QTest::newRow("more than the room") << QList<double>{0.5, 0.5, 0.5} << 2;
}

void TestSound::keptSoundsStayWithinBounds() {
    QFETCH(QList<double>, seconds);
    QFETCH(int, kept);
    SoundEngineOptions options = testOptions();
    options.largestKeptSoundBytes = LargestKeptBytes;
    options.keptSoundsBytes = KeptRoomBytes;
    restartEngine(options);

    QString last;
    for (qsizetype k = 0; k < seconds.size(); ++k) {
        last = makeWave(QStringLiteral("sound%1.wav").arg(k),
                        sine(300.0 + 100.0 * double(k), seconds[k], Rate, 1, ToneLevel));
        api_->PlaySoundFile(last, QStringLiteral("S1"), 1, 0);
        QVERIFY(engine_->keptBytes() <= KeptRoomBytes);
    }
    QCOMPARE(engine_->keptSounds(), kept);
    // The sound played last is the one surely kept: played again, it comes from memory.
    const int decodes = engine_->decodesStarted();
    api_->PlaySoundFile(last, QStringLiteral("S2"), 0, 0);
    QCOMPARE(engine_->decodesStarted() == decodes, kept > 0);
}

void TestSound::waitedPlayEndsWhenTheOutputStops_data() {
    QTest::addColumn<int>("framesMixed"); // by the output before it stops
    QTest::newRow("never called back") << 0;
    QTest::newRow("stopped mid-sound") << int(frames(0.1));
}

// The waited play gives up once the rest of the sound and the margin have passed, and the slot
// counts as ended.
void TestSound::waitedPlayEndsWhenTheOutputStops() {
    QFETCH(int, framesMixed);
    restartEngine(stalledOptions());
    const QString path = copyAs(Content::Wave, "chime.wav");

    QElapsedTimer clock;
    clock.start();
    auto waiter = std::async(std::launch::async,
                             [&] { api_->PlaySoundFile(path, QStringLiteral("S2"), 1, 0); });
    if (framesMixed > 0) {
        QVERIFY(waitFor([&] { return engine_->lengthFrames(alias("S2")) >= frames(NewSeconds); }));
        stalled_->pull(framesMixed);
    }
    const bool returned = waiter.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!returned)
        engine_->shutdown(); // releases the waiter, so that the test can end
    waiter.wait();

    QVERIFY2(returned, "the waited play never returned");
    QVERIFY(!engine_->isPlaying(alias("S2")));
    QVERIFY(engine_->isOpen(alias("S2")));
    QVERIFY(clock.elapsed() >= StalledMarginMs);
}

void TestSound::autoOutputLeavesSignalsAlone_data() {
    QTest::addColumn<QByteArray>("driver"); // null: SDL chooses
    QTest::addColumn<int>("nullClock");     // -1: depends on the machine's sound devices
    QTest::newRow("SDL_AUDIODRIVER=dummy") << QByteArray("dummy") << 1;
    // SDL's disk driver is a device that always opens.
    QTest::newRow("SDL_AUDIODRIVER=disk") << QByteArray("disk") << 0;
    // Without a sound card ALSA would print a dozen lines on stderr.
    QTest::newRow("no driver named") << QByteArray() << -1;
}

void TestSound::autoOutputLeavesSignalsAlone() {
    QFETCH(QByteArray, driver);
    QFETCH(int, nullClock);
    if (driver.isNull())
        qunsetenv("SDL_AUDIODRIVER");
    else
        qputenv("SDL_AUDIODRIVER", driver);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(work_->filePath("disk.raw")));
    {
        const DefaultSignals defaults;
        SoundEngine engine;
        const bool usesNullClock = engine.usesNullClock(); // once the device has opened
        QVERIFY(DefaultSignals::stillDefault());
        if (nullClock >= 0)
            QCOMPARE(usesNullClock, nullClock == 1);
    }
    qunsetenv("SDL_AUDIODRIVER");
    qunsetenv("SDL_DISKAUDIOFILE");
}

void TestSound::sdlOutputPlaysTheMix_data() {
    QTest::addColumn<bool>("playAtOnce");
    QTest::newRow("device open first") << false;
    // The device is still opening in the background: the play waits for it.
    QTest::newRow("play at once") << true;
}

// SDL's disk driver writes what the device would play: 32-bit float stereo at 44.1 kHz.
void TestSound::sdlOutputPlaysTheMix() {
    QFETCH(bool, playAtOnce);
    const QString diskFile = work_->filePath(playAtOnce ? "disk-at-once.raw" : "disk.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    {
        SoundEngine engine;
        if (!playAtOnce)
            QVERIFY(!engine.usesNullClock());
        mdlSndAPI api(engine);
        api.PlaySoundFile(copyAs(Content::Wave, "chime.wav"), QStringLiteral("S1"), 1, 0);
        QVERIFY(!engine.usesNullClock());
        QVERIFY(!engine.isPlaying(alias("S1")));
        api.CloseAllSounds();
    }
    qunsetenv("SDL_AUDIODRIVER");
    qunsetenv("SDL_DISKAUDIOFILE");

    QVERIFY(heardTheNewToneWhole(diskFile));
}

void TestSound::keptSoundRoundTrip_data() {
    QTest::addColumn<std::vector<float>>("stereo");
    QTest::addColumn<int>("channels");
    const std::vector<float> tone = sine(NewTone, 0.05, Rate, 1, ToneLevel);
    std::vector<float> doubled, apart;
    for (size_t k = 0; k < tone.size(); ++k) {
        doubled.insert(doubled.end(), {tone[k], tone[k]});
        apart.insert(apart.end(), {tone[k], -tone[k] * 0.5f});
    }
    QTest::newRow("mono made stereo") << doubled << 1;
    QTest::newRow("stereo") << apart << 2;
    QTest::newRow("full scale and between steps")
        << std::vector<float>{1.0f, 1.0f, -1.0f, -1.0f, 0.5f / 32767.0f, 0.5f / 32767.0f} << 1;
    QTest::newRow("channels one step apart")
        << std::vector<float>{0.25f, 0.25f + 1.0f / 32767.0f} << 2;
}

// A kept sound plays back within one 16-bit step of what was decoded, and holds one channel
// where both were alike.
void TestSound::keptSoundRoundTrip() {
    QFETCH(std::vector<float>, stereo);
    QFETCH(int, channels);
    SoundBuffer decoded;
    decoded.samples = stereo;
    const std::shared_ptr<const KeptSound> kept = KeptSound::of(decoded);
    QCOMPARE(kept->channels, channels);
    QCOMPARE(kept->frames(), decoded.frames());
    QCOMPARE(kept->bytes(), int64_t(stereo.size() / size_t(3 - channels) * sizeof(int16_t)));
    std::vector<float> played(stereo.size());
    kept->copyOut(0, int(kept->frames()), played.data());
    for (size_t k = 0; k < stereo.size(); ++k)
        QVERIFY2(std::abs(played[k] - stereo[k]) <= 1.0f / 32767.0f,
                 qPrintable(
                     QStringLiteral("sample %1: %2 for %3").arg(k).arg(played[k]).arg(stereo[k])));
}

// The null clock sleeps while nothing plays; a play wakes it, and the sound starts at the frame
// the play asked for, the silence in between passed at once.
void TestSound::playAfterRestStartsWhereAsked() {
    Mixer mixer;
    mixer.enableCapture(frames(30.0));
    NullClockOutput output(mixer, PeriodMs);
    QVERIFY(waitFor([&] { return output.isResting(); }));

    SoundBuffer ones;
    ones.samples.assign(size_t(Window) * 2, 0.5f);
    const int64_t asked = output.deviceFrameNow();
    QVERIFY(mixer.play(0, std::make_shared<KeptSoundSource>(KeptSound::of(ones)), asked) > 0);
    QVERIFY(waitFor([&] { return mixer.capturedFrames() >= asked + Window; }));
    const std::vector<float> mix = mixer.capturedSamples();
    QCOMPARE(firstFrame(mix, 0, [](float s) { return s != 0.0f; }), asked);
    QVERIFY(waitFor([&] { return output.isResting(); }));
}

// The device pauses while nothing plays and a play unpauses it: the sound is heard whole (SDL's
// disk driver writes what the device would play).
void TestSound::sdlOutputResumesAfterAPause() {
    const QString diskFile = work_->filePath("paused.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    {
        Mixer mixer;
        const std::unique_ptr<SdlOutput> output = SdlOutput::open(mixer);
        QVERIFY(output);
        QVERIFY(waitFor([&] { return output->isPaused(); }));
        SoundBuffer tone;
        for (float s : sine(NewTone, NewSeconds, Rate, 1, ToneLevel))
            tone.samples.insert(tone.samples.end(), {s, s});
        const uint64_t ticket =
            mixer.play(0, std::make_shared<KeptSoundSource>(KeptSound::of(tone)), -1);
        QVERIFY(ticket > 0);
        QVERIFY(!output->isPaused());
        mixer.waitUntilEnded(0, ticket, std::chrono::milliseconds(StalledMarginMs));
        QVERIFY(!mixer.isPlaying(0));
        QVERIFY(waitFor([&] { return output->isPaused(); }));
    }
    qunsetenv("SDL_AUDIODRIVER");
    qunsetenv("SDL_DISKAUDIOFILE");

    QVERIFY(heardTheNewToneWhole(diskFile));
}

// A song is rendered by a synthesizer loaded when it is asked for and freed once it is over; it
// comes from memory next time, and another song loads one again.
void TestSound::songSynthesizersGoOnceTheSongsAreOver() {
    QCOMPARE(engine_->songSynthesizers(), 0);
    const QString song = copyAs(Content::Midi, "chime.mid");
    api_->PlaySoundFile(song, QStringLiteral("S1"), 1, 0);
    QVERIFY(waitFor([&] { return engine_->songSynthesizers() == 0; }));

    const int decodes = engine_->decodesStarted();
    int64_t before = engine_->capturedFrames();
    api_->PlaySoundFile(song, QStringLiteral("S1"), 1, 0);
    QCOMPARE(engine_->decodesStarted(), decodes);
    QVERIFY(findTone(engine_->capturedSamples(), 2, before, Window, Hop, MidiTone, Present) >= 0);

    before = engine_->capturedFrames();
    api_->PlaySoundFile(copyAs(Content::Midi, "another.mid"), QStringLiteral("S2"), 1, 0);
    QCOMPARE(engine_->decodesStarted(), decodes + 1);
    QVERIFY(findTone(engine_->capturedSamples(), 2, before, Window, Hop, MidiTone, Present) >= 0);
    QVERIFY(waitFor([&] { return engine_->songSynthesizers() == 0; }));
}

// OpenMP would start a helper on every processor for the soundfont's loader, and leave them.
void TestSound::loadingSongsStartsNoThreads() {
    const auto threads = [] {
        int count = 0;
        for (QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
             it.hasNext(); it.next())
            ++count;
        return count;
    };
    const int before = threads();
    const MidiRenderer renderer(SoundEngineOptions().soundFontPath);
    QVERIFY(renderer.isReady());
    QCOMPARE(threads(), before);
}

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
