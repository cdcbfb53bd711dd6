// Writes platform/Cp932Tables.h: code page 932 as glibc's iconv "CP932" converts it, asked one
// byte, one byte pair and one code point at a time, so that the table converter gives exactly
// what iconv gave. No Qt: only iconv.
//   cp932tables OUTPUT    (the build's target cp932_tables runs it on the source tree)
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "cp932tables: %s\n", why.c_str());
    std::exit(1);
}

// What iconv made of one whole input: its output, or the error it stopped with.
struct Outcome {
    int error = 0; // 0, EILSEQ or EINVAL
    std::string out;
};

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            fail(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    Outcome convert(const std::string& in) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string inCopy = in;
        char* inPtr = inCopy.data();
        size_t inLeft = inCopy.size();
        char out[64];
        char* outPtr = out;
        size_t outLeft = sizeof out;
        Outcome outcome;
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            outcome.error = errno;
        else
            iconv(handle_, nullptr, nullptr, &outPtr, &outLeft);
        if (outcome.error != 0 && outcome.error != EILSEQ && outcome.error != EINVAL)
            fail("unexpected iconv error " + std::to_string(outcome.error));
        // A failed conversion must stop before the bad character, having written nothing.
        if (outcome.error != 0 && (inLeft != in.size() || outPtr != out))
            fail("iconv consumed part of a bad input");
        outcome.out.assign(out, size_t(outPtr - out));
        return outcome;
    }

private:
    iconv_t handle_;
};

constexpr char16_t NoCharacter = 0xFFFF;
constexpr uint8_t NoRow = 0xFF;
constexpr int FirstTrail = 0x40;
constexpr int TrailCount = 0xFC - FirstTrail + 1;
constexpr int BlockBits = 6;

// The one UTF-16 unit a code-page-932 sequence decodes to, or NoCharacter.
char16_t decoded(Iconv& decoder, const std::string& bytes, int* error) {
    const Outcome outcome = decoder.convert(bytes);
    *error = outcome.error;
    if (outcome.error != 0)
        return NoCharacter;
    if (outcome.out.size() != 4)
        fail("a sequence decoded to other than one character");
    uint32_t code = 0;
    std::memcpy(&code, outcome.out.data(), 4); // UTF-32LE on a little-endian build machine
    if (code >= NoCharacter)
        fail("a sequence decoded outside the basic plane's usable range");
    return char16_t(code);
}

struct Decoding {
    std::vector<char16_t> singleByte = std::vector<char16_t>(256, NoCharacter);
    std::vector<uint8_t> leadRow = std::vector<uint8_t>(256, NoRow);
    std::vector<std::vector<char16_t>> rows; // by leadRow, TrailCount trails from FirstTrail
};

Decoding decoding() {
    Iconv decoder("UTF-32LE", "CP932");
    Decoding table;
    for (int byte = 0; byte < 256; ++byte) {
        int error = 0;
        table.singleByte[size_t(byte)] = decoded(decoder, std::string(1, char(byte)), &error);
        if (error != EINVAL)
            continue; // a character, or a byte that starts none
        table.leadRow[size_t(byte)] = uint8_t(table.rows.size());
        std::vector<char16_t> row(TrailCount, NoCharacter);
        for (int trail = 0; trail < 256; ++trail) {
            const std::string pair{char(byte), char(trail)};
            const char16_t character = decoded(decoder, pair, &error);
            if (error == EINVAL)
                fail("a lead byte wants more than one trail byte");
            if (character == NoCharacter)
                continue;
            if (trail < FirstTrail || trail >= FirstTrail + TrailCount)
                fail("a trail byte outside 0x40-0xFC decodes");
            row[size_t(trail - FirstTrail)] = character;
        }
        table.rows.push_back(row);
    }
    return table;
}

// What a code point encodes to: nothing at all (iconv drops it), one byte or two; -1: no form.
int encoded(Iconv& encoder, uint32_t code, uint16_t* form) {
    std::string in(4, '\0');
    std::memcpy(in.data(), &code, 4);
    const Outcome outcome = encoder.convert(in);
    if (outcome.error == EILSEQ)
        return -1;
    if (outcome.error != 0 || outcome.out.size() > 2)
        fail("a code point encoded to more than two bytes");
    *form = 0;
    for (const char byte : outcome.out)
        *form = uint16_t(*form << 8 | uint8_t(byte));
    return int(outcome.out.size());
}

struct Encoding {
    std::vector<uint64_t> blockMask;
    std::vector<uint16_t> blockStart;
    std::vector<uint16_t> forms;
    std::vector<std::pair<uint32_t, uint32_t>> dropped; // first and last code point of each run
};

