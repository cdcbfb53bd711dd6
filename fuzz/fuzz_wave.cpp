// Any bytes as a WAVE file for our own reader: declined, or read to exactly the frames its header
// promised within the bytes, in pieces of any size, without a read past them (the sanitizer
// stops one), and to the very floats libsndfile reads from the same bytes on disk where it opens
// them too. The input's first byte picks the piece size.
// With KNR_WAVE_SEED set, writes a seed there instead: a 16-bit stereo file with a chunk on
// either side of its data.
#include "DecoderLibraries.h"
#include "SeedOnRequest.h"
#include "WaveFile.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

QByteArray le(uint32_t value, int size) {
    QByteArray bytes;
    for (int k = 0; k < size; ++k)
        bytes.append(char((value >> (8 * k)) & 0xFF));
    return bytes;
}

QByteArray seed() {
    const QByteArray format = "fmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(48000, 4) +
                              le(192000, 4) + le(4, 2) + le(16, 2);
    QByteArray samples;
    for (int i = 0; i < 64; ++i)
        samples += le(uint32_t(i * 1024), 2) + le(uint32_t(-i * 512), 2);
    const QByteArray chunks = format + "LIST" + le(4, 4) + "INFO" + "data" +
                              le(uint32_t(samples.size()), 4) + samples + "junk" + le(3, 4) +
                              "abc" + '\0';
    return "RIFF" + le(uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// One file rewritten for every input.
const QString& diskFile() {
    static const QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("sound.wav"));
    return path;
}

// libsndfile's frames of the bytes; none when it does not open them.
std::optional<std::vector<float>> readBySndfile(const QByteArray& bytes, SF_INFO& info) {
    const DecoderLibraries::Sndfile* sndfile = DecoderLibraries::sndfile();
    require(sndfile);
    QFile file(diskFile());
    require(file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered));
    require(file.write(bytes) == bytes.size() && file.seek(0));
    SNDFILE* sound = sndfile->sf_open_fd(file.handle(), SFM_READ, &info, SF_FALSE);
    if (!sound)
        return std::nullopt;
    std::vector<float> samples(size_t(std::max<sf_count_t>(info.frames, 0)) *
                               size_t(std::max(info.channels, 0)));
    samples.resize(size_t(sndfile->sf_readf_float(sound, samples.data(), info.frames)) *
                   size_t(info.channels));
    sndfile->sf_close(sound);
    return samples;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    writeSeedOnRequest("KNR_WAVE_SEED", &seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int piece = size > 0 ? 1 + data[0] % 64 * 37 : 1;
    QBuffer source(&bytes);
    require(source.open(QIODevice::ReadOnly));
    const std::unique_ptr<WaveFile> wave = WaveFile::open(source);
    if (!wave)
        return 0;
    require(wave->channels() >= 1 && wave->channels() <= 1024 && wave->sampleRate() >= 1);
    require(wave->frames() >= 0 && wave->frames() * wave->channels() <= int64_t(size));
    std::vector<float> samples;
    std::vector<float> out(size_t(piece) * size_t(wave->channels()));
    while (const int64_t got = wave->read(out.data(), piece)) {
        require(got > 0 && got <= piece);
        samples.insert(samples.end(), out.begin(), out.begin() + got * wave->channels());
    }
    require(int64_t(samples.size()) == wave->frames() * wave->channels());
    SF_INFO info{};
    if (const std::optional<std::vector<float>> theirs = readBySndfile(bytes, info)) {
        require(info.channels == wave->channels() && info.samplerate == wave->sampleRate());
        require(theirs->size() == samples.size() &&
                (samples.empty() ||
                 std::memcmp(theirs->data(), samples.data(), samples.size() * sizeof(float)) == 0));
    }
    return 0;
}
