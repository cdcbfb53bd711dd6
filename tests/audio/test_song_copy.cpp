// Songs rendered once and kept on disk: a later engine plays the copy without loading the
// synthesizer, hears exactly what was kept, and renders again whenever the copy does not match.
#include "AsOtherUser.h"
#include "CacheFile.h"
#include "MidiRenderer.h"
#include "SongCopies.h"
#include "SoundEngine.h"
#include "SpecialPaths.h"
#include "TestSounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

using namespace TestSounds;

// Proves that a rendered song outlives the engine that made it, and is used again only while it
// still fits its files. The usual path is to play a song on a null-clock engine set up by Song,
// end that engine so that the copy is on disk, then read the copy back and compare it with a fresh
// render or with the files as they are now. Other tests put obstacles in the way: special files, a
// read-only folder, a small room. Qt Test runs the slots in the order of their declaration, so the
// first one must keep its place: later slots load the synthesizer into the process.
class TestSongCopy : public QObject {
    Q_OBJECT
private slots:
    // First: it needs a process that has not loaded FluidSynth yet.
    void aLaterEngineHearsTheCopyWithoutTheSynthesizer();
    void theCopyHoldsWhatTheRendererMade();
    void aCopyThatDoesNotMatchIsRenderedAgainAndMadeAnew_data();
    void aCopyThatDoesNotMatchIsRenderedAgainAndMadeAnew();
    void aNameThatIsNoFileIsNeitherReadNorReplaced_data();
    void aNameThatIsNoFileIsNeitherReadNorReplaced();
    void aFolderThatCannotBeWrittenGoesWithoutACopy();
    void aSongTooLongToKeepGetsNoCopy();
    void theLeastRecentlyUsedCopiesGoFirst();
    void theCopyIsLaidOutSo();
    void theInstalledCopiesAreInTheUsersCacheFolder();
};

namespace {

constexpr int FluteProgram = 73;
constexpr int MidiNote = 84;
const QString Voice = QStringLiteral("S3");
const QString RenderArgument = QStringLiteral("--render-song");

// A file that cannot be opened gives the same empty array as an empty file, so callers see a
// missing copy as one that does not parse.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Linux lists every file mapped into the process here, so a library loaded at run time shows up as
// well as a linked one.
bool fluidSynthIsLoaded() {
    return readFile(QStringLiteral("/proc/self/maps")).contains("libfluidsynth");
}

// A song, a soundfont of its own (so that a row can change it) and a folder for the copies.
struct Song {
    // Declared first because the paths below are built from it: members are initialized in this
    // order, and the folder is removed after they are gone.
    QTemporaryDir dir;
    QString song = dir.filePath(QStringLiteral("chime.mid"));
    QString soundFont = dir.filePath(QStringLiteral("font.sf2"));
    QString copies = dir.filePath(QStringLiteral("cache/songs"));
    // Goes into both options() and store(), so a test that changes it must do so before it calls
    // either.
    int64_t copiesBytes = SongCopies::DefaultCapacityBytes;

    explicit Song(double seconds = 0.3) {
        writeFile(song, midiNoteFile(FluteProgram, MidiNote, int(seconds * MidiTicksPerSecond)));
        QFile::copy(SoundEngineOptions().soundFontPath, soundFont);
    }

