// midichime: writes the sample announcement chime as a Standard MIDI File (format 0): three
// rising vibraphone notes, "ピン・ポン・パーン". Usage: midichime OUTPUT.mid
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int TicksPerQuarter = 480;
constexpr int Vibraphone = 11; // General MIDI program 12, counted from 0
constexpr uint8_t Channel = 0;

// Splits the value into 7-bit groups, lowest first, then writes them highest first with the top
// bit set on each byte but the last. 480 gives groups 0x60 and 0x03, written as 0x83 0x60. The
// four groups hold 28 bits, so a value must not exceed 0x0FFFFFFF.
void appendVariableLength(Bytes& out, uint32_t value) {
    uint8_t groups[4];
    int count = 0;
    // Runs at least once, so 0 still yields one byte.
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(uint8_t(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

void appendBigEndian(Bytes& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(uint8_t((value >> shift) & 0xFF));
}

struct Note {
    uint8_t key;
    uint32_t ticks;
};

Bytes track() {
    Bytes events;
    // 100 beats a minute.
    appendVariableLength(events, 0);
    events.insert(events.end(), {0xFF, 0x51, 0x03});
    // Microseconds per quarter note: 60,000,000 / 100. The three bytes must match the length 0x03
    // just written.
    appendBigEndian(events, 600000, 3);
    appendVariableLength(events, 0);
    events.insert(events.end(), {uint8_t(0xC0 | Channel), uint8_t(Vibraphone)});
    const Note notes[] = {{77, 240}, {81, 240}, {84, 960}}; // F5, A5, C6
    for (const Note& note : notes) {
        // Times count from the previous event, so 0 starts each note as the last one ends.
        appendVariableLength(events, 0);
        events.insert(events.end(), {uint8_t(0x90 | Channel), note.key, 100});
        appendVariableLength(events, note.ticks);
        events.insert(events.end(), {uint8_t(0x80 | Channel), note.key, 0});
    }
    // Let the last note ring out before the track ends.
    appendVariableLength(events, TicksPerQuarter);
    events.insert(events.end(), {0xFF, 0x2F, 0x00});
    return events;
}

Bytes midiFile() {
    Bytes out{'M', 'T', 'h', 'd'};
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, 0, 2); // format 0
    appendBigEndian(out, 1, 2); // one track
    appendBigEndian(out, TicksPerQuarter, 2);
    // Built before its header is written, because the header carries the track's length in bytes.
    const Bytes events = track();
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    appendBigEndian(out, uint32_t(events.size()), 4);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: midichime OUTPUT.mid\n", stderr);
        return 2;
    }
    const Bytes bytes = midiFile();
    FILE* file = std::fopen(argv[1], "wb");
    // Closing is checked too, since buffered bytes may reach the disk only then.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
