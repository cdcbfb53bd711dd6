#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <vector>

// Test sounds made by our own code (and lame for MP3), and the measures the tests take of the
// mixed stream. Streams are interleaved float frames.
namespace TestSounds {

constexpr int Rate = 44100;

enum class WaveFormat { Pcm8, Pcm16, Pcm24, Pcm32, Float32, Float64 };

std::vector<float> sine(double frequency, double seconds, int sampleRate, int channels,
                        float amplitude);
std::vector<float> constant(float value, double seconds, int sampleRate, int channels);
// `first` then `second`, one after the other (same channel count).
std::vector<float> joined(std::vector<float> first, const std::vector<float>& second);

// A RIFF WAVE file. With `declaredFrames` >= 0 the header claims that many frames, whatever the
// data holds.
QByteArray waveFile(const std::vector<float>& interleaved, int channels, int sampleRate,
                    WaveFormat format, int64_t declaredFrames = -1);

// A Standard MIDI File of one note: format 0, 480 ticks a quarter note at 120 bpm, so 960 ticks
// make a second. The note sounds from tick 0 to `lengthTicks`, where the song ends.
constexpr int MidiTicksPerSecond = 960;
QByteArray midiNoteFile(int program, int note, int lengthTicks);
// The same song wrapped in RIFF (RMID).
QByteArray riffWrapped(const QByteArray& midiFile);

// Bytes from a fixed seed: the same "random" file every run.
QByteArray noise(int bytes, uint32_t seed);

// Writes the file, creating its folders.
bool writeFile(const QString& path, const QByteArray& bytes);
// MP3 at 128 kbit/s with lame (its LAME header lets the decoder drop delay and padding).
bool encodeMp3(const QString& wavePath, const QString& mp3Path);

// Amplitude of one frequency in the left channel of frames [first, first + count): a single DFT
// bin under a Hann window, so nearby tones leak little.
double toneAmplitude(const std::vector<float>& stream, int channels, int64_t first, int count,
                     double frequency);
double rms(const std::vector<float>& stream, int channels, int64_t first, int64_t count);
// Frequency of the left channel from its rising zero crossings.
double zeroCrossingFrequency(const std::vector<float>& stream, int channels, int sampleRate);
// Largest step between neighbouring samples of the left channel in [first, end).
double largestStep(const std::vector<float>& stream, int channels, int64_t first);
// Start of the first window (hop `hop`) at or after `from` where the frequency's amplitude
// reaches `threshold`; -1 when there is none.
int64_t findTone(const std::vector<float>& stream, int channels, int64_t from, int window, int hop,
                 double frequency, double threshold);

} // namespace TestSounds

// Collects what is written on stderr (file descriptor 2) between construction and finish().
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QByteArray finish();

private:
    QTemporaryFile file_;
    int savedStderr_ = -1;
};
