#pragma once

#include "DotGlyphSource.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>

// The strip's hidden 16 x 16 scratch surface (Picture3), on which one cell of a name is printed
// before its black pixels are read back as dots. Printing applies the adjustments of vertical
// writing and the choice of face per character.
class DotMatrixCell {
public:
    static constexpr int Size = 16;

    // How a piece is printed for vertical writing.
    struct Adjustment {
        QByteArray printed; // code-page-932 bytes
        QPoint offset;
        bool transposed = false;
    };

    explicit DotMatrixCell(const DotGlyphSource& glyphs);

    // Clears the scratch and prints the piece (code-page-932 bytes: one full-width character or
    // up to two half-width ones) in the face `fontMode` chooses. Returns whether the dots are to
    // be read transposed.
    bool print(const QByteArray& piece, int16_t fontMode, bool bold);

    // True for a scratch pixel that is exactly black, the only colour that lights a dot.
    bool isLit(int x, int y) const {
        return (reinterpret_cast<const QRgb*>(scratch_.constScanLine(y))[x] & 0xFFFFFF) == 0;
    }
    const QImage& scratch() const { return scratch_; }

    Adjustment verticalAdjustment(const QByteArray& piece, int16_t fontMode) const;

    // The code of the piece's first character as a signed 16-bit number: lead x 256 + trail
    // for a two-byte character, 0..255 for a one-byte one.
    static int16_t firstCode(const QByteArray& piece);
    static DotFace faceFor(int16_t fontMode, int16_t code);

private:
    void clear();
    void printGlyph(const DotGlyph& glyph, int penX, int top);

    const DotGlyphSource& glyphs_;
    QImage scratch_;
    QByteArray longVowel_;
    QByteArray verticalBar_;
    std::array<QByteArray, 2> shiftedKanji_;
    std::array<QByteArray, 2> stops_;
    std::array<QByteArray, 26> turned_;
};
