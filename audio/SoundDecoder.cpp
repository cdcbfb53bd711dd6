/*
 * Turns WAVE and MPEG files into a stream of stereo float frames at the mixer's rate. Opening
 * picks a frame source (the plain reader, libsndfile or libmpg123), and a single adapter pulls
 * chunks from it, makes them stereo, resamples them where the rate differs and stops at the time
 * limit. Each source owns both its open file and its decoder, and closes the decoder first. A
 * failure at any step of opening comes out as a null pointer that passes through the later steps,
 * and the whole-file functions drain the same readers.
 */
#include "SoundDecoder.h"

#include "DecoderLibraries.h"
#include "RegularFile.h"
#include "WaveFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SoundDecoder {

namespace {

constexpr int64_t ReadChunkFrames = 4096;
constexpr int MixChannels = SoundBuffer::Channels;

// Only once openWave() or openMpeg() has found the library there.
const DecoderLibraries::Sndfile& sndfile() {
    return *DecoderLibraries::sndfile();
}

const DecoderLibraries::Mpg123& mpg123() {
    return *DecoderLibraries::mpg123();
}

// The frames a file holds, at its own rate and channel count.
class SourceFrames {
public:
    virtual ~SourceFrames() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    // Source frames of the whole sound when the header tells; -1 otherwise.
    virtual int64_t lengthHint() const = 0;
    // Up to `frames` interleaved frames; 0 at the end.
    virtual int64_t read(float* out, int64_t frames) = 0;
};

// Leaves the file 12 bytes in, so whoever reads next must place it. Bytes 4 to 7, the container's
// size, are not looked at.
bool hasRiffWaveHeader(QFile& file) {
    const QByteArray head = file.read(12);
    if (head.size() < 12)
        return false;
    const QByteArray container = head.left(4);
    return (container == "RIFF" || container == "RF64") && head.mid(8, 4) == "WAVE";
}

bool isWaveContainer(int format) {
    // The format also carries the sample encoding in its low bits: a 16-bit PCM WAVE is 0x010002,
    // and the mask leaves 0x010000, SF_FORMAT_WAV.
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
           container == SF_FORMAT_RF64;
}

// The plain samples our own reader takes.
class PlainWaveFrames : public SourceFrames {
public:
    // Takes `source` by reference and moves from it only on success, so that after a refusal the
    // caller still has the open file to offer to libsndfile.
    static std::unique_ptr<PlainWaveFrames> open(std::unique_ptr<QFile>& source) {
        std::unique_ptr<WaveFile> wave = WaveFile::open(*source);
        if (!wave)
            return nullptr;
        // The reader was opened on the QFile itself; moving the pointer that owns it leaves the
        // file at the same address.
        return std::unique_ptr<PlainWaveFrames>(
            new PlainWaveFrames(std::move(source), std::move(wave)));
    }

    int channels() const override { return wave_->channels(); }
    int sampleRate() const override { return wave_->sampleRate(); }
    int64_t lengthHint() const override { return wave_->frames(); }
    int64_t read(float* out, int64_t frames) override { return wave_->read(out, frames); }

private:
    PlainWaveFrames(std::unique_ptr<QFile> source, std::unique_ptr<WaveFile> wave)
        : source_(std::move(source)), wave_(std::move(wave)) {}

    // Declared before the reader, so it is destroyed after it.
    std::unique_ptr<QFile> source_; // what the reader reads
    std::unique_ptr<WaveFile> wave_;
};

// Every other WAVE, through libsndfile.
class SndfileWaveFrames : public SourceFrames {
public:
    static std::unique_ptr<SndfileWaveFrames> open(std::unique_ptr<QFile> source) {
        // The library is tested first because sndfile() dereferences it unchecked. The header
        // check, and perhaps the plain reader, have moved the position, hence the seek.
        if (!DecoderLibraries::sndfile() || !source->seek(0))
            return nullptr;
        SF_INFO info{};
        // libsndfile reads from where the descriptor stands, and leaves it open.
        SNDFILE* file = sndfile().sf_open_fd(source->handle(), SFM_READ, &info, SF_FALSE);
        if (!file)
            return nullptr;
        // The rate is divided by and the channel count sizes buffers later on, so neither may be
        // zero.
        if (!isWaveContainer(info.format) || info.channels < 1 || info.samplerate < 1) {
            sndfile().sf_close(file);
            return nullptr;
        }
        return std::unique_ptr<SndfileWaveFrames>(
            new SndfileWaveFrames(std::move(source), file, info));
    }
    // Runs before `source_` is destroyed, so the descriptor is still open while libsndfile closes.
    ~SndfileWaveFrames() override { sndfile().sf_close(file_); }
    SndfileWaveFrames(const SndfileWaveFrames&) = delete;
    SndfileWaveFrames& operator=(const SndfileWaveFrames&) = delete;

