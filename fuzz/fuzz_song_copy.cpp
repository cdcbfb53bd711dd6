// Any bytes as a song's copy on disk, its sum made right so that all behind the header is read:
// refused, or parsed into a sound whose every sample lies within the bytes (the sanitizer stops a
// read past them). The same bytes as samples make a copy that reads back as they were.
// With KNR_SONG_COPY_SEED set, writes a seed there instead: the copy of a short sound.
#include "CacheFileInput.h"
#include "SeedOnRequest.h"
#include "SongCopies.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void parseAsFile(const QByteArray& bytes) {
    const CacheFileInput input(bytes);
    const std::optional<SongCopy::Copy> copy = SongCopy::parse(input.bytes());
    if (!copy)
        return;
    require(copy->sound->frames() > 0);
    std::vector<float> mix(size_t(copy->sound->frames()) * 2);
    copy->sound->copyOut(0, int(copy->sound->frames()), mix.data());
}

SongCopy::Rendering renderingOf(const QByteArray& bytes) {
    return {{QString::fromUtf8(bytes.left(64)), bytes.size(), 1673222400000000000},
            {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"), 5969788, -1},
            44100,
            2,
            1,
            26460000};
}

void writeAndReadBack(const QByteArray& bytes) {
    KeptSound sound;
    sound.channels = bytes.size() % 2 == 0 ? 2 : 1;
    sound.samples.resize(size_t(bytes.size()) / 2 / size_t(sound.channels) * size_t(sound.channels));
    if (sound.frames() == 0)
        return;
    std::memcpy(sound.samples.data(), bytes.constData(), sound.samples.size() * sizeof(int16_t));
    const SongCopy::Rendering rendering = renderingOf(bytes);
    const std::optional<SongCopy::Copy> read = SongCopy::parse(SongCopy::bytesOf(rendering, sound));
    require(read && read->rendering == rendering && read->sound->channels == sound.channels &&
            read->sound->samples == sound.samples);
}

QByteArray seed() {
    KeptSound sound;
    sound.channels = 1;
    sound.samples = {0, 1200, 2400, 1200, 0, -1200, -2400, -1200};
    return SongCopy::bytesOf(renderingOf("/usr/share/knr-40a/announce.mid"), sound);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    writeSeedOnRequest("KNR_SONG_COPY_SEED", &seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    parseAsFile(bytes);
    writeAndReadBack(bytes);
    return 0;
}
