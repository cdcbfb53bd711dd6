// Any bytes as an announcement file: the reader never reads out of bounds, keeps one entry per
// line whatever it finds, stops at the first record past the lines, reads nothing of a file of
// more lines than a tape holds, and reads the same with every line end written as a lone LF.
#include "TapeFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

QByteArray withLfLineEnds(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            out.append(bytes[i]);
        else if (i + 1 == bytes.size() || bytes[i + 1] != '\n')
            out.append('\n');
    }
    return out;
}

// The lines of a file with LF line ends, counted apart from the reader.
int64_t linesOf(const QByteArray& lfBytes) {
    return lfBytes.count('\n') + (!lfBytes.isEmpty() && !lfBytes.endsWith('\n') ? 1 : 0);
}

bool same(const TapeFile::Reading& a, const TapeFile::Reading& b) {
    if (a.ok != b.ok || a.lineCount != b.lineCount || a.position != b.position ||
        a.entries.size() != b.entries.size())
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const TapeEntry& x = a.entries[i];
        const TapeEntry& y = b.entries[i];
        if (x.Text != y.Text || x.LinkToData != y.LinkToData || x.SoundFlag != y.SoundFlag)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray lfBytes = withLfLineEnds(bytes);
    const std::optional<TapeFile::Reading> read = TapeFile::read(bytes);
    const std::optional<TapeFile::Reading> readLf = TapeFile::read(lfBytes);
    require(read.has_value() == (linesOf(lfBytes) <= TapeFile::MaxEntries));
    require(read.has_value() == readLf.has_value());
    if (!read)
        return 0;
    const TapeFile::Reading& reading = *read;
    require(reading.lineCount == linesOf(lfBytes));
    require(reading.entries.size() == size_t(reading.lineCount));
    require(reading.position >= 0 && reading.position <= reading.lineCount + 1);
    require(!reading.ok || (reading.lineCount > 0 && reading.position <= reading.lineCount));
    require(same(reading, *readLf));
    return 0;
}