    SoundEngineOptions options() const {
        SoundEngineOptions options;
        options.output = SoundEngineOptions::Output::NullClock;
        options.captureToMemory = true;
        options.soundFontPath = soundFont;
        options.songCopiesFolder = copies;
        options.songCopiesBytes = copiesBytes;
        return options;
    }
    // The store as the engine of options() would set it up. The longest sound is part of what a
    // copy is matched by, so it has to be derived from the same options, or no copy would ever
    // match.
    SongCopies store() const {
        const SoundEngineOptions engine = options();
        // Widened before the multiplication, so that the frame count is not computed in int.
        return SongCopies(copies, soundFont,
                          int64_t(engine.maxSoundSeconds) * SoundBuffer::SampleRate, copiesBytes);
    }
    QString copy() const { return store().pathOf(song); }
    std::optional<SongCopy::Copy> readCopy() const { return SongCopy::parse(readFile(copy())); }
    // Compares what the copy says it was made from with the song and soundfont as they are on disk
    // at this moment. The samples are not looked at; tests that care compare them separately.
    bool copyMatchesTheFilesNow() const {
        const std::optional<SongCopy::Copy> read = readCopy();
        return read && read->rendering == store().renderingOf(song);
    }
};

// Plays the song to its end on an engine of its own; the engine's end waits for the copy.
struct Played {
    int kept = 0;
    std::vector<float> heard;
};
Played play(const SoundEngineOptions& options, const QString& song) {
    SoundEngine engine(options);
    engine.playAndWait(Voice, song, SoundType::Midi);
    // Both are read before the shutdown, while the engine is still running; the braces evaluate
    // them in this order.
    Played played{engine.keptSounds(), engine.capturedSamples()};
    engine.shutdown();
    return played;
}

// Runs this same test program with the arguments main() looks for, in the order renderSong() reads
// them. QProcess::execute returns the child's exit code, or a negative number when it could not
// start or crashed, so 0 means that the song was rendered and kept.
int renderInAnotherProcess(const Song& song) {
    return QProcess::execute(QCoreApplication::applicationFilePath(),
                             {RenderArgument, song.copies, song.song, song.soundFont});
}

// The samples are interleaved, left then right, so index 7 belongs to frame 3. A stream of pure
// silence gives -1.
int64_t firstSoundingFrame(const std::vector<float>& stereo) {
    for (size_t at = 0; at < stereo.size(); ++at)
        if (stereo[at] != 0.0f)
            return int64_t(at / 2);
    return -1;
}

// Unpacks the 16-bit samples into float stereo, whatever the number of channels kept, so that they
// can be compared with what an engine captured.
std::vector<float> mixOf(const KeptSound& sound) {
    std::vector<float> stereo(size_t(sound.frames()) * 2);
    sound.copyOut(0, int(sound.frames()), stereo.data());
    return stereo;
}

// The stream from its first sounding frame on, `frames` long (shorter when it ends first).
std::vector<float> fromFirstSound(const std::vector<float>& stereo, int64_t frames) {
    const int64_t first = firstSoundingFrame(stereo);
    if (first < 0)
        return {};
    // Cut at the end of the stream: with 1000 frames, a first sound at 900 and 300 asked for, the
    // end is 1000 and 100 frames come back.
    const int64_t end = std::min<int64_t>(int64_t(stereo.size()) / 2, first + frames);
    return {stereo.begin() + first * 2, stereo.begin() + end * 2};
}

// Makes an edited copy consistent again. Without it a changed header field would be refused for
// its checksum alone, and the row would prove nothing about the field.
void setChecksum(QByteArray& bytes) {
    const quint64 sum = CacheFile::checksumOf(bytes);
    std::memcpy(bytes.data() + CacheFile::ChecksumAt, &sum, sizeof sum);
}

// Sets the access and modification times together, to a whole second.
bool setModified(const QString& path, qint64 seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

void TestSongCopy::aLaterEngineHearsTheCopyWithoutTheSynthesizer() {
    Song song;
    QVERIFY2(!fluidSynthIsLoaded(), "FluidSynth was loaded before the test");
    // The child loads FluidSynth in its own process, so this one stays without it.
    QCOMPARE(renderInAnotherProcess(song), 0);
    const std::optional<SongCopy::Copy> copy = song.readCopy();
    QVERIFY(copy);

    SoundEngine engine(song.options());
    engine.playAndWait(Voice, song.song, SoundType::Midi);
    QCOMPARE(engine.songSynthesizers(), 0);
    QCOMPARE(engine.keptSounds(), 1);
    const std::vector<float> kept = mixOf(*copy->sound);
    const int64_t sounding = copy->sound->frames() - firstSoundingFrame(kept);
    // The song lasts 0.3 s, 13230 frames, and a quarter of a second is 11025: the comparison below
    // cannot pass on a few frames or on silence.
    QVERIFY(sounding > Rate / 4);
    // Exact equality of floats is meant: both sides come from the same 16-bit samples. Each is
    // taken from its first sound on, because the engine's stream also holds the silence before the
    // play.
    QCOMPARE(fromFirstSound(engine.capturedSamples(), sounding), fromFirstSound(kept, sounding));
    // The next play comes from memory: no decode, nothing read.
    const int decodes = engine.decodesStarted();
    engine.playAndWait(Voice, song.song, SoundType::Midi);
    QCOMPARE(engine.decodesStarted(), decodes);
    engine.shutdown();
    // Asked again after the shutdown, so that a load at any point of the engine's life is caught.
    QVERIFY(!fluidSynthIsLoaded());
}

void TestSongCopy::theCopyHoldsWhatTheRendererMade() {
    Song song;
    const Played rendered = play(song.options(), song.song);
    QCOMPARE(rendered.kept, 1);
    const std::optional<SongCopy::Copy> copy = song.readCopy();
    QVERIFY(copy);
    QCOMPARE(copy->rendering, song.store().renderingOf(song.song));
    QCOMPARE(copy->rendering.song.path, song.song);
    QCOMPARE(copy->rendering.soundFont.path, song.soundFont);

    // An independent render, without engine or store. It must agree sample for sample, so this
    // also relies on the renderer giving the same result each time.
    const std::shared_ptr<const SoundBuffer> again =
        MidiRenderer(song.soundFont)
            .renderFile(song.song, int64_t(SoundEngineOptions().maxSoundSeconds) * Rate);
    QVERIFY(again);
    // KeptSound::of makes the same 16-bit form that the copy holds; the float buffer could not be
    // compared with it directly.
    QCOMPARE(copy->sound->channels, KeptSound::of(*again)->channels);
    QVERIFY(copy->sound->samples == KeptSound::of(*again)->samples);
}

void TestSongCopy::aCopyThatDoesNotMatchIsRenderedAgainAndMadeAnew_data() {
    // What the copy or the files are made into once the copy is there.
    QTest::addColumn<std::function<void(Song&)>>("change");
    using Change = std::function<void(Song&)>;
    // Wraps an edit of the copy's bytes into a change of the song: reads the whole file, edits it
    // in memory and writes it back under the same name. A QVERIFY that fails in here leaves only
    // the lambda, not the test.
    const auto editCopy = [](std::function<void(QByteArray&)> edit) {
        return Change([edit](Song& song) {
            QByteArray bytes = readFile(song.copy());
            edit(bytes);
            QFile file(song.copy());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        });
    };
    QTest::newRow("the song rewritten")
        << Change([](Song& song) {
               QVERIFY(writeFile(song.song, midiNoteFile(FluteProgram, 79, 300)));
           });
    // The contents stay the same, so the modification time alone has to make the copy stale.
    QTest::newRow("the song touched")
        << Change([](Song& song) { QVERIFY(setModified(song.song, 1'600'000'000)); });
    QTest::newRow("the soundfont touched")
        << Change([](Song& song) { QVERIFY(setModified(song.soundFont, 1'600'000'000)); });
    QTest::newRow("cut short") << editCopy([](QByteArray& bytes) { bytes.chop(2); });
    QTest::newRow("only its header") << editCopy(
        [](QByteArray& bytes) { bytes.truncate(CacheFile::HeaderBytes); });
    QTest::newRow("empty") << editCopy([](QByteArray& bytes) { bytes.clear(); });
    // The checksum is deliberately left alone: the length and the description of the rendering
    // still fit, so only the sum can give the change away.
    QTest::newRow("a sample's byte flipped") << editCopy([](QByteArray& bytes) {
        bytes[bytes.size() - 101] = char(bytes[bytes.size() - 101] ^ 0x10);
    });
    QTest::newRow("another format version") << editCopy([](QByteArray& bytes) {
        // The low byte of the little-endian version number that follows the eight bytes of magic.
        bytes[8] = char(SongCopy::FormatVersion + 1);
        setChecksum(bytes);
    });
    QTest::newRow("another magic") << editCopy([](QByteArray& bytes) {
        bytes[0] = 'X';
        setChecksum(bytes);
    });
    QTest::newRow("the other byte order") << editCopy([](QByteArray& bytes) {
        // A copy holds 0x01020304 here, stored as 04 03 02 01. The swapped value is stored as 01
        // 02 03 04, as a machine of the other byte order would have left it.
        const quint32 swapped = 0x04030201;
        std::memcpy(bytes.data() + 12, &swapped, sizeof swapped);
        setChecksum(bytes);
    });
    QTest::newRow("another synthesizer's settings") << editCopy([](QByteArray& bytes) {
        // Eight bytes past the header, after the sample rate and one more 32-bit field;
        // theCopyIsLaidOutSo() spells out the offsets.
        const quint32 other = MidiRenderer::SettingsVersion + 1;
        std::memcpy(bytes.data() + CacheFile::HeaderBytes + 8, &other, sizeof other);
        setChecksum(bytes);
    });
    QTest::newRow("another song's copy")
        << Change([](Song& song) {
               // The other song has the same notes but lies in another folder, so its copy is
               // intact and differs in the paths it names. QFile::copy does not overwrite, hence
               // the removal first.
               Song other;
               QCOMPARE(play(other.options(), other.song).kept, 1);
               QFile::remove(song.copy());
               QVERIFY(QFile::copy(other.copy(), song.copy()));
           });
    QTest::newRow("a longest sound of its own") << editCopy([](QByteArray& bytes) {
        // As if the copy had been rendered under a limit of 60 s, which is not the limit the
        // engine here works with.
        const qint64 frames = 60 * Rate;
        std::memcpy(bytes.data() + CacheFile::HeaderBytes + 16, &frames, sizeof frames);
        setChecksum(bytes);
    });
}

void TestSongCopy::aCopyThatDoesNotMatchIsRenderedAgainAndMadeAnew() {
    QFETCH(std::function<void(Song&)>, change);
    Song song;
    QCOMPARE(play(song.options(), song.song).kept, 1);
    QVERIFY(song.copyMatchesTheFilesNow());
    change(song);
    // Makes sure the change took hold; otherwise the match at the end would say nothing about a
    // new render.
    QVERIFY(!song.copyMatchesTheFilesNow());

    SoundEngine engine(song.options());
    engine.playAndWait(Voice, song.song, SoundType::Midi);
    QCOMPARE(engine.keptSounds(), 1);
    // Needed before the copy is read: the engine may still be writing it until it has ended.
    engine.shutdown();
    QVERIFY(song.copyMatchesTheFilesNow());
    // What was rendered again is what the copy now holds.
    const std::shared_ptr<const SoundBuffer> again =
        MidiRenderer(song.soundFont)
            .renderFile(song.song, int64_t(SoundEngineOptions().maxSoundSeconds) * Rate);
    QVERIFY(again && song.readCopy()->sound->samples == KeptSound::of(*again)->samples);
}

void TestSongCopy::aNameThatIsNoFileIsNeitherReadNorReplaced_data() {
    SpecialPaths::addRows(SpecialPaths::Use::Write);
}

void TestSongCopy::aNameThatIsNoFileIsNeitherReadNorReplaced() {
    QFETCH(SpecialPaths::Kind, kind);
    Song song;
    // No engine has run yet, so the folder has to be made before something can be put at the
    // copy's name.
    QVERIFY(QDir().mkpath(song.copies));
    if (const SpecialPaths::Made made = SpecialPaths::make(kind, song.copy()); made.name.isEmpty())
        QSKIP(qPrintable(made.whyNot));
    const QString before = SpecialPaths::kindOf(song.copy());
    Played played;
    // Opening a pipe that has no other end would block for good, so the play runs under a guard
    // against hanging.
    QVERIFY(SpecialPaths::returnsAtOnce([&] { played = play(song.options(), song.song); },
                                        song.copy()));
    QCOMPARE(played.kept, 1);
    QVERIFY(firstSoundingFrame(played.heard) >= 0);
    // Neither removed nor replaced by a regular file, though the song was rendered and could have
    // been kept there.
    QCOMPARE(SpecialPaths::kindOf(song.copy()), before);
}

void TestSongCopy::aFolderThatCannotBeWrittenGoesWithoutACopy() {
    Song song;
    QVERIFY(QDir().mkpath(song.copies));
    QVERIFY(QFile::setPermissions(song.copies, QFile::ReadOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::ExeOther));
    // QTemporaryDir gives access to its owner only, so another user could not even reach the song
    // and the soundfont.
    QVERIFY(AsOtherUser::openForOthers(song.dir.path()));
    Played played;
    {
        // Root may write whatever the permissions say, so the play has to run under other ids for
        // the folder to refuse it. The scope ends before the results are checked.
        AsOtherUser other;
        if (!other.isActive())
            QSKIP("root could not take another user's ids");
        played = play(song.options(), song.song);
    }
    QCOMPARE(played.kept, 1);
    QVERIFY(firstSoundingFrame(played.heard) >= 0);
    QCOMPARE(QDir(song.copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList());
}

void TestSongCopy::aSongTooLongToKeepGetsNoCopy() {
    Song song(1.0);
    SoundEngineOptions options = song.options();
    // Counted as float stereo, 8 bytes a frame: 200 000 bytes are 25 000 frames, while one second
    // of song takes 352 800 bytes.
    options.largestKeptSoundBytes = 200'000; // about 0.57 s
    const Played played = play(options, song.song);
    QCOMPARE(played.kept, 0);
    QVERIFY(firstSoundingFrame(played.heard) >= 0);
    QVERIFY(!QFileInfo::exists(song.copies) || QDir(song.copies).isEmpty());
}

void TestSongCopy::theLeastRecentlyUsedCopiesGoFirst() {
    Song song;
    const QString first = song.song;
    const QString second = song.dir.filePath(QStringLiteral("second.mid"));
    const QString third = song.dir.filePath(QStringLiteral("third.mid"));
    QVERIFY(writeFile(second, midiNoteFile(FluteProgram, 79, 300)));
    QVERIFY(writeFile(third, midiNoteFile(FluteProgram, 72, 300)));
    QCOMPARE(play(song.options(), first).kept, 1);
    const qint64 copyBytes = QFileInfo(song.copy()).size();
    QVERIFY(copyBytes > 0);
    // Room for two copies of about this size.
    song.copiesBytes = copyBytes * 5 / 2;
    const SongCopies store = song.store();

    QCOMPARE(play(song.options(), second).kept, 1);
    // Set by hand, since the plays follow each other too closely to rely on the clock. The first
    // is now the older by one second, so it would be the one to go if playing it did not count as
    // use.
    QVERIFY(setModified(store.pathOf(first), 1'600'000'000));
    QVERIFY(setModified(store.pathOf(second), 1'600'000'001));
    // A fresh engine plays the first from its copy: it becomes the most recently used.
    QCOMPARE(play(song.options(), first).kept, 1);
    // Playing from the copy has renewed its modification time, which is what the order of removal
    // goes by.
    QVERIFY(QFileInfo(store.pathOf(first)).lastModified().toSecsSinceEpoch() > 1'600'000'001);
    QCOMPARE(play(song.options(), third).kept, 1);

    QVERIFY(QFileInfo::exists(store.pathOf(first)));
    QVERIFY(!QFileInfo::exists(store.pathOf(second)));
    QVERIFY(QFileInfo::exists(store.pathOf(third)));
}

// Pins the format byte by byte against an array written by hand, then parses it back. Writing and
// parsing could drift together and still agree with each other; the fixed bytes would show it.
void TestSongCopy::theCopyIsLaidOutSo() {
    // The values are chosen to expose mistakes: 0x0506070809 has a different digit in each byte,
    // -1 checks the sign, and the second path has a character of three bytes in UTF-8.
    const SongCopy::Rendering rendering{{QStringLiteral("/s.mid"), 0x1234, 0x0506070809},
                                        {QStringLiteral("/曲.sf2"), 7, -1},
                                        44100,
                                        2,
                                        3,
                                        26460000};
    KeptSound sound;
    sound.channels = 1;
    sound.samples = {1, -2, 32767};
    const QByteArray bytes = SongCopy::bytesOf(rendering, sound);

    // The 32-byte header: magic, version at 8, byte order at 12, length of the whole file at 16
    // (0x86 is 134) and the checksum at 24, zero until setChecksum() fills it.
    QByteArray expected = QByteArray("KNRSONGS") + QByteArray::fromHex("01000000" "04030201") +
                          QByteArray::fromHex("8600000000000000") + QByteArray(8, '\0');
    // Little-endian 32-bit fields: 0xac44 is 44100, then 2 and 3 from the rendering, then the
    // sound's one channel.
    expected += QByteArray::fromHex("44ac0000" "02000000" "03000000" "01000000");
    // 0x0193bf60 is 26460000, the longest sound in frames; the 3 after it is the number of frames
    // kept.
    expected += QByteArray::fromHex("60bf930100000000" "0300000000000000");
    expected += QByteArray::fromHex("06000000" "00000000" "3412000000000000" "0908070605000000");
    // Paths are padded to a multiple of 8: this one starts at 88 and its 6 bytes end at 94, so two
    // zeros bring the next entry to 96.
    expected += QByteArray("/s.mid") + QByteArray(2, '\0');
    // The length counts UTF-8 bytes, not characters: 1 for the slash, 3 for the character and 4
    // for the ending make 8, so no padding follows.
    expected += QByteArray::fromHex("08000000" "00000000" "0700000000000000" "ffffffffffffffff");
    expected += QByteArray("/\xe6\x9b\xb2.sf2") + QByteArray::fromHex("0100" "feff" "ff7f");
    // 32 of header, 32 of fixed fields, 32 for each of the two files and 6 for three 16-bit
    // samples.
    QCOMPARE(expected.size(), 134);
    setChecksum(expected);
    QCOMPARE(bytes.toHex(), expected.toHex());

    const std::optional<SongCopy::Copy> read = SongCopy::parse(bytes);
    QVERIFY(read);
    QCOMPARE(read->rendering, rendering);
    QCOMPARE(read->sound->channels, 1);
    QVERIFY(read->sound->samples == sound.samples);
}

void TestSongCopy::theInstalledCopiesAreInTheUsersCacheFolder() {
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/tmp/a-cache");
    const QString folder = SongCopies::installedFolder();
    // Put back before the comparison, because a failing QCOMPARE returns from the test at once.
    qputenv("XDG_CACHE_HOME", old);
    QCOMPARE(folder, QStringLiteral("/tmp/a-cache/KNR-40A/songs"));
}

// The engine of an earlier run: renders the song (loading FluidSynth here, not in the test).
int renderSong(const QStringList& arguments) {
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.songCopiesFolder = arguments.at(2);
    options.soundFontPath = arguments.at(4);
    SoundEngine engine(options);
    engine.playAndWait(Voice, arguments.at(3), SoundType::Midi);
    // The result is taken first and the engine destroyed after it, which waits for the copy; when
    // the process exits, the parent can read it.
    return engine.keptSounds() == 1 ? 0 : 1;
}

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // Only the exact form that renderInAnotherProcess() passes, program name included, takes this
    // way; all other arguments go on to Qt Test.
    if (const QStringList arguments = application.arguments();
        arguments.size() == 5 && arguments.at(1) == RenderArgument)
        return renderSong(arguments);
    TestSongCopy test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_song_copy.moc"
