#include "WaveFile.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace {

constexpr int64_t RiffHeaderBytes = 12;
constexpr int64_t ChunkHeaderBytes = 8;
constexpr int64_t ReadChunkBytes = 64 * 1024;
constexpr int MaxChannels = 1024; // libsndfile refuses more
constexpr uint16_t FormatPcm = 0x0001;
constexpr uint16_t FormatFloat = 0x0003;
constexpr uint16_t FormatExtensible = 0xFFFE;
constexpr int64_t ExtensibleFormatBytes = 40;
// The sub-format GUID of WAVE_FORMAT_EXTENSIBLE past its first two bytes, which hold the format.
constexpr char GuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

uint16_t le16(const char* bytes) {
    return qFromLittleEndian<quint16>(bytes);
}

uint32_t le32(const char* bytes) {
    return qFromLittleEndian<quint32>(bytes);
}

bool isPrintable(char c) {
    return c >= 0x20 && c <= 0x7E;
}

struct Chunk {
    QByteArray id;
    uint32_t size = 0;
    int64_t body = 0; // where its bytes start
};

std::optional<Chunk> chunkAt(QIODevice& source, int64_t at) {
    if (!source.seek(at))
        return std::nullopt;
    const QByteArray head = source.read(ChunkHeaderBytes);
    if (head.size() < ChunkHeaderBytes)
        return std::nullopt;
    return Chunk{head.left(4), le32(head.constData() + 4), at + ChunkHeaderBytes};
}

bool isNamed(const Chunk& chunk) {
    return std::all_of(chunk.id.begin(), chunk.id.end(), isPrintable);
}

// Where the chunk after one ending at `end` starts; none where libsndfile would look elsewhere.
// It does not pad every odd size, but where it does not, it steps over a pad byte that is no
// letter.
std::optional<int64_t> afterPad(QIODevice& source, int64_t end, int64_t fileSize) {
    if (end % 2 == 0 || end >= fileSize)
        return end;
    char pad = 0;
    if (!source.seek(end) || !source.getChar(&pad) || isPrintable(pad))
        return std::nullopt;
    return end + 1;
}

// Where libsndfile's walk through the sub-chunks of a LIST (or INFO) chunk ends; none where that
// is not the chunk's end, or where it would back out to a data chunk inside.
std::optional<int64_t> listEnd(QIODevice& source, const Chunk& chunk) {
    const int64_t length = chunk.size;
    if (length < 4)
        return std::nullopt;
    if (length <= 8)
        return chunk.body + length;
    int64_t at = chunk.body;
    // Its count starts with the size field, so it stops four bytes short of a last bare marker.
    while (4 + (at - chunk.body) < length) {
        if (at >= source.size() || !source.seek(at))
            return std::nullopt;
        const QByteArray head = source.read(ChunkHeaderBytes);
        if (head.startsWith("INFO") || head.startsWith("adtl")) {
            at += 4;
            continue;
        }
        if (head.size() < ChunkHeaderBytes || head.startsWith("data") || head.startsWith("exif"))
            return std::nullopt;
        const uint32_t size = le32(head.constData() + 4);
        if (size > uint32_t(INT_MAX) - 1 || (head.startsWith("labl") && size < 5))
            return std::nullopt;
        at += ChunkHeaderBytes + size + size % 2;
    }
    if (at != chunk.body + length)
        return std::nullopt;
    return at;
}

// Where libsndfile ends reading a chunk that is not the data, before any pad byte; none where
// that is not the chunk's end or libsndfile refuses the chunk. It reads some chunks by their
// content: those whose reading we do not follow are declined.
std::optional<int64_t> chunkEnd(QIODevice& source, const Chunk& chunk, int channels) {
    const int64_t end = chunk.body + chunk.size;
    if (chunk.size > uint32_t(INT_MAX))
        return std::nullopt;
    if (chunk.id == "LIST" || chunk.id == "INFO")
        return listEnd(source, chunk);
    if (chunk.id == "fact")
        return chunk.size == 4 ? std::optional<int64_t>(end) : std::nullopt;
    if (chunk.id == "PEAK")
        return channels > 0 && chunk.size == 8 + 8 * uint32_t(channels)
                   ? std::optional<int64_t>(end)
                   : std::nullopt;
    if (chunk.id == "cue ") {
        // More than ten points are stepped over by their count rather than the size.
        char count[4];
        if (!source.seek(chunk.body) || source.read(count, 4) != 4)
            return std::nullopt;
        const uint32_t points = le32(count);
        return points <= 10 || 4 + 24 * uint64_t(points) == chunk.size ? std::optional<int64_t>(end)
                                                                       : std::nullopt;
    }
    if (chunk.id == "smpl" || chunk.id == "acid" || chunk.id == "bext" || chunk.id == "RIFF" ||
        chunk.id == "RIFX" || chunk.id == "WAVE")
        return std::nullopt;
    return end;
}

