// The panel's sound slots on the null clock, checked on the mixed stream captured to memory:
// what is heard, when it is cut off, what overlaps. Sounds are made by the tests.
#include "MidiRenderer.h"
#include "Mixer.h"
#include "SoundDecoder.h"
#include "SoundEngine.h"
#include "TestSounds.h"
#include "mdlSndAPI.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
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

constexpr int64_t frames(double seconds) {
    return int64_t(seconds * Rate);
}

double toneOf(Content content) {
    return content == Content::Midi ? MidiTone : NewTone;
}

// Guards against a hang only: the null clock mixes in real time, this waits for it.
bool waitForMixed(const SoundEngine& engine, int64_t frameCount) {
    const QDeadlineTimer guard(30000);
    while (engine.capturedFrames() < frameCount) {
        if (guard.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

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
    void cutOffFadesOut_data();
    void cutOffFadesOut();
    void shutdownReleasesAWaiter();
    void autoOutputLeavesSignalsAlone_data();
    void autoOutputLeavesSignalsAlone();
    void sdlOutputPlaysTheMix();

private:
    QString master(Content content) const;
    QString copyAs(Content content, const QString& relativeName) const;
    QString makeWave(const QString& name, const std::vector<float>& mono) const;
    void startOldTone(const char* slot);
    std::vector<float> mixUpTo(int64_t frameCount);

    QTemporaryDir sounds_;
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
}

void TestSound::init() {
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
    stderr_ = std::make_unique<StderrCapture>();
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.captureToMemory = true;
    options.nullClockPeriodMs = PeriodMs;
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
    api_->PlaySoundFile(sounds_.filePath("old.wav"), QString::fromLatin1(slot), 0, 0);
    QVERIFY(engine_->isPlaying(alias(slot)));
    QVERIFY(waitForMixed(*engine_, engine_->capturedFrames() + frames(0.05)));
}

std::vector<float> TestSound::mixUpTo(int64_t frameCount) {
    if (!waitForMixed(*engine_, frameCount))
        return {};
    return engine_->capturedSamples();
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
    const int64_t end = after + FadeFrames + PeriodFrames + frames(0.3);
    const std::vector<float> mix = mixUpTo(end);
    QVERIFY(!mix.empty());

    QCOMPARE(engine_->isOpen(alias("S1")), plays);
    if (plays) {
        const int64_t onset = findTone(mix, 2, before, Window, Hop, toneOf(content), Present);
        QVERIFY(onset >= 0);
        const int64_t oldGone = onset + Window + FadeFrames;
        QVERIFY2(strongest(mix, oldGone, end, OldTone) < Absent, "the old sound goes on");
        QVERIFY(strongest(mix, oldGone, end, toneOf(content)) >= Present);
    } else {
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
    const std::vector<float> mix = mixUpTo(before + PeriodFrames + frames(NewSeconds + 0.2));

    const int64_t onset = findTone(mix, 2, before, Window, Hop, NewTone, Present);
    QVERIFY(onset >= 0);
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
    QTest::newRow("wav") << Content::Wave << 0.5 << 0 << 0;
    QTest::newRow("mp3") << Content::Mpeg << 0.5 << 0 << 1;
    // FluidSynth's player moves on once per 64-frame block.
    QTest::newRow("mid") << Content::Midi << 0.5 << 0 << 64;
    QTest::newRow("wav, then a pause") << Content::Wave << 0.3 << 250 << 0;
}

void TestSound::waitedPlayBlocksUntilTheEnd() {
    QFETCH(Content, content);
    QFETCH(double, seconds);
    QFETCH(int, pauseMs);
    QFETCH(int, lengthTolerance);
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

void TestSound::cutOffFadesOut_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("by an ending that does not play") << "unplayable";
    QTest::newRow("by a silent sound on the slot") << "silence";
    QTest::newRow("at CloseAllSounds") << "close all";
}

// A steady level cut off hard would jump by its whole height in one sample.
void TestSound::cutOffFadesOut() {
    QFETCH(QString, how);
    constexpr float Level = 0.5f;
    const QString steady = makeWave("steady.wav", constant(Level, 2.0, Rate, 1));
    api_->PlaySoundFile(steady, QStringLiteral("S1"), 0, 0);
    QVERIFY(waitForMixed(*engine_, engine_->capturedFrames() + frames(0.1)));

    if (how == u"unplayable")
        api_->PlaySoundFile(copyAs(Content::Wave, "steady.wave"), QStringLiteral("S1"), 0, 0);
    else if (how == u"silence")
        api_->PlaySoundFile(makeWave("silence.wav", constant(0.0f, 0.5, Rate, 1)),
                            QStringLiteral("S1"), 0, 0);
    else
        api_->CloseAllSounds();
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
        QVERIFY(DefaultSignals::stillDefault());
        if (nullClock >= 0)
            QCOMPARE(engine.usesNullClock(), nullClock == 1);
    }
    qunsetenv("SDL_AUDIODRIVER");
    qunsetenv("SDL_DISKAUDIOFILE");
}

// SDL's disk driver writes what the device would play: 32-bit float stereo at 44.1 kHz.
void TestSound::sdlOutputPlaysTheMix() {
    const QString diskFile = work_->filePath("disk.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    {
        SoundEngine engine;
        QVERIFY(!engine.usesNullClock());
        mdlSndAPI api(engine);
        api.PlaySoundFile(copyAs(Content::Wave, "chime.wav"), QStringLiteral("S1"), 1, 0);
        QVERIFY(!engine.isPlaying(alias("S1")));
        api.CloseAllSounds();
    }
    qunsetenv("SDL_AUDIODRIVER");
    qunsetenv("SDL_DISKAUDIOFILE");

    QFile written(diskFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    std::vector<float> stream(size_t(bytes.size()) / sizeof(float));
    std::memcpy(stream.data(), bytes.constData(), stream.size() * sizeof(float));
    const int64_t onset = findTone(stream, 2, 0, Window, Hop, NewTone, 0.3);
    QVERIFY(onset >= 0);
    QVERIFY(weakest(stream, onset + Window, onset + frames(NewSeconds - 0.05), NewTone) > 0.3);
}

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
