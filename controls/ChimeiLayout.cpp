#include "ChimeiLayout.h"

#include "Cp932Characters.h"

#include <algorithm>

namespace {

using Cp932Characters::lengthAt;

constexpr unsigned char VoicedMark = 0xDE;     // ﾞ
constexpr unsigned char SemiVoicedMark = 0xDF; // ﾟ

// Half-width katakana ｦ..ﾝ, the characters a sound mark belongs to.
bool isHalfWidthKana(unsigned char byte) {
    return byte >= 0xA6 && byte <= 0xDD;
}

// True when the one-byte character at `at` is a kana followed by its sound mark: the two
// fill a cell together.
bool kanaWithMarkAt(QByteArrayView bytes, qsizetype at) {
    if (at + 1 >= bytes.size() || !isHalfWidthKana(static_cast<unsigned char>(bytes[at])))
        return false;
    const auto next = static_cast<unsigned char>(bytes[at + 1]);
    return next == VoicedMark || next == SemiVoicedMark;
}

// The byte count of the cell that starts at `at`.
qsizetype cellLengthAt(QByteArrayView bytes, qsizetype at) {
    if (lengthAt(bytes, at) == 2 || kanaWithMarkAt(bytes, at))
        return 2;
    // A half-width character pairs with the next one unless that one is full-width or needs
    // its cell for its own sound mark.
    const qsizetype next = at + 1;
    if (next < bytes.size() && lengthAt(bytes, next) == 1 && !kanaWithMarkAt(bytes, next))
        return 2;
    return 1;
}

struct Placement {
    int firstTop;
    int pitch;
};

// Each standing layout centres the name in the 192-pixel strip.
Placement placementFor(int count, int16_t mode) {
    switch (count) {
    case 0:
        return {0, 0};
    case 1:
        return {80, 0};
    case 2:
        return mode == 2 ? Placement{48, 64} : Placement{32, 96};
    case 3:
        return {16, 64};
    case 4:
        return {8, 48};
    case 5:
        return {4, 38};
    default:
        return {0, ChimeiLayout::CellPitch};
    }
}

int ceilDiv(int numerator, int denominator) {
    return numerator >= 0 ? (numerator + denominator - 1) / denominator
                          : -(-numerator / denominator);
}

} // namespace

ChimeiLayout::ChimeiLayout(QByteArray bytes, int16_t mode) : bytes_(std::move(bytes)) {
    bytes_.squeeze(); // a conversion leaves room for several times the bytes it made
    for (qsizetype at = 0; at < bytes_.size();) {
        at += cellLengthAt(bytes_, at);
        starts_.push_back(int32_t(at));
    }
    starts_.shrink_to_fit();
    const Placement placement = placementFor(count(), mode);
    firstTop_ = placement.firstTop;
    pitch_ = placement.pitch;
}

QByteArray ChimeiLayout::piece(int index) const {
    const size_t at = size_t(index);
    return bytes_.mid(starts_[at], starts_[at + 1] - starts_[at]);
}

std::pair<int, int> ChimeiLayout::cellsWithin(int from, int to) const {
    if (pitch_ == 0) {
        const bool reaches = count() > 0 && firstTop_ < to && firstTop_ + CellExtent > from;
        return reaches ? std::pair{0, count()} : std::pair{0, 0};
    }
    const int first = std::clamp(ceilDiv(from - CellExtent + 1 - firstTop_, pitch_), 0, count());
    const int last = std::clamp(ceilDiv(to - firstTop_, pitch_), first, count());
    return {first, last};
}

qsizetype ChimeiLayout::bytesHeld() const {
    return qsizetype(sizeof(*this)) + bytes_.capacity() +
           qsizetype(starts_.capacity() * sizeof(int32_t));
}
