// Any bytes as an announcement file: the reader never reads out of bounds, keeps one entry per
// line whatever it finds, stops at the first record past the lines, and reads the same with every
// line end written as a lone LF.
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
    const TapeFile::Reading reading = TapeFile::read(bytes);
    require(reading.entries.size() == size_t(reading.lineCount));
    require(reading.position >= 0 && reading.position <= reading.lineCount + 1);
    require(!reading.ok || (reading.lineCount > 0 && reading.position <= reading.lineCount));
    require(same(reading, TapeFile::read(withLfLineEnds(bytes))));
    return 0;
}
