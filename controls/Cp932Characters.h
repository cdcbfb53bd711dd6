#pragma once

#include <QByteArrayView>

// Walking a code-page-932 text character by character: a character is one byte, or a lead
// byte and the byte after it.
namespace Cp932Characters {

inline bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The byte count of the character that starts at `at`. A lead byte with nothing after it
// counts as a character of its own.
inline qsizetype lengthAt(QByteArrayView bytes, qsizetype at) {
    return isLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2 : 1;
}

} // namespace Cp932Characters
