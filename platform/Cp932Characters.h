#pragma once

#include <QByteArrayView>

// Walking a code-page-932 text character by character: a character is one byte, or a lead
// byte and the byte after it.
namespace Cp932Characters {

inline bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline bool isTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// The byte count of the character that starts at `at`. A lead byte with nothing after it
// counts as a character of its own.
inline qsizetype lengthAt(QByteArrayView bytes, qsizetype at) {
    return isLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2 : 1;
}

// The bytes that a sequence with no character at `at` stands for: a lead byte with a trail byte
// is one bad character of two bytes, anything else one.
inline qsizetype badSequenceLength(QByteArrayView bytes, qsizetype at) {
    return at + 1 < bytes.size() && isLeadByte(static_cast<unsigned char>(bytes[at])) &&
                   isTrailByte(static_cast<unsigned char>(bytes[at + 1]))
               ? 2
               : 1;
}

} // namespace Cp932Characters
