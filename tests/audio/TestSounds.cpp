/*
 * Builds WAVE, MIDI and noise files as bytes in memory, and measures tone, level and steps in a
 * float stream. Samples go from a generator such as sine, perhaps through joined, into waveFile,
 * then to disk with writeFile, where encodeMp3 can take the wave file as its input. The measures
 * read the first channel of interleaved frames, and findTone is toneAmplitude moved along the
 * stream. StderrCapture stands apart: it redirects a descriptor the whole process shares, so
 * nested captures must finish in the reverse of the order they began.
 */
#include "TestSounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <unistd.h>

namespace TestSounds {

namespace {

// Keeps the low `size` bytes, lowest first. A negative number cast to uint64_t comes out in two's
// complement: -2 in two bytes is FE FF.
void appendLe(QByteArray& bytes, uint64_t value, int size) {
    for (int k = 0; k < size; ++k)
        bytes.append(char((value >> (8 * k)) & 0xFF));
}

// MIDI header fields go highest byte first: 480 in two bytes is 01 E0.
void appendBe(QByteArray& bytes, uint64_t value, int size) {
    for (int k = size - 1; k >= 0; --k)
        bytes.append(char((value >> (8 * k)) & 0xFF));
}

int bytesPerSample(WaveFormat format) {
    switch (format) {
    case WaveFormat::Pcm8:
        return 1;
    case WaveFormat::Pcm16:
        return 2;
    case WaveFormat::Pcm24:
        return 3;
    case WaveFormat::Pcm32:
    case WaveFormat::Float32:
        return 4;
    case WaveFormat::Float64:
        return 8;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new format is left out.
    return 2;
}

void appendSample(QByteArray& data, float sample, WaveFormat format) {
    // Without the clamp a loud sample would wrap: 2.0 as Pcm16 scales to 65534, whose two bytes
    // read back as -2.
    const double s = std::clamp(double(sample), -1.0, 1.0);
    switch (format) {
    case WaveFormat::Pcm8:
        // 8-bit WAVE samples are unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and
        // 255.
        appendLe(data, uint64_t(std::lround(s * 127.0) + 128), 1);
        return;
    case WaveFormat::Pcm16:
        appendLe(data, uint64_t(int64_t(std::lround(s * 32767.0))), 2);
        return;
    case WaveFormat::Pcm24:
        appendLe(data, uint64_t(int64_t(std::lround(s * 8388607.0))), 3);
        return;
    case WaveFormat::Pcm32:
        appendLe(data, uint64_t(std::llround(s * 2147483647.0)), 4);
        return;
    case WaveFormat::Float32: {
        const float f = float(s);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        appendLe(data, bits, 4);
        return;
    }
    case WaveFormat::Float64: {
        uint64_t bits = 0;
        std::memcpy(&bits, &s, sizeof bits);
        appendLe(data, bits, 8);
        return;
    }
    }
}

// MIDI's variable-length number: seven bits a byte, top bit set on all but the last. The groups
// are collected lowest first and written in reverse, so 960 becomes 87 40. Zero still gives one
// byte, and five groups are enough for 32 bits.
void appendVariableLength(QByteArray& bytes, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    groups[count++] = value & 0x7F;
    while (value >>= 7)
        groups[count++] = uint8_t((value & 0x7F) | 0x80);
    while (count > 0)
        bytes.append(char(groups[--count]));
}

} // namespace

std::vector<float> sine(double frequency, double seconds, int sampleRate, int channels,
                        float amplitude) {
    const int64_t frames = std::llround(seconds * sampleRate);
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int64_t i = 0; i < frames; ++i) {
        // The phase is worked out from the frame index rather than summed, so rounding errors
        // don't build up over a long tone.
        const double phase = 2.0 * std::numbers::pi * frequency * double(i) / sampleRate;
        std::fill_n(samples.begin() + i * channels, channels, float(amplitude * std::sin(phase)));
    }
    return samples;
}

std::vector<float> constant(float value, double seconds, int sampleRate, int channels) {
    return std::vector<float>(size_t(std::llround(seconds * sampleRate)) * size_t(channels), value);
}

std::vector<float> joined(std::vector<float> first, const std::vector<float>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

QByteArray waveFile(const std::vector<float>& interleaved, int channels, int sampleRate,
                    WaveFormat format, int64_t declaredFrames) {
    const int sampleBytes = bytesPerSample(format);
    QByteArray data;
    for (float sample : interleaved)
        appendSample(data, sample, format);
    // A declared count changes just the sizes in the header; the samples appended at the end stay
    // as given.
    const int64_t frames =
        declaredFrames >= 0 ? declaredFrames : int64_t(interleaved.size()) / channels;
    const uint64_t dataBytes = uint64_t(frames) * uint64_t(channels * sampleBytes);
    QByteArray file("RIFF");
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data chunk's header make the 36.
    appendLe(file, 36 + dataBytes, 4);
    file.append("WAVEfmt ");
    appendLe(file, 16, 4);
    const bool isFloat = format == WaveFormat::Float32 || format == WaveFormat::Float64;
    appendLe(file, isFloat ? 3 : 1, 2);
    appendLe(file, uint64_t(channels), 2);
    appendLe(file, uint64_t(sampleRate), 4);
    appendLe(file, uint64_t(sampleRate * channels * sampleBytes), 4);
    appendLe(file, uint64_t(channels * sampleBytes), 2);
    appendLe(file, uint64_t(8 * sampleBytes), 2);
    file.append("data");
    appendLe(file, dataBytes, 4);
    return file + data;
}

QByteArray midiNoteFile(int program, int note, int lengthTicks) {
    QByteArray track;
    track.append(QByteArray::fromHex("00FF510307A120")); // tempo: 500000 us a quarter note
    // Every event starts with its delta time; the program change and the note-on both have 0, so
    // the instrument is set before the note sounds at tick 0.
    track.append(char(0x00)).append(char(0xC0)).append(char(program));
    track.append(char(0x00)).append(char(0x90)).append(char(note)).append(char(100));
    // This is the delta time of the note-off that follows, and so the note's length.
    appendVariableLength(track, uint32_t(lengthTicks));
    track.append(char(0x80)).append(char(note)).append(char(0));
    track.append(QByteArray::fromHex("00FF2F00")); // end of track
    QByteArray file("MThd");
    appendBe(file, 6, 4);
    appendBe(file, 0, 2);   // format 0
    appendBe(file, 1, 2);   // one track
    appendBe(file, 480, 2); // ticks a quarter note
    file.append("MTrk");
    // The track is built apart from the file because its length has to stand before its bytes.
    appendBe(file, uint64_t(track.size()), 4);
    return file + track;
}

QByteArray riffWrapped(const QByteArray& midiFile) {
    QByteArray file("RIFF");
    // RIFF chunks start on even offsets. The pad byte counts in the outer size but not in the data
    // chunk's own: a 41-byte song gives 41 there and 4 + 8 + 42 = 54 outside.
    const qsizetype padded = midiFile.size() + (midiFile.size() & 1);
    appendLe(file, uint64_t(4 + 8 + padded), 4);
    file.append("RMIDdata");
    appendLe(file, uint64_t(midiFile.size()), 4);
    file.append(midiFile);
    if (midiFile.size() & 1)
        file.append(char(0));
    return file;
}

QByteArray noise(int bytes, uint32_t seed) {
    // The C++ standard fixes this generator's output for a given seed, so the bytes don't depend
    // on the library in use.
    std::mt19937 generator(seed);
    QByteArray data(bytes, Qt::Uninitialized);
    for (char& byte : data)
        byte = char(generator() & 0xFF);
    return data;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool encodeMp3(const QString& wavePath, const QString& mp3Path) {
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                        QStringLiteral("128"), wavePath, mp3Path});
    // waitForFinished is also false when lame can't be started, so a machine without it gives
    // false here.
    return lame.waitForFinished(60000) && lame.exitStatus() == QProcess::NormalExit &&
           lame.exitCode() == 0 && QFileInfo::exists(mp3Path);
}

double toneAmplitude(const std::vector<float>& stream, int channels, int64_t first, int count,
                     double frequency) {
    const int64_t frames = int64_t(stream.size()) / channels;
    // Cuts the window at the end of the stream; a `first` past the end leaves 0 frames. `count`
    // must not be negative, as std::clamp needs its bounds in order.
    count = int(std::clamp<int64_t>(frames - first, 0, count));
    if (count < 2)
        return 0.0;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    // The step assumes a stream at Rate; one at another rate would be measured at the wrong
    // frequency.
    const double step = 2.0 * std::numbers::pi * frequency / Rate;
    for (int n = 0; n < count; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / (count - 1));
        const double x = stream[size_t(first + n) * size_t(channels)] * w;
        re += x * std::cos(step * n);
        im -= x * std::sin(step * n);
        windowSum += w;
    }
    // hypot makes the result independent of the tone's phase. A sine puts half its amplitude in
    // this bin, scaled by the window's sum: amplitude 0.5 with a sum of 1000 gives about 250, and
    // 2 * 250 / 1000 is 0.5 again.
    return 2.0 * std::hypot(re, im) / windowSum;
}