struct Format {
    WaveFile::Encoding encoding;
    int channels;
    int sampleRate;
};

std::optional<WaveFile::Encoding> encodingOf(uint16_t tag, int bits) {
    using Encoding = WaveFile::Encoding;
    if (tag == FormatPcm) {
        switch (bits) {
        case 8:
            return Encoding::Unsigned8;
        case 16:
            return Encoding::Signed16;
        case 24:
            return Encoding::Signed24;
        case 32:
            return Encoding::Signed32;
        }
    } else if (tag == FormatFloat) {
        if (bits == 32)
            return Encoding::Float32;
        if (bits == 64)
            return Encoding::Float64;
    }
    return std::nullopt;
}

// The fmt chunk's format when it is one we read; its block alignment must be what libsndfile
// reckons from the sample size, which is what it steps by.
std::optional<Format> formatOf(QIODevice& source, const Chunk& chunk) {
    if (chunk.size < 16 || chunk.size > uint32_t(INT_MAX) || !source.seek(chunk.body))
        return std::nullopt;
    const QByteArray fmt = source.read(std::min<int64_t>(chunk.size, ExtensibleFormatBytes));
    if (fmt.size() < 16)
        return std::nullopt;
    uint16_t tag = le16(fmt.constData());
    if (tag == FormatExtensible) {
        if (chunk.size < ExtensibleFormatBytes || fmt.size() < ExtensibleFormatBytes ||
            std::memcmp(fmt.constData() + 26, GuidTail, sizeof GuidTail - 1) != 0)
            return std::nullopt;
        tag = le16(fmt.constData() + 24);
    }
    const int channels = le16(fmt.constData() + 2);
    const uint32_t rate = le32(fmt.constData() + 4);
    const int blockAlign = le16(fmt.constData() + 12);
    const int bits = le16(fmt.constData() + 14);
    const std::optional<WaveFile::Encoding> encoding = encodingOf(tag, bits);
    if (!encoding || channels < 1 || channels > MaxChannels || rate < 1 ||
        rate > uint32_t(INT_MAX) || blockAlign != channels * (bits / 8))
        return std::nullopt;
    return Format{*encoding, channels, int(rate)};
}

int bytesPerSample(WaveFile::Encoding encoding) {
    switch (encoding) {
    case WaveFile::Encoding::Unsigned8:
        return 1;
    case WaveFile::Encoding::Signed16:
        return 2;
    case WaveFile::Encoding::Signed24:
        return 3;
    case WaveFile::Encoding::Signed32:
    case WaveFile::Encoding::Float32:
        return 4;
    case WaveFile::Encoding::Float64:
        return 8;
    }
    return 1;
}

// libsndfile's scaling: the integer over 2 to the power of its bits less one, in float.
template <class Sample>
void decode(const char* bytes, int64_t count, float* out, int step, Sample sample) {
    for (int64_t i = 0; i < count; ++i)
        out[i] = sample(bytes + i * step);
}

void decodeSamples(WaveFile::Encoding encoding, const char* bytes, int64_t count, float* out) {
    const int step = bytesPerSample(encoding);
    switch (encoding) {
    case WaveFile::Encoding::Unsigned8:
        return decode(bytes, count, out, step, [](const char* at) {
            return float(int(uint8_t(*at)) - 128) * (1.0f / 0x80);
        });
    case WaveFile::Encoding::Signed16:
        return decode(bytes, count, out, step,
                      [](const char* at) { return float(int16_t(le16(at))) * (1.0f / 0x8000); });
    case WaveFile::Encoding::Signed24:
        return decode(bytes, count, out, step, [](const char* at) {
            const uint32_t high = uint32_t(uint8_t(at[0])) << 8 | uint32_t(uint8_t(at[1])) << 16 |
                                  uint32_t(uint8_t(at[2])) << 24;
            return float(int32_t(high)) * (1.0f / 0x80000000u);
        });
    case WaveFile::Encoding::Signed32:
        return decode(bytes, count, out, step, [](const char* at) {
            return float(int32_t(le32(at))) * (1.0f / 0x80000000u);
        });
    case WaveFile::Encoding::Float32:
        return decode(bytes, count, out, step, [](const char* at) {
            float value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        });
    case WaveFile::Encoding::Float64:
        return decode(bytes, count, out, step, [](const char* at) {
            double value = 0;
            std::memcpy(&value, at, sizeof value);
            return float(value);
        });
    }
}

