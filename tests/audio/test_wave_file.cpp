// Plain WAVE files read by our own reader exactly as libsndfile reads them (the same floats, bit
// for bit, and the same frames), every other WAVE left to libsndfile and still heard, and each
// decoder library mapped only by a file that needs it: a plain one decodes without libsndfile or
// its codecs, and without libsamplerate at the mixer's rate.
#include "DecoderLibraries.h"
#include "SharedLibrary.h"
#include "SoundDecoder.h"
#include "TestSounds.h"
#include "WaveFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace TestSounds;

namespace {

// Marks a run of this program as the child. main() hands over to decodeAndListLibraries() when it
// finds this argument, a path and the name of a library to withhold, four arguments with the
// program's own name.
const QString DecodeArgument = QStringLiteral("--decode-wave");

// Writes the lowest byte first and drops whatever does not fit in `size` bytes: le(40000, 4) gives
// 40 9C 00 00.
QByteArray le(uint64_t value, int size) {
    QByteArray bytes;
    for (int k = 0; k < size; ++k)
        bytes.append(char((value >> (8 * k)) & 0xFF));
    return bytes;
}

// A chunk as a careful writer makes it: odd sizes padded with a zero byte.
QByteArray chunk(const char* id, const QByteArray& body) {
    // The size field counts the body without its pad byte: a body of 5 bytes says 5 but takes 8 +
    // 5 + 1 = 14 bytes in the file.
    QByteArray bytes = QByteArray(id) + le(uint64_t(body.size()), 4) + body;
    return body.size() % 2 == 0 ? bytes : bytes + '\0';
}

// The RIFF size covers "WAVE" and the chunks, but not the eight bytes of "RIFF" and the size
// itself.
QByteArray riff(const QByteArray& chunks) {
    return "RIFF" + le(uint64_t(4 + chunks.size()), 4) + "WAVE" + chunks;
}

QByteArray fmt(int tag, int channels, int rate, int bits, int blockAlign = -1) {
    // Bits are rounded up to whole bytes, so 12 bits take (12 + 7) / 8 = 2 bytes a sample, and six
    // channels of 24 bits make frames of 18 bytes.
    const int align = blockAlign >= 0 ? blockAlign : channels * ((bits + 7) / 8);
    return chunk("fmt ", le(uint64_t(tag), 2) + le(uint64_t(channels), 2) + le(uint64_t(rate), 4) +
                             le(uint64_t(rate) * uint64_t(align), 4) + le(uint64_t(align), 2) +
                             le(uint64_t(bits), 2));
}

// Builds on the plain fmt chunk: mid(8) drops its id and size and keeps the 16 bytes of fields.
// The 22 written next counts what follows it: 2 + 4 + 2 + 14 bytes, for a body of 40. The real
// format is in `subFormat`, since the tag in front is the same for each of these files.
QByteArray extensibleFmt(int subFormat, int channels, int rate, int bits) {
    QByteArray body = fmt(0xFFFE, channels, rate, bits).mid(8);
    body += le(22, 2) + le(uint64_t(bits), 2) + le(0x3, 4);
    body += le(uint64_t(subFormat), 2) + QByteArray::fromHex("000000001000800000AA00389B71");
    return chunk("fmt ", body);
}

// `dataBytes` counts bytes, not frames: 6000 bytes of 24-bit stereo are 6000 / 6 = 1000 frames.
// The rate is fixed at 44100.
QByteArray plainWave(int tag, int channels, int bits, int dataBytes, uint32_t seed) {
    return riff(fmt(tag, channels, 44100, bits) + chunk("data", noise(dataBytes, seed)));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one reader got out of a file. The samples are interleaved, so their number is frames times
// channels.
struct Frames {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;

    // Compares bits, not values. Noise taken as floats can hold NaNs, which are unequal to
    // themselves under ==, and == would also let 0.0 pass for -0.0. Empty vectors are settled
    // before memcmp, as their data() may be null.
    bool operator==(const Frames& other) const {
        return channels == other.channels && sampleRate == other.sampleRate &&
               samples.size() == other.samples.size() &&
               (samples.empty() || std::memcmp(samples.data(), other.samples.data(),
                                               samples.size() * sizeof(float)) == 0);
    }
};

// What libsndfile reads of the file; none when it does not open it.
std::optional<Frames> readBySndfile(const QString& path) {
    const DecoderLibraries::Sndfile* sndfile = DecoderLibraries::sndfile();
    QFile file(path);
    // Unbuffered, because libsndfile reads through the descriptor itself and QFile should keep no
    // read-ahead of its own.
    if (!sndfile || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    SF_INFO info{};
    // SF_FALSE leaves the descriptor open at sf_close(), so that QFile, which opened it, is the
    // one to close it.
    SNDFILE* sound = sndfile->sf_open_fd(file.handle(), SFM_READ, &info, SF_FALSE);
    if (!sound)
        return std::nullopt;
    Frames frames{info.channels, info.samplerate, {}};
    std::vector<float> chunk(size_t(1000) * size_t(info.channels));
    // sf_readf_float() counts in frames, hence the multiplication by the channels below; it
    // returns 0 at the end, which stops the loop.
    while (const sf_count_t got = sndfile->sf_readf_float(sound, chunk.data(), 1000))
        frames.samples.insert(frames.samples.end(), chunk.begin(),
                              chunk.begin() + got * info.channels);
    sndfile->sf_close(sound);
    return frames;
}

// What our reader reads, in pieces of an odd size; none when it declines the file.
std::optional<Frames> readByOwnReader(const QString& path) {
    // Declared before the reader that is opened on it, so it is destroyed after that reader.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::unique_ptr<WaveFile> wave = WaveFile::open(file);
    if (!wave)
        return std::nullopt;
    Frames frames{wave->channels(), wave->sampleRate(), {}};
    // 777 does not divide the usual 1000 frames, so the last read comes up short: 777, then 223.
    std::vector<float> chunk(size_t(777) * size_t(wave->channels()));
    while (const int64_t got = wave->read(chunk.data(), 777))
        frames.samples.insert(frames.samples.end(), chunk.begin(),
                              chunk.begin() + got * wave->channels());
    // The length the reader announces must be the length it delivers. A mismatch gives no frames
    // at all, which fails the comparison with libsndfile at QVERIFY(ours).
    if (int64_t(frames.samples.size()) != wave->frames() * wave->channels())
        return std::nullopt;
    return frames;
}

// Looks for each name anywhere in the text of the maps, so a file name with a version behind it
// matches too; one match is enough.
bool isMapped(const QByteArray& maps, std::initializer_list<const char*> libraries) {
    return std::any_of(libraries.begin(), libraries.end(),
                       [&](const char* library) { return maps.contains(library); });
}

// The child's part: decodes the file, with one of the libraries withheld ("-" for none), and
// tells which of the decoders' libraries are mapped then.
int decodeAndListLibraries(const QString& path, const QString& withheld) {
    // Must come before the decode, which is what loads the libraries. "-" matches neither name and
    // withholds nothing.
    if (withheld == u"libsndfile")
        SharedLibrary::withhold({"libsndfile.so.1", "libsndfile.so"});
    else if (withheld == u"libsamplerate")
        SharedLibrary::withhold({"libsamplerate.so.0", "libsamplerate.so"});
    const bool decoded = SoundDecoder::decodeWave(path, 60) != nullptr;
    // Read after the decode, so that the libraries it brought in are in the list.
    const QByteArray maps = readFile(QStringLiteral("/proc/self/maps"));
    // The parent compares this line letter by letter with its `found` column, so its wording and
    // order must change in both places together.
    std::printf("decoded=%d sndfile=%d codecs=%d samplerate=%d\n", int(decoded),
                int(isMapped(maps, {"libsndfile"})),
                int(isMapped(maps, {"libFLAC", "libvorbis", "libopus", "libmp3lame", "libmpg123",
                                    "libogg"})),
                int(isMapped(maps, {"libsamplerate"})));
    // A failed decode is no failure of the child: it is told as decoded=0, which some rows expect.
    return 0;
}

} // namespace

// The files are built byte by byte in the _data functions, and write() saves each one for the
// readers to open. Two tests sort them into those our reader takes, compared with libsndfile's
// result, and those it must decline. The last test starts this same program again, because what is
// mapped into a process depends on all it has done before.
class TestWaveFile : public QObject {
    Q_OBJECT
private slots:
    void plainFilesReadAsLibsndfileReadsThem_data();
    void plainFilesReadAsLibsndfileReadsThem();
    void otherFilesAreLeftToLibsndfile_data();
    void otherFilesAreLeftToLibsndfile();
    void aSoundEndsAtItsBound();
    void aDecodeMapsOnlyTheLibrariesItNeeds_data();
    void aDecodeMapsOnlyTheLibrariesItNeeds();

private:
    QString write(const QByteArray& bytes);

    // Lives as long as the test object and takes the written files with it when it goes, so a
    // child process still finds the file it is given.
    QTemporaryDir dir_;
    int files_ = 0;
};

// Gives each file a new name, 1.wav, 2.wav and so on, so no row reads what another wrote. A failed
// write returns an empty path, which then cannot be opened.
QString TestWaveFile::write(const QByteArray& bytes) {
    const QString path = dir_.filePath(QStringLiteral("%1.wav").arg(++files_));
    return writeFile(path, bytes) ? path : QString();
}

// `frames` is worked out by hand from the data size, so that two readers making the same mistake
// about the length would still be caught.
void TestWaveFile::plainFilesReadAsLibsndfileReadsThem_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("frames");
    // Two channels of 2 bytes make frames of 4 bytes: the 400 bytes of data in the rows below are
    // 100 frames.
    const QByteArray pcm16 = fmt(1, 2, 48000, 16);
    const QByteArray list = chunk("LIST", "INFOISFT" + le(6, 4) + "knr-40");
    // An odd size on purpose: the pad byte that chunk() adds must not be heard as sample 1002.
    QTest::newRow("8-bit mono") << plainWave(1, 1, 8, 1001, 1) << 1001;
    QTest::newRow("16-bit mono, the speech")
        << riff(fmt(1, 1, 48000, 16) + chunk("data", noise(4000, 2))) << 2000;
    QTest::newRow("16-bit stereo") << plainWave(1, 2, 16, 4000, 3) << 1000;
    QTest::newRow("24-bit stereo") << plainWave(1, 2, 24, 6000, 4) << 1000;
    QTest::newRow("32-bit mono") << plainWave(1, 1, 32, 4000, 5) << 1000;
    QTest::newRow("float stereo") << plainWave(3, 2, 32, 8000, 6) << 1000;
    QTest::newRow("double mono") << plainWave(3, 1, 64, 8000, 7) << 1000;
    QTest::newRow("16-bit, 3 channels") << plainWave(1, 3, 16, 6000, 8) << 1000;
    QTest::newRow("24-bit, 6 channels") << plainWave(1, 6, 24, 18000, 9) << 1000;
    QTest::newRow("extensible 8-bit")
        << riff(extensibleFmt(1, 1, 8000, 8) + chunk("data", noise(999, 10))) << 999;
    QTest::newRow("extensible 16-bit stereo")
        << riff(extensibleFmt(1, 2, 44100, 16) + chunk("data", noise(4000, 11))) << 1000;
    QTest::newRow("extensible 24-bit, 4 channels")
        << riff(extensibleFmt(1, 4, 96000, 24) + chunk("data", noise(12000, 12))) << 1000;
    QTest::newRow("extensible 32-bit")
        << riff(extensibleFmt(1, 1, 44100, 32) + chunk("data", noise(4000, 13))) << 1000;
    QTest::newRow("extensible float stereo")
        << riff(extensibleFmt(3, 2, 44100, 32) + chunk("data", noise(8000, 14))) << 1000;
    QTest::newRow("extensible double")
        << riff(extensibleFmt(3, 1, 22050, 64) + chunk("data", noise(8000, 15))) << 1000;
    // mid(8) is the body of 16 bytes without id and size; two zero bytes make it 18.
    QTest::newRow("fmt of 18 bytes")
        << riff(chunk("fmt ", pcm16.mid(8) + le(0, 2)) + chunk("data", noise(400, 16))) << 100;
    QTest::newRow("chunks before and after the data")
        << riff(pcm16 + list + chunk("fact", le(100, 4)) + chunk("data", noise(400, 17)) +
                chunk("id3 ", noise(30, 18)))
        << 100;
    QTest::newRow("PEAK and cue chunks")
        << riff(pcm16 + chunk("PEAK", le(1, 4) + le(0, 4) + noise(16, 25)) +
                chunk("cue ", le(1, 4) + noise(24, 26)) + chunk("data", noise(400, 27)))
        << 100;
    // The five bytes are followed by a pad byte. A reader that skipped just five would look for
    // the next chunk one byte too early and miss the data.
    QTest::newRow("odd-sized chunk before the data")
        << riff(pcm16 + chunk("junk", noise(5, 19)) + chunk("data", noise(400, 20))) << 100;
    QTest::newRow("odd-sized data, then a chunk")
        << riff(fmt(1, 1, 8000, 8) + chunk("data", noise(301, 21)) + list) << 301;
    // The chunk claims 40000 bytes but 3000 are there: 3000 / 4 = 750 frames, taken from what the
    // file holds.
    QTest::newRow("data longer than the file")
        << riff(pcm16 + "data" + le(40000, 4) + noise(3000, 22)) << 750;
    // 4003 bytes are 1000 whole frames and 3 bytes over, which are dropped. Written without
    // chunk(), so no pad byte completes the last frame.
    QTest::newRow("data cut inside a frame")
        << riff(pcm16 + "data" + le(4003, 4) + noise(4003, 23)) << 1000;
    // A valid file without sound: both readers open it and find 0 frames, while decodeWave() gives
    // nothing.
    QTest::newRow("empty data chunk, then a chunk") << riff(pcm16 + chunk("data", {}) + list) << 0;
    // The false size must not matter: the chunks are followed as they stand, and the 100 frames
    // are found.
    QTest::newRow("RIFF size wrong")
        << "RIFF" + le(12345, 4) + "WAVE" + pcm16 + chunk("data", noise(400, 24)) << 100;
}

void TestWaveFile::plainFilesReadAsLibsndfileReadsThem() {
    QFETCH(QByteArray, file);
    QFETCH(int, frames);
    const QString path = write(file);

    const std::optional<Frames> ours = readByOwnReader(path);
    const std::optional<Frames> theirs = readBySndfile(path);
    QVERIFY(ours);
    QVERIFY(theirs);
    // `frames` is per channel, while the vector holds the samples of all channels.
    QCOMPARE(int64_t(ours->samples.size()), int64_t(frames) * ours->channels);
    QVERIFY(*ours == *theirs);
    QCOMPARE(SoundDecoder::decodeWave(path, 60) != nullptr, frames > 0);
}

// Our reader must decline each of these. `plays` tells whether decodeWave() still makes a sound of
// it, which is then libsndfile's doing.
void TestWaveFile::otherFilesAreLeftToLibsndfile_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("plays");
    const QByteArray pcm16 = fmt(1, 2, 44100, 16);
    QTest::newRow("µ-law") << plainWave(7, 1, 8, 1000, 31) << true;
    QTest::newRow("A-law") << plainWave(6, 2, 8, 1000, 32) << true;
    QTest::newRow("extensible µ-law")
        << riff(extensibleFmt(7, 1, 8000, 8) + chunk("data", noise(1000, 33))) << true;
    // fmt() gives these samples 2 bytes each, so the frame size is that of 16-bit sound and the
    // bit count alone sets the file apart.
    QTest::newRow("12 bits in 16") << plainWave(1, 1, 12, 1000, 34) << true;
    // Both sizes are those of a header written before the sound. The 400 bytes behind it are to be
    // heard, unlike the empty data chunk in a file whose RIFF size is right, which has 0 frames.
    QTest::newRow("a file never closed: RIFF of 8, empty data")
        << "RIFF" + le(8, 4) + "WAVE" + pcm16 + "data" + le(0, 4) + noise(400, 35) << true;
    // mid(4) cuts off "RIFF" so that the other four letters take its place; the rest is an
    // ordinary file.
    QTest::newRow("RF64") << "RF64" + riff(pcm16 + chunk("data", noise(400, 36))).mid(4) << true;
    // The LIST size is "INFO", the inner chunk's header and its body: 4 + 8 + 400 = 412. Seen from
    // outside, the file has no data chunk.
    QTest::newRow("a data chunk inside a LIST")
        << riff(pcm16 + "LIST" + le(4 + 8 + 400, 4) + "INFO" + chunk("data", noise(400, 40)))
        << true;
    QTest::newRow("a smpl chunk") << riff(pcm16 + chunk("smpl", QByteArray(36, '\0')) +
                                          chunk("data", noise(400, 41)))
                                  << true;
    QTest::newRow("an unknown codec") << plainWave(0x1234, 1, 16, 1000, 37) << false;
    QTest::newRow("no fmt chunk") << riff(chunk("data", noise(400, 38))) << false;
    QTest::newRow("no data chunk") << riff(pcm16) << false;
    QTest::newRow("not a WAVE") << noise(4000, 39) << false;
}