    int channels() const override { return info_.channels; }
    int sampleRate() const override { return info_.samplerate; }
    int64_t lengthHint() const override { return info_.frames; }
    int64_t read(float* out, int64_t frames) override {
        // Counted in frames, not single samples; a negative result becomes 0 and so reads as the
        // end.
        return std::max<sf_count_t>(sndfile().sf_readf_float(file_, out, frames), 0);
    }

private:
    SndfileWaveFrames(std::unique_ptr<QFile> source, SNDFILE* file, const SF_INFO& info)
        : source_(std::move(source)), file_(file), info_(info) {}

    std::unique_ptr<QFile> source_; // holds the descriptor libsndfile reads
    SNDFILE* file_;
    SF_INFO info_;
};

std::unique_ptr<SourceFrames> openWaveFrames(const QString& path) {
    // Opened here rather than by libsndfile, which would wait on a named pipe for ever.
    auto source = std::make_unique<QFile>();
    if (!RegularFile::open(path, *source).isOpen() || !hasRiffWaveHeader(*source))
        return nullptr;
    if (std::unique_ptr<PlainWaveFrames> plain = PlainWaveFrames::open(source))
        return plain;
    return SndfileWaveFrames::open(std::move(source));
}

// Owns an mpg123 handle for one decode.
class MpegHandle {
public:
    MpegHandle() {
        int error = MPG123_OK;
        handle_ = mpg123().mpg123_new(nullptr, &error);
        if (!handle_)
            return;
        // Float output is forced because the bytes are read straight into float buffers.
        mpg123().mpg123_param(handle_, MPG123_ADD_FLAGS,
                              MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_FLOAT, 0.0);
        // Keeps libmpg123 from changing the rate itself; that is left to MixFormatReader.
        mpg123().mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    }
    ~MpegHandle() {
        if (!handle_)
            return;
        if (opened_)
            mpg123().mpg123_close(handle_);
        mpg123().mpg123_delete(handle_);
    }
    MpegHandle(const MpegHandle&) = delete;
    MpegHandle& operator=(const MpegHandle&) = delete;

    // Opened here rather than by libmpg123, which would wait on a named pipe for ever.
    bool open(const QString& path) {
        // The order matters: without a handle the file is not even opened, and the descriptor
        // exists only once the file is open.
        opened_ = handle_ && RegularFile::open(path, source_).isOpen() &&
                  mpg123().mpg123_open_fd(handle_, source_.handle()) == MPG123_OK;
        return opened_;
    }
    mpg123_handle* get() const { return handle_; }

private:
    QFile source_; // libmpg123 reads its descriptor and leaves it open
    mpg123_handle* handle_ = nullptr;
    bool opened_ = false;
};

// The stream's first format, fixed for the whole decode so that every frame comes out alike.
bool lockFormat(mpg123_handle* handle, long& rate, int& channels) {
    int encoding = 0;
    // Reads far enough into the stream to learn its format, so it must follow a successful open.
    if (mpg123().mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK)
        return false;
    if (rate <= 0 || channels < 1)
        return false;
    // Clears every accepted format, so that the one set next is the only one left.
    mpg123().mpg123_format_none(handle);
    return mpg123().mpg123_format(handle, rate, channels, MPG123_ENC_FLOAT_32) == MPG123_OK;
}

class MpegFrames : public SourceFrames {
public:
    static std::unique_ptr<MpegFrames> open(const QString& path) {
        if (!DecoderLibraries::mpg123())
            return nullptr;
        auto frames = std::unique_ptr<MpegFrames>(new MpegFrames);
        // On failure `frames` is destroyed here, and MpegHandle closes only what it had opened.
        if (!frames->mpeg_.open(path) ||
            !lockFormat(frames->mpeg_.get(), frames->rate_, frames->channels_))
            return nullptr;
        return frames;
    }