// What libsndfile's parser finds walking the chunks: the first fmt chunk and the only data chunk.
struct Layout {
    std::optional<Format> format;
    std::optional<Chunk> data;
};

// Follows libsndfile's walk, which goes on past the data chunk to the end of the file; none
// where the file is one we leave to it.
std::optional<Layout> layoutOf(QIODevice& source, int64_t fileSize) {
    Layout layout;
    int64_t at = RiffHeaderBytes;
    while (at < fileSize - 4) {
        const std::optional<Chunk> chunk = chunkAt(source, at);
        if (!chunk)
            return std::nullopt;
        if (!isNamed(*chunk)) {
            // libsndfile stops at a nameless chunk only on a four-byte boundary.
            if (layout.data && at % 4 == 0)
                break;
            return std::nullopt;
        }
        std::optional<int64_t> end;
        if (chunk->id == "fmt ") {
            if (layout.format || layout.data || !(layout.format = formatOf(source, *chunk)))
                return std::nullopt;
            end = chunk->body + chunk->size;
        } else if (chunk->id == "data") {
            if (!layout.format || layout.data)
                return std::nullopt;
            layout.data = chunk;
            end = chunk->body + chunk->size;
        } else {
            end = chunkEnd(source, *chunk, layout.format ? layout.format->channels : 0);
        }
        const std::optional<int64_t> next = end ? afterPad(source, *end, fileSize) : std::nullopt;
        if (!next)
            return std::nullopt;
        at = *next;
    }
    if (!layout.data)
        return std::nullopt;
    return layout;
}

// libsndfile reads the rest of a file whose empty data chunk sits in a RIFF of size 8 (a writer
// that never closed it), and refuses WavPack and Ogg data in a WAVE.
bool isPlainData(QIODevice& source, uint32_t riffSize, const Chunk& data) {
    if (data.size == 0 && riffSize == 8)
        return false;
    if (!source.seek(data.body))
        return false;
    const QByteArray start = source.read(4);
    return start != "wvpk" && start != "OggS";
}

} // namespace

std::unique_ptr<WaveFile> WaveFile::open(QIODevice& source) {
    if (source.isSequential() || !source.seek(0))
        return nullptr;
    const int64_t fileSize = source.size();
    const QByteArray head = source.read(RiffHeaderBytes);
    if (head.size() < RiffHeaderBytes || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return nullptr;
    const std::optional<Layout> layout = layoutOf(source, fileSize);
    if (!layout || !isPlainData(source, le32(head.constData() + 4), *layout->data) ||
        !source.seek(layout->data->body))
        return nullptr;
    const Format& format = *layout->format;
    const int64_t dataBytes = std::min<int64_t>(layout->data->size, fileSize - layout->data->body);
    const int64_t frameBytes = int64_t(format.channels) * bytesPerSample(format.encoding);
    return std::unique_ptr<WaveFile>(new WaveFile(source, format.encoding, format.channels,
                                                  format.sampleRate, dataBytes / frameBytes));
}

WaveFile::WaveFile(QIODevice& source, Encoding encoding, int channels, int sampleRate,
                   int64_t frames)
    : source_(source), encoding_(encoding), channels_(channels), sampleRate_(sampleRate),
      frames_(frames) {}

int64_t WaveFile::read(float* out, int64_t frames) {
    const int64_t frameBytes = int64_t(channels_) * bytesPerSample(encoding_);
    const int64_t wanted = std::min(
        {frames, frames_ - framesRead_, std::max<int64_t>(ReadChunkBytes / frameBytes, 1)});
    if (wanted <= 0)
        return 0;
    bytes_.resize(qsizetype(wanted * frameBytes));
    const int64_t got = source_.read(bytes_.data(), bytes_.size());
    const int64_t whole = std::max<int64_t>(got, 0) / frameBytes;
    decodeSamples(encoding_, bytes_.constData(), whole * channels_, out);
    // A file that shrank since the header was read ends here.
    framesRead_ = whole < wanted ? frames_ : framesRead_ + whole;
    return whole;
}