// Declined by our reader; libsndfile plays what it played before.
void TestWaveFile::otherFilesAreLeftToLibsndfile() {
    QFETCH(QByteArray, file);
    QFETCH(bool, plays);
    const QString path = write(file);

    QVERIFY(!readByOwnReader(path));
    QCOMPARE(SoundDecoder::decodeWave(path, 60) != nullptr, plays);
}

// A 2 s file read with a bound of 1 s gives exactly 1 s, at the mixer's rate.
void TestWaveFile::aSoundEndsAtItsBound() {
    // Written at the mixer's rate, so no resampling can shift the count: 2 × Rate frames go in and
    // exactly Rate must come out.
    const QString path = write(waveFile(sine(440, 2.0, Rate, 1, 0.5f), 1, Rate, WaveFormat::Pcm16));
    const std::shared_ptr<const SoundBuffer> sound = SoundDecoder::decodeWave(path, 1);
    QVERIFY(sound);
    QCOMPARE(sound->frames(), int64_t(Rate));
}

void TestWaveFile::aDecodeMapsOnlyTheLibrariesItNeeds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("withheld");
    QTest::addColumn<QString>("found");
    // 48 kHz is not the mixer's rate, so this one has to be resampled; the next is already at Rate
    // and has two channels.
    const QByteArray speech = waveFile(sine(440, 0.5, 48000, 1, 0.5f), 1, 48000, WaveFormat::Pcm16);
    const QByteArray chime = waveFile(sine(440, 0.5, Rate, 2, 0.5f), 2, Rate, WaveFormat::Pcm16);
    const QByteArray muLaw = plainWave(7, 1, 8, 4000, 51);
    QTest::newRow("16-bit at 48 kHz") << speech << "-"
                                      << "decoded=1 sndfile=0 codecs=0 samplerate=1";
    QTest::newRow("16-bit at 44.1 kHz") << chime << "-"
                                        << "decoded=1 sndfile=0 codecs=0 samplerate=0";
    QTest::newRow("16-bit at 44.1 kHz, no libsndfile")
        << chime << "libsndfile"
        << "decoded=1 sndfile=0 codecs=0 samplerate=0";
    // Without the resampler the decode fails altogether; the sound is not handed on at the wrong
    // rate.
    QTest::newRow("16-bit at 48 kHz, no libsamplerate")
        << speech << "libsamplerate"
        << "decoded=0 sndfile=0 codecs=0 samplerate=0";
    // The codecs show up although µ-law needs none of them: they come in along with libsndfile.
    QTest::newRow("µ-law") << muLaw << "-"
                           << "decoded=1 sndfile=1 codecs=1 samplerate=0";
    QTest::newRow("µ-law, no libsndfile") << muLaw << "libsndfile"
                                          << "decoded=0 sndfile=0 codecs=0 samplerate=0";
}

// In a process of its own, so that nothing this test ran before has loaded a library.
void TestWaveFile::aDecodeMapsOnlyTheLibrariesItNeeds() {
    QFETCH(QByteArray, file);
    QFETCH(QString, withheld);
    QFETCH(QString, found);
    QProcess child;
    // The file is written here, by the parent; the child gets its path, and with the program's
    // name these make the four arguments main() looks for.
    child.start(QCoreApplication::applicationFilePath(), {DecodeArgument, write(file), withheld});
    // Also false when the child could not be started, so a missing process fails here and not at
    // the comparison.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()), found + u'\n');
}

// Written out in place of a QTest macro, because the child's arguments must be caught before QTest
// reads them. The application object comes first, as arguments() needs it.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (const QStringList arguments = application.arguments();
        arguments.size() == 4 && arguments.at(1) == DecodeArgument)
        return decodeAndListLibraries(arguments.at(2), arguments.at(3));
    TestWaveFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_wave_file.moc"