double rms(const std::vector<float>& stream, int channels, int64_t first, int64_t count) {
    const int64_t frames = int64_t(stream.size()) / channels;
    // The mean is taken over the frames really there, so a range running past the end isn't
    // diluted with silence.
    count = std::clamp<int64_t>(frames - first, 0, count);
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (int64_t n = 0; n < count; ++n) {
        const double x = stream[size_t(first + n) * size_t(channels)];
        sum += x * x;
    }
    return std::sqrt(sum / double(count));
}

double zeroCrossingFrequency(const std::vector<float>& stream, int channels, int sampleRate) {
    const int64_t frames = int64_t(stream.size()) / channels;
    int64_t firstCrossing = -1, lastCrossing = -1, crossings = 0;
    for (int64_t n = 1; n < frames; ++n) {
        if (stream[size_t(n - 1) * size_t(channels)] < 0.0f &&
            stream[size_t(n) * size_t(channels)] >= 0.0f) {
            if (firstCrossing < 0)
                firstCrossing = n;
            lastCrossing = n;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // N crossings enclose N - 1 periods: crossings at frames 100, 200 and 300 at 44100 Hz give 2 *
    // 44100 / 200 = 441 Hz.
    return double(crossings - 1) * sampleRate / double(lastCrossing - firstCrossing);
}

double largestStep(const std::vector<float>& stream, int channels, int64_t first) {
    const int64_t frames = int64_t(stream.size()) / channels;
    double largest = 0.0;
    // The step into `first` from the frame before it counts too; frame 0 has none before it, hence
    // the lower bound of 1.
    for (int64_t n = std::max<int64_t>(first, 1); n < frames; ++n)
        largest = std::max(largest, double(std::fabs(stream[size_t(n) * size_t(channels)] -
                                                     stream[size_t(n - 1) * size_t(channels)])));
    return largest;
}

int64_t findTone(const std::vector<float>& stream, int channels, int64_t from, int window, int hop,
                 double frequency, double threshold) {
    const int64_t frames = int64_t(stream.size()) / channels;
    // Only whole windows are tried, so a stream shorter than `window` gives -1. `hop` must be
    // positive for the search to advance.
    for (int64_t at = std::max<int64_t>(from, 0); at + window <= frames; at += hop)
        if (toneAmplitude(stream, channels, at, window, frequency) >= threshold)
            return at;
    return -1;
}

} // namespace TestSounds

StderrCapture::StderrCapture() {
    if (!file_.open())
        return;
    // Text buffered before the capture goes to the old stderr, not into the file.
    std::fflush(stderr);
    savedStderr_ = dup(STDERR_FILENO);
    // Replacing the descriptor itself also catches output that bypasses the C++ streams, such as a
    // library's fprintf.
    dup2(file_.handle(), STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
    finish();
}

QByteArray StderrCapture::finish() {
    // -1 means nothing is redirected: the file didn't open, or finish() has already run. This lets
    // the destructor call it again without harm.
    if (savedStderr_ < 0)
        return {};
    // Has to come before the descriptor is put back, or text still buffered would go to the real
    // stderr and be missing from the result.
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    savedStderr_ = -1;
    // A second handle reads from the start; file_'s own shares its offset with the redirected
    // descriptor, which the writes have moved on.
    QFile written(file_.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return {};
    return written.readAll();
}
