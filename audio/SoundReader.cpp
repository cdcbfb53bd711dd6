/*
 * Gathers what is left of a reader's sound, chunk by chunk, into one growing buffer.
 */
#include "SoundReader.h"

#include <vector>

std::shared_ptr<const SoundBuffer> readWhole(SoundReader* reader) {
    if (!reader)
        return nullptr;
    constexpr int64_t ChunkFrames = 4096;
    auto sound = std::make_shared<SoundBuffer>();
    std::vector<float> chunk(size_t(ChunkFrames) * SoundBuffer::Channels);
    // Only a read of 0 ends the loop; a partly filled chunk adds just its own frames.
    while (const int64_t got = reader->read(chunk.data(), ChunkFrames))
        sound->samples.insert(sound->samples.end(), chunk.begin(),
                              chunk.begin() + got * SoundBuffer::Channels);
    if (sound->samples.empty())
        return nullptr;
    return sound;
}