    int channels() const override { return channels_; }
    int sampleRate() const override { return int(rate_); }
    int64_t lengthHint() const override {
        const off_t length = mpg123().mpg123_length(mpeg_.get());
        return length < 0 ? -1 : int64_t(length);
    }
    int64_t read(float* out, int64_t frames) override {
        int64_t got = 0;
        // One call may give less than was asked. With 4096 stereo frames wanted and 1152 read, the
        // next call writes 2304 floats further on and asks for 2944.
        while (got < frames && !ended_)
            got += readOnce(out + got * channels_, frames - got);
        return got;
    }

private:
    MpegFrames() = default;

    int64_t readOnce(float* out, int64_t frames) {
        size_t bytes = 0;
        const int result = mpg123().mpg123_read(
            mpeg_.get(), out, size_t(frames) * size_t(channels_) * sizeof(float), &bytes);
        // 9216 bytes are 2304 floats, or 1152 stereo frames.
        const int64_t count = int64_t(bytes / sizeof(float)) / channels_;
        // Counts empty reads in a row; the fifth ends the stream, so that a decoder which keeps
        // reporting success without data cannot hold read() in its loop.
        idleReads_ = count == 0 ? idleReads_ + 1 : 0;
        // A format change mid-stream reads nothing once; anything else ends the stream.
        ended_ = (result != MPG123_OK && result != MPG123_NEW_FORMAT) || idleReads_ > 4;
        // Returned even when the stream has just ended, since the last call may still have brought
        // frames.
        return count;
    }

    MpegHandle mpeg_;
    long rate_ = 0;
    int channels_ = 0;
    int idleReads_ = 0;
    bool ended_ = false;
};

// The source's first `maxSeconds` made stereo and resampled to the mixer's rate, a chunk at a
// time. The resampler is loaded only for a source at another rate.
class MixFormatReader : public SoundReader {
public:
    MixFormatReader(std::unique_ptr<SourceFrames> source, int maxSeconds)
        : source_(std::move(source)), maxFrames_(int64_t(maxSeconds) * source_->sampleRate()),
          ratio_(double(SoundBuffer::SampleRate) / double(source_->sampleRate())),
          raw_(size_t(ReadChunkFrames) * size_t(source_->channels())),
          input_(size_t(ReadChunkFrames) * MixChannels) {
        // With the library missing or src_new() failing, `resampler_` stays null and isUsable()
        // turns the reader down.
        if (source_->sampleRate() != SoundBuffer::SampleRate &&
            (resampling_ = DecoderLibraries::samplerate())) {
            int error = 0;
            resampler_ = resampling_->src_new(SRC_SINC_FASTEST, MixChannels, &error);
        }
    }
    ~MixFormatReader() override {
        if (resampler_)
            resampling_->src_delete(resampler_);
    }
    MixFormatReader(const MixFormatReader&) = delete;
    MixFormatReader& operator=(const MixFormatReader&) = delete;

    // An exact comparison is enough: equal rates divide to exactly 1.0. Any other rate needs the
    // resampler, or the sound would play at the wrong speed.
    bool isUsable() const { return resampler_ || ratio_ == 1.0; }

    int64_t lengthHint() const override {
        const int64_t frames = source_->lengthHint();
        // The limit applies in source frames, before the conversion: 1000 frames at 48000 Hz give
        // 918.75, rounded up to 919.
        return frames < 0 ? -1 : int64_t(std::ceil(double(std::min(frames, maxFrames_)) * ratio_));
    }