Encoding encoding() {
    Iconv encoder("CP932", "UTF-32LE");
    Encoding table;
    for (uint32_t code = 0; code <= 0x10FFFF; ++code) {
        uint16_t form = 0;
        const int length = encoded(encoder, code, &form);
        if (length == 0) {
            if (!table.dropped.empty() && table.dropped.back().second + 1 == code)
                table.dropped.back().second = code;
            else
                table.dropped.emplace_back(code, code);
            continue;
        }
        if (length < 0)
            continue;
        if (code > 0xFFFF)
            fail("a code point outside the basic plane has a form");
        if ((length == 1) != (form < 0x100))
            fail("a two-byte form with a zero lead byte");
        const size_t block = code >> BlockBits;
        while (table.blockMask.size() <= block) {
            table.blockMask.push_back(0);
            table.blockStart.push_back(uint16_t(table.forms.size()));
        }
        table.blockMask[block] |= uint64_t(1) << (code & ((1u << BlockBits) - 1));
        table.forms.push_back(form);
    }
    return table;
}

template <typename Value>
void writeValues(std::ostream& out, const std::vector<Value>& values, int perLine, int digits,
                 const char* indent = "    ") {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % size_t(perLine) == 0)
            out << indent;
        char text[24];
        std::snprintf(text, sizeof text, "0x%0*llX,", digits,
                      static_cast<unsigned long long>(values[i]));
        out << text << ((i + 1) % size_t(perLine) == 0 || i + 1 == values.size() ? "\n" : " ");
    }
}

std::string header(const Decoding& decode, const Encoding& encode) {
    std::ostringstream out;
    out << "// Generated by tools/cp932tables.cpp from glibc's iconv \"CP932\"; do not edit.\n"
           "// Remake with `cmake --build build --target cp932_tables`.\n"
           "#pragma once\n\n"
           "#include <cstdint>\n\n"
           "// clang-format off\n"
           "namespace Cp932Tables {\n\n"
           "static constexpr char16_t NoCharacter = 0xFFFF;\n"
           "static constexpr uint8_t NoRow = 0xFF;\n"
        << "static constexpr int FirstTrail = 0x" << std::hex << std::uppercase << FirstTrail
        << ";\nstatic constexpr int TrailCount = " << std::dec << TrailCount << ";\n"
        << "static constexpr int BlockBits = " << BlockBits << ";\n\n";
    out << "// The character of each byte; NoCharacter for a lead byte and a byte that is none.\n"
           "static constexpr char16_t singleByte[256] = {\n";
    writeValues(out, decode.singleByte, 12, 4);
    out << "};\n\n// Each lead byte's row in doubleByte, NoRow for the other bytes.\n"
           "static constexpr uint8_t leadRow[256] = {\n";
    writeValues(out, decode.leadRow, 16, 2);
    out << "};\n\n// The character of each lead and trail byte, NoCharacter where none.\n"
           "static constexpr char16_t doubleByte["
        << decode.rows.size() << "][TrailCount] = {\n";
    for (size_t row = 0; row < decode.rows.size(); ++row) {
        out << "    {\n";
        writeValues(out, decode.rows[row], 11, 4, "        ");
        out << "    },\n";
    }
    out << "};\n\n"
           "// The code points in blocks of 1 << BlockBits: a block's mask has a bit for each one\n"
           "// that has a form, and the first of these forms is forms[blockStart[block]]. Code\n"
           "// points past the last block have none.\n"
           "static constexpr int BlockCount = "
        << encode.blockMask.size() << ";\nstatic constexpr uint64_t blockMask[BlockCount] = {\n";
    writeValues(out, encode.blockMask, 4, 16);
    out << "};\nstatic constexpr uint16_t blockStart[BlockCount] = {\n";
    writeValues(out, encode.blockStart, 12, 4);
    out << "};\n\n// A form below 0x100 is one byte, the others a lead and a trail byte.\n"
           "static constexpr uint16_t forms["
        << encode.forms.size() << "] = {\n";
    writeValues(out, encode.forms, 12, 4);
    out << "};\n\n// Code points that iconv consumes and writes nothing for.\n"
           "struct CodeRange {\n    char32_t first;\n    char32_t last;\n};\n"
           "static constexpr CodeRange dropped[] = {\n";
    for (const auto& [first, last] : encode.dropped) {
        char text[48];
        std::snprintf(text, sizeof text, "    {0x%04X, 0x%04X},\n", first, last);
        out << text;
    }
    out << "};\n\n} // namespace Cp932Tables\n// clang-format on\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        fail("usage: cp932tables OUTPUT");
    const std::string text = header(decoding(), encoding());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush())
        fail(std::string("cannot write ") + argv[1]);
    return 0;
}
