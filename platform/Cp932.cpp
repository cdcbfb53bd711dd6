#include "Cp932.h"

#include "Cp932Characters.h"
#include "Cp932Tables.h"

#include <cstdint>

// The tables give exactly what glibc's iconv "CP932" gave (tests/platform/test_cp932_iconv.cpp
// compares the two on every input of each kind), without mapping iconv's modules for the whole
// run. They are read-only: any thread converts without a state of its own.
namespace {

using namespace Cp932Tables;

// What QString::toUcs4 hands over for a lone surrogate.
constexpr char32_t ReplacementCharacter = 0xFFFD;

// A code point's bytes: `length` of them from `bytes` (high byte first), none for a character
// that iconv dropped, or NoForm.
struct Form {
    int length;
    uint16_t bytes;
};
constexpr int NoForm = -1;

[[gnu::noinline, gnu::cold]] bool isDropped(char32_t code) {
    for (const CodeRange& range : dropped) {
        if (code >= range.first && code <= range.last)
            return true;
    }
    return false;
}

// The set bits of a word. std::popcount is a call into libgcc on the baseline x86-64, which has
// no population-count instruction; this is a few inline instructions.
constexpr int bitCount(uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555;
    word = (word & 0x3333333333333333) + ((word >> 2) & 0x3333333333333333);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return int((word * 0x0101010101010101) >> 56);
}

// Inlined into each loop over a text: the call cost as much as the lookup.
[[gnu::always_inline]] inline Form formOf(char32_t code) {
    const char32_t block = code >> BlockBits;
    if (block < BlockCount) {
        const uint64_t mask = blockMask[block];
        const uint64_t bit = uint64_t(1) << (code & ((1u << BlockBits) - 1));
        if (mask & bit) {
            const uint16_t form = forms[blockStart[block] + bitCount(mask & (bit - 1))];
            return {form < 0x100 ? 1 : 2, form};
        }
    }
    return {isDropped(code) ? 0 : NoForm, 0};
}

// Hands `take` the form of each code point of the text as QString::toUcs4 reads it, until
// `take` returns false; returns whether it went through the whole text.
template <typename Take> bool forEachForm(const QString& text, Take take) {
    const auto* at = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = at + text.size();
    while (at < end) {
        char32_t code = *at++;
        if (QChar::isHighSurrogate(code) && at < end && QChar::isLowSurrogate(*at))
            code = QChar::surrogateToUcs4(char16_t(code), *at++);
        else if (QChar::isSurrogate(code))
            code = ReplacementCharacter;
        if (!take(formOf(code)))
            return false;
    }
    return true;
}

} // namespace

namespace Cp932 {

QByteArray fromUnicode(const QString& text) {
    if (text.isEmpty())
        return {};
    // A code unit is at most two bytes; a surrogate pair without a form is one '?'.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* to = out.data();
    forEachForm(text, [&to](Form form) {
        if (form.length == NoForm)
            *to++ = '?';
        if (form.length == 2)
            *to++ = char(form.bytes >> 8);
        if (form.length >= 1)
            *to++ = char(form.bytes & 0xFF);
        return true;
    });
    out.truncate(to - out.constData());
    return out;
}

QString toUnicode(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    // Every byte or pair of bytes is one character of the basic plane.
    QString out(bytes.size(), Qt::Uninitialized);
    auto* to = reinterpret_cast<char16_t*>(out.data());
    const auto* from = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        const uint8_t byte = from[at];
        char16_t character = singleByte[byte];
        qsizetype length = 1;
        if (character == NoCharacter && leadRow[byte] != NoRow && at + 1 < size) {
            const int trail = from[at + 1] - FirstTrail;
            if (trail >= 0 && trail < TrailCount)
                character = doubleByte[leadRow[byte]][trail];
            length = 2;
        }
        if (character == NoCharacter) {
            *to++ = u'?';
            at += Cp932Characters::badSequenceLength(bytes, at);
        } else {
            *to++ = character;
            at += length;
        }
    }
    out.truncate(to - reinterpret_cast<const char16_t*>(out.constData()));
    return out;
}

qsizetype byteCount(const QString& text) {
    qsizetype count = 0;
    forEachForm(text, [&count](Form form) {
        count += form.length == NoForm ? 1 : form.length;
        return true;
    });
    return count;
}

bool canEncode(const QString& text) {
    return forEachForm(text, [](Form form) { return form.length != NoForm; });
}

} // namespace Cp932