    int64_t read(float* out, int64_t maxFrames) override {
        int64_t produced = 0;
        // The resampler may take input without giving output yet, so this goes on until there are
        // frames; 0 then tells the caller that the sound is over.
        while (produced == 0 && !ended_ && maxFrames > 0) {
            // Refilled only once the chunk is used up, since refill() overwrites it and a small
            // `out` can leave part of it waiting.
            if (inputUsed_ == inputFrames_ && !sourceEnded_)
                sourceEnded_ = !refill();
            produced = resampler_ ? resample(out, maxFrames) : copy(out, maxFrames);
            // The source's end alone is not enough: the resampler may still hold a tail, so the
            // sound ends only when a pass with no input left gives nothing.
            ended_ = ended_ || (produced == 0 && sourceEnded_ && inputUsed_ == inputFrames_);
        }
        return produced;
    }

private:
    // The next chunk of the source as stereo; false when the source has no more.
    bool refill() {
        const int channels = source_->channels();
        // Cuts the last chunk at the limit: with 5000 frames allowed, the second read asks for 904
        // and the third finds 0 wanted, which counts as the end.
        const int64_t wanted = std::min(ReadChunkFrames, maxFrames_ - framesRead_);
        inputFrames_ = wanted > 0 ? source_->read(raw_.data(), wanted) : 0;
        framesRead_ += inputFrames_;
        inputUsed_ = 0;
        for (int64_t i = 0; i < inputFrames_; ++i) {
            const float* frame = &raw_[size_t(i * channels)];
            input_[size_t(2 * i)] = frame[0];
            // Mono is doubled; of three or more channels the first two are kept.
            input_[size_t(2 * i + 1)] = channels == 1 ? frame[0] : frame[1];
        }
        return inputFrames_ > 0;
    }

    int64_t copy(float* out, int64_t maxFrames) {
        const int64_t count = std::min(maxFrames, inputFrames_ - inputUsed_);
        std::copy_n(input_.begin() + inputUsed_ * MixChannels, count * MixChannels, out);
        inputUsed_ += count;
        return count;
    }

    int64_t resample(float* out, int64_t maxFrames) {
        SRC_DATA data{};
        data.data_in = input_.data() + inputUsed_ * MixChannels;
        data.input_frames = long(inputFrames_ - inputUsed_);
        data.data_out = out;
        data.output_frames = long(maxFrames);
        data.src_ratio = ratio_;
        // Tells libsamplerate to give out what it still holds. It is first set on the pass where
        // refill() found nothing, with no input frames left.
        data.end_of_input = sourceEnded_ ? 1 : 0;
        if (resampling_->src_process(resampler_, &data) != 0) {
            // An error ends the sound here; frames from earlier reads stand.
            ended_ = true;
            return 0;
        }
        // Often less than was offered; the rest is offered again on the next pass.
        inputUsed_ += data.input_frames_used;
        return data.output_frames_gen;
    }

    std::unique_ptr<SourceFrames> source_;
    const int64_t maxFrames_; // of the source
    const double ratio_;
    const DecoderLibraries::Samplerate* resampling_ = nullptr;
    SRC_STATE* resampler_ = nullptr; // none when the source is at the mixer's rate already
    std::vector<float> raw_;         // one chunk in the source's channels
    std::vector<float> input_;       // that chunk made stereo
    int64_t framesRead_ = 0;         // of the source
    int64_t inputFrames_ = 0;
    int64_t inputUsed_ = 0;
    bool sourceEnded_ = false;
    bool ended_ = false;
};

std::unique_ptr<SoundReader> inMixFormat(std::unique_ptr<SourceFrames> source, int maxSeconds) {
    if (!source)
        return nullptr;
    auto reader = std::make_unique<MixFormatReader>(std::move(source), maxSeconds);
    // An unusable reader is destroyed on return, and its source and file with it.
    return reader->isUsable() ? std::move(reader) : nullptr;
}

} // namespace

std::unique_ptr<SoundReader> openWave(const QString& path, int maxSeconds) {
    return inMixFormat(openWaveFrames(path), maxSeconds);
}

std::unique_ptr<SoundReader> openMpeg(const QString& path, int maxSeconds) {
    return inMixFormat(MpegFrames::open(path), maxSeconds);
}

std::shared_ptr<const SoundBuffer> decodeWave(const QString& path, int maxSeconds) {
    // The temporary reader lives until readWhole() returns; when opening failed, readWhole() is
    // given null.
    return readWhole(openWave(path, maxSeconds).get());
}

std::shared_ptr<const SoundBuffer> decodeMpeg(const QString& path, int maxSeconds) {
    return readWhole(openMpeg(path, maxSeconds).get());
}

} // namespace SoundDecoder
