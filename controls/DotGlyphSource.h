#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The two faces a dot-matrix cell is printed in.
enum class DotFace { Gothic, Mincho };

// One character as a 1-bit bitmap, placed in the 16-dot cell: its first column `left` dots
// right of the pen, its first row `top` dots below the cell's top edge.
struct DotGlyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int advance = 0;
    std::vector<uint32_t> rows; // bit x of a row is column x

    bool isEmpty() const;
    bool dot(int x, int y) const { return (rows[size_t(y)] >> x) & 1u; }
    // The glyph with every dot widened by one more dot to the right: bold from a bitmap.
    DotGlyph emboldened() const;
};

// The font files glyphs come from. Bitmap sets come first; the outline faces are used only
// where no bitmap font holds the character.
struct DotFontFiles {
    QString gothic;        // 16-dot full-width set keyed by JIS X 0208 codes
    QString mincho;        // the same for Mincho
    QString halfWidth;     // 8 x 16 set keyed by JIS X 0201 codes
    QStringList fallbacks; // 16-dot Unicode sets, tried in order
    QString outlineGothic; // outline faces, rendered at 16 px without antialiasing
    QString outlineMincho;
    // A bitmap font of at most this many bytes (inflated) is read into memory whole, for speed
    // (the 16-dot sets); a larger one (the Unicode fallbacks, megabytes each) is read from its
    // file as glyphs are asked for.
    int64_t largestInMemory = 1024 * 1024;

    // The files of this system's font packages; a role whose file is missing stays empty.
    static DotFontFiles installed();
};

// Glyphs by code-page-932 code, the way the strip cuts names: a one-byte code 0..255 or
// lead byte x 256 + trail byte. Font files are opened at their first use and kept, and each glyph
// once looked up.
class DotGlyphSource {
public:
    explicit DotGlyphSource(const DotFontFiles& files);
    ~DotGlyphSource();
    DotGlyphSource(const DotGlyphSource&) = delete;
    DotGlyphSource& operator=(const DotGlyphSource&) = delete;

    // The process's source over the installed fonts, created at the first call.
    static const DotGlyphSource& installed();

    // The glyph for `code`; empty for a code with no character or no glyph anywhere.
    DotGlyph glyph(DotFace face, uint16_t code) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
