/*
 * Draws a short code-page-932 piece in black on white into a square scratch image, with the
 * changes that vertical writing needs. For each piece, print clears the image, has
 * verticalAdjustment choose the bytes and their offset, picks one face from the first character
 * and sets the glyphs along a pen. Nothing is transposed here: the return value only tells the
 * caller that the piece is one of the characters to be turned.
 */
#include "DotMatrixCell.h"

#include "Cp932.h"
#include "Cp932Characters.h"

#include <algorithm>

namespace {

using Cp932Characters::isLeadByte;

// Two-byte codes below 0x889F (symbols, kana, Latin, Greek, Cyrillic) as signed numbers.
constexpr int16_t FirstKanjiCode = -30561;
// Full-width digits and Latin letters, 0x824F..0x829A as signed numbers.
constexpr int16_t FirstAlphanumericCode = -32177;
constexpr int16_t LastAlphanumericCode = -32102;

constexpr QRgb Paper = 0xFFFFFFFF;
constexpr QRgb Ink = 0xFF000000;

QByteArray cp932(const char16_t* text) {
    return Cp932::fromUnicode(QString::fromUtf16(text));
}

} // namespace

// `glyphs` is not copied and must outlive the cell. The special characters are encoded once here,
// so that verticalAdjustment can compare bytes directly.
DotMatrixCell::DotMatrixCell(const DotGlyphSource& glyphs)
    : glyphs_(glyphs), scratch_(Size, Size, QImage::Format_RGB32), longVowel_(cp932(u"ー")),
      verticalBar_(cp932(u"丨")), shiftedKanji_{cp932(u"申"), cp932(u"山")}, stops_{cp932(u"。"),
                                                                                    cp932(u"、")} {
    static constexpr std::array<const char16_t*, 26> turned{
        u"（", u"）", u"『", u"』", u"〔", u"〕", u"「", u"」", u"［", u"］", u"＜", u"＞", u"｛",
        u"｝", u"〈", u"〉", u"《", u"》", u"【", u"】", u"～", u"＝", u"→",  u"←",  u"⇒",  u"⇔"};
    std::transform(turned.begin(), turned.end(), turned_.begin(), cp932);
    clear();
}

void DotMatrixCell::clear() {
    scratch_.fill(Paper);
}

bool DotMatrixCell::print(const QByteArray& piece, int16_t fontMode, bool bold) {
    clear();
    if (piece.isEmpty())
        return false;
    const Adjustment adjustment = verticalAdjustment(piece, fontMode);
    // The face follows the original piece, not its replacement: ー lies below FirstKanjiCode, so in
    // mode 2 the bar drawn for it is in Mincho.
    const DotFace face = faceFor(fontMode, firstCode(piece));
    const QByteArray& bytes = adjustment.printed;
    int penX = adjustment.offset.x();
    for (qsizetype i = 0; i < bytes.size();) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (isLeadByte(first) && i + 1 == bytes.size())
            break; // a lead byte without its trail byte is no character
        const bool twoBytes = isLeadByte(first);
        const uint16_t code =
            twoBytes ? uint16_t(first << 8 | static_cast<unsigned char>(bytes[i + 1])) : first;
        i += twoBytes ? 2 : 1;
        DotGlyph glyph = glyphs_.glyph(face, code);
        if (bold)
            glyph = glyph.emboldened();
        printGlyph(glyph, penX, adjustment.offset.y());
        // An empty glyph has advance 0; the pen then moves by a full or half cell, so a character
        // without a glyph still keeps its space.
        penX += glyph.advance > 0 ? glyph.advance : (twoBytes ? Size : Size / 2);
    }
    return adjustment.transposed;
}

// Dots outside the image are skipped, which the offsets rely on: a negative `top` puts rows above
// the first scan line. Only ink is written, so overlapping glyphs merge.
void DotMatrixCell::printGlyph(const DotGlyph& glyph, int penX, int top) {
    for (int row = 0; row < int(glyph.rows.size()); ++row) {
        const int y = top + glyph.top + row;
        if (y < 0 || y >= Size)
            continue;
        auto* line = reinterpret_cast<QRgb*>(scratch_.scanLine(y));
        for (int column = 0; column < glyph.width; ++column) {
            const int x = penX + glyph.left + column;
            if (x >= 0 && x < Size && glyph.dot(column, row))
                line[x] = Ink;
        }
    }
}

// Pieces are compared whole, so a special character gets its adjustment only when it stands alone
// in the piece.
DotMatrixCell::Adjustment DotMatrixCell::verticalAdjustment(const QByteArray& piece,
                                                            int16_t fontMode) const {
    if (piece == longVowel_)
        return {verticalBar_, {0, 0}, false};
    if (piece == shiftedKanji_[0] || piece == shiftedKanji_[1]) {
        // Modes 0 and 2 print kanji in Gothic, whose 申 and 山 stand one dot left of centre.
        const bool gothicKanji = fontMode == 0 || fontMode == 2;
        return {piece, {gothicKanji ? 1 : 0, 0}, false};
    }
    if (std::find(turned_.begin(), turned_.end(), piece) != turned_.end())
        return {piece, {0, 0}, true};
    // In horizontal type these sit at the lower left; vertical writing wants them at the upper
    // right. A dot at column 2, row 12 lands at column 12, row 2.
    if (piece == stops_[0] || piece == stops_[1])
        return {piece, {10, -10}, false};
    return {piece, {0, 0}, false};
}

// Two-byte codes come out negative, since their lead byte is at least 0x81: 0x889F becomes -30561.
// One-byte codes, and a lead byte standing alone, stay within 0 to 255.
int16_t DotMatrixCell::firstCode(const QByteArray& piece) {
    if (piece.isEmpty())
        return 0;
    const auto lead = static_cast<unsigned char>(piece[0]);
    if (isLeadByte(lead) && piece.size() >= 2)
        return int16_t(uint16_t(lead << 8 | static_cast<unsigned char>(piece[1])));
    return int16_t(lead);
}

DotFace DotMatrixCell::faceFor(int16_t fontMode, int16_t code) {
    switch (fontMode) {
    case 1:
        return DotFace::Mincho;
    case 2:
        // One-byte codes are positive and so fall on the kanji side of this comparison: a
        // half-width "A" (65) is Gothic here and Mincho in mode 3.
        return code < FirstKanjiCode ? DotFace::Mincho : DotFace::Gothic;
    case 3:
        return code < FirstKanjiCode ? DotFace::Gothic : DotFace::Mincho;
    case 4:
        // Only full-width digits and letters are in the range: "１" (0x8250, -32176) is Gothic,
        // while a half-width "1" (49) is Mincho.
        return code >= FirstAlphanumericCode && code <= LastAlphanumericCode ? DotFace::Gothic
                                                                             : DotFace::Mincho;
    default: // 0, and any value the options dialog may give
        return DotFace::Gothic;
    }
}
