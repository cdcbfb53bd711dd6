#include "SoundDecoder.h"

#include <QFile>

#include <mpg123.h>
#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SoundDecoder {

namespace {

constexpr int ReadChunkFrames = 4096;

bool hasRiffWaveHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12)
        return false;
    const QByteArray container = head.left(4);
    return (container == "RIFF" || container == "RF64") && head.mid(8, 4) == "WAVE";
}

bool isWaveContainer(int format) {
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
           container == SF_FORMAT_RF64;
}

std::vector<float> readAllFrames(SNDFILE* file, int channels, int64_t maxSourceFrames) {
    std::vector<float> samples;
    std::vector<float> chunk(size_t(ReadChunkFrames) * size_t(channels));
    int64_t total = 0;
    while (total < maxSourceFrames) {
        const sf_count_t wanted = std::min<int64_t>(ReadChunkFrames, maxSourceFrames - total);
        const sf_count_t got = sf_readf_float(file, chunk.data(), wanted);
        if (got <= 0)
            break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * channels);
        total += got;
    }
    return samples;
}

// Owns an mpg123 handle for one decode.
class MpegHandle {
public:
    MpegHandle() {
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_)
            return;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_FLOAT,
                     0.0);
        mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    }
    ~MpegHandle() {
        if (!handle_)
            return;
        if (opened_)
            mpg123_close(handle_);
        mpg123_delete(handle_);
    }
    MpegHandle(const MpegHandle&) = delete;
    MpegHandle& operator=(const MpegHandle&) = delete;

    bool open(const QString& path) {
        opened_ = handle_ && mpg123_open(handle_, QFile::encodeName(path).constData()) == MPG123_OK;
        return opened_;
    }
    mpg123_handle* get() const { return handle_; }

private:
    mpg123_handle* handle_ = nullptr;
    bool opened_ = false;
};

// The stream's first format, fixed for the whole decode so that every frame comes out alike.
bool lockFormat(mpg123_handle* handle, long& rate, int& channels) {
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK)
        return false;
    if (rate <= 0 || channels < 1)
        return false;
    mpg123_format_none(handle);
    return mpg123_format(handle, rate, channels, MPG123_ENC_FLOAT_32) == MPG123_OK;
}

std::vector<float> readAllMpeg(mpg123_handle* handle, int channels, int64_t maxSourceFrames) {
    std::vector<float> samples;
    std::vector<float> chunk(size_t(ReadChunkFrames) * size_t(channels));
    const size_t maxSamples = size_t(maxSourceFrames) * size_t(channels);
    int idleReads = 0;
    while (samples.size() < maxSamples) {
        size_t bytes = 0;
        const int result = mpg123_read(handle, chunk.data(), chunk.size() * sizeof(float), &bytes);
        const size_t count = std::min(bytes / sizeof(float), maxSamples - samples.size());
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + long(count));
        idleReads = count == 0 ? idleReads + 1 : 0;
        // A format change mid-stream reads nothing once; anything else ends the stream.
        if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || idleReads > 4)
            break;
    }
    samples.resize(samples.size() - samples.size() % size_t(channels));
    return samples;
}

std::vector<float> toStereo(const std::vector<float>& interleaved, int channels) {
    if (channels == 2)
        return interleaved;
    const size_t frames = interleaved.size() / size_t(channels);
    std::vector<float> stereo(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float* frame = &interleaved[i * size_t(channels)];
        stereo[2 * i] = frame[0];
        stereo[2 * i + 1] = channels == 1 ? frame[0] : frame[1];
    }
    return stereo;
}

std::vector<float> resampleStereo(std::vector<float> stereo, int sampleRate) {
    if (sampleRate == SoundBuffer::SampleRate || stereo.empty())
        return stereo;
    const double ratio = double(SoundBuffer::SampleRate) / double(sampleRate);
    const long inputFrames = long(stereo.size() / 2);
    std::vector<float> output(size_t(std::ceil(double(inputFrames) * ratio) + 16) * 2);
    SRC_DATA data{};
    data.data_in = stereo.data();
    data.input_frames = inputFrames;
    data.data_out = output.data();
    data.output_frames = long(output.size() / 2);
    data.src_ratio = ratio;
    data.end_of_input = 1;
    if (src_simple(&data, SRC_SINC_FASTEST, 2) != 0)
        return {};
    output.resize(size_t(data.output_frames_gen) * 2);
    return output;
}

} // namespace

std::shared_ptr<const SoundBuffer> toMixFormat(const std::vector<float>& interleaved, int channels,
                                               int sampleRate) {
    if (channels < 1 || sampleRate <= 0)
        return nullptr;
    auto sound = std::make_shared<SoundBuffer>();
    sound->samples = resampleStereo(toStereo(interleaved, channels), sampleRate);
    if (sound->samples.empty())
        return nullptr;
    return sound;
}

std::shared_ptr<const SoundBuffer> decodeWave(const QString& path, int maxSeconds) {
    if (!hasRiffWaveHeader(path))
        return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return nullptr;
    std::vector<float> samples;
    if (isWaveContainer(info.format) && info.channels > 0)
        samples = readAllFrames(file, info.channels, int64_t(maxSeconds) * info.samplerate);
    sf_close(file);
    return toMixFormat(samples, info.channels, info.samplerate);
}

std::shared_ptr<const SoundBuffer> decodeMpeg(const QString& path, int maxSeconds) {
    MpegHandle mpeg;
    if (!mpeg.open(path))
        return nullptr;
    long rate = 0;
    int channels = 0;
    if (!lockFormat(mpeg.get(), rate, channels))
        return nullptr;
    return toMixFormat(readAllMpeg(mpeg.get(), channels, int64_t(maxSeconds) * rate), channels,
                       int(rate));
}

} // namespace SoundDecoder
