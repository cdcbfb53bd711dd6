#include "DotGlyphSource.h"

#include "Cp932.h"
#include "Cp932Characters.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <zlib.h>

#include <optional>
#include <unordered_map>

namespace {

constexpr int CellSize = 16;
// The baseline lies 14 dots below the cell's top edge in the 16-dot sets (ascent 14, descent 2);
// outline faces are placed on the same baseline rather than by their own ascent.
constexpr int CellAscent = 14;

// The whole file, inflated when it is gzip-compressed: FreeType reads a compressed PCF file
// through a stream that inflates from the start on every backward seek (about 1 ms a glyph).
QByteArray readFontFile(const QString& path) {
    QByteArray data;
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return data;
    char chunk[1 << 16];
    int count = 0;
    while ((count = gzread(file, chunk, sizeof chunk)) > 0)
        data.append(chunk, count);
    const bool failed = count < 0;
    gzclose(file);
    return failed ? QByteArray() : data;
}

// A gzip file's last four bytes hold its inflated size (modulo 4 GiB, far beyond any font).
int64_t inflatedSize(const QString& path) {
    if (!path.endsWith(QStringLiteral(".gz")))
        return QFileInfo(path).size();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 4 || !file.seek(file.size() - 4))
        return -1;
    const QByteArray tail = file.read(4);
    return tail.size() == 4 ? int64_t(qFromLittleEndian<quint32>(tail.constData())) : -1;
}

bool isHalfWidthCharacter(unsigned code) {
    return (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF);
}

// The JIS X 0208 code (row + 0x20, cell + 0x20) of a two-byte code-page-932 code in the rows
// that Shift-JIS maps onto JIS X 0208 (lead bytes 0x81-0x9F and 0xE0-0xEF).
std::optional<uint32_t> jisFromCp932(uint16_t code) {
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    int row = 0;
    if (lead >= 0x81 && lead <= 0x9F)
        row = int(lead - 0x81) * 2 + 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        row = int(lead - 0xE0) * 2 + 63;
    else
        return std::nullopt;
    int cell = 0;
    if (trail >= 0x40 && trail <= 0x7E) {
        cell = int(trail) - 0x3F;
    } else if (trail >= 0x80 && trail <= 0x9E) {
        cell = int(trail) - 0x40;
    } else if (trail >= 0x9F && trail <= 0xFC) {
        ++row;
        cell = int(trail) - 0x9E;
    } else {
        return std::nullopt;
    }
    return uint32_t((row + 0x20) << 8 | (cell + 0x20));
}

// The Unicode character of a code-page-932 code, or 0 when the code holds none.
char32_t unicodeOf(uint16_t code) {
    QByteArray bytes;
    if (code > 0xFF)
        bytes.append(char(code >> 8));
    bytes.append(char(code & 0xFF));
    const QList<uint> characters = Cp932::toUnicode(bytes).toUcs4();
    if (characters.size() != 1 || (code > 0xFF && characters.front() == '?'))
        return 0;
    return characters.front();
}

// FreeType's library handle; it outlives every face made with it.
class FreeTypeLibrary {
public:
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&handle_) != 0)
            handle_ = nullptr;
    }
    ~FreeTypeLibrary() {
        if (handle_)
            FT_Done_FreeType(handle_);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library handle() const { return handle_; }

private:
    FT_Library handle_ = nullptr;
};

// One face over an in-memory copy of its file, or over the file itself when it is large (FreeType
// inflates a compressed one as it reads). Bitmap fonts use the file's own charmap (JIS codes for
// the Shinonome sets, Unicode for the others); outline fonts are rendered at 16 px.
class FontFile {
public:
    FontFile(FT_Library library, const QString& path, int64_t largestInMemory) {
        if (!library || !openFace(library, path, largestInMemory)) {
            face_ = nullptr;
            return;
        }
        if (FT_IS_SCALABLE(face_)) {
            FT_Set_Pixel_Sizes(face_, 0, CellSize);
            FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        } else {
            if (face_->num_fixed_sizes > 0)
                FT_Select_Size(face_, 0);
            if (face_->num_charmaps > 0)
                FT_Set_Charmap(face_, face_->charmaps[0]);
            BDF_PropertyRec ascent;
            if (FT_Get_BDF_Property(face_, "FONT_ASCENT", &ascent) == 0 &&
                ascent.type == BDF_PROPERTY_TYPE_INTEGER)
                ascent_ = ascent.u.integer;
        }
    }
    ~FontFile() {
        if (face_)
            FT_Done_Face(face_);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool isOpen() const { return face_ != nullptr; }

    // The glyph of `charCode`, or nothing when the font has no glyph for it.
    const std::optional<DotGlyph>& glyph(uint32_t charCode) const {
        auto found = lookedUp_.find(charCode);
        if (found == lookedUp_.end())
            found = lookedUp_.emplace(charCode, render(charCode)).first;
        return found->second;
    }

private:
    bool openFace(FT_Library library, const QString& path, int64_t largestInMemory) {
        const int64_t size = inflatedSize(path);
        if (size < 0)
            return false;
        if (size > largestInMemory)
            return FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face_) == 0;
        data_ = readFontFile(path);
        const auto* bytes = reinterpret_cast<const FT_Byte*>(data_.constData());
        return !data_.isEmpty() &&
               FT_New_Memory_Face(library, bytes, FT_Long(data_.size()), 0, &face_) == 0;
    }

    std::optional<DotGlyph> render(uint32_t charCode) const {
        const FT_UInt index = face_ ? FT_Get_Char_Index(face_, charCode) : 0;
        if (index == 0)
            return std::nullopt;
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return std::nullopt;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        DotGlyph glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = ascent_ - slot->bitmap_top;
        glyph.width = std::min(int(bitmap.width), 31);
        glyph.advance = int(slot->advance.x >> 6);
        glyph.rows.assign(bitmap.rows, 0);
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const unsigned char* line = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
            for (int x = 0; x < glyph.width; ++x) {
                const bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                     ? (line[x / 8] >> (7 - x % 8)) & 1
                                     : line[x] >= 0x80;
                if (set)
                    glyph.rows[y] |= 1u << x;
            }
        }
        return glyph;
    }

    QByteArray data_; // empty for a face read from its file
    FT_Face face_ = nullptr;
    int ascent_ = CellAscent;
    mutable std::unordered_map<uint32_t, std::optional<DotGlyph>> lookedUp_;
};

// A font file opened at its first use; a missing or unreadable file is tried only once.
class LazyFontFile {
public:
    LazyFontFile(FT_Library library, QString path, int64_t largestInMemory)
        : library_(library), path_(std::move(path)), largestInMemory_(largestInMemory) {}

    std::optional<DotGlyph> glyph(uint32_t charCode) const {
        const FontFile* file = get();
        return file ? file->glyph(charCode) : std::nullopt;
    }

private:
    const FontFile* get() const {
        if (!tried_) {
            tried_ = true;
            if (!path_.isEmpty()) {
                auto file = std::make_unique<FontFile>(library_, path_, largestInMemory_);
                if (file->isOpen())
                    file_ = std::move(file);
            }
        }
        return file_.get();
    }

    FT_Library library_;
    QString path_;
    int64_t largestInMemory_;
    mutable bool tried_ = false;
    mutable std::unique_ptr<FontFile> file_;
};

// A full-width cell keeps a narrow fallback glyph in its middle.
DotGlyph centredInCell(DotGlyph glyph) {
    if (glyph.advance < CellSize) {
        glyph.left += (CellSize - glyph.advance) / 2;
        glyph.advance = CellSize;
    }
    return glyph;
}

QString firstExisting(const QStringList& candidates) {
    for (const QString& path : candidates)
        if (QFile::exists(path))
            return path;
    return {};
}

} // namespace

bool DotGlyph::isEmpty() const {
    for (uint32_t row : rows)
        if (row != 0)
            return false;
    return true;
}

DotGlyph DotGlyph::emboldened() const {
    DotGlyph bold = *this;
    bold.width = width + 1;
    for (uint32_t& row : bold.rows)
        row |= row << 1;
    return bold;
}

DotFontFiles DotFontFiles::installed() {
    const QString bitmaps = QStringLiteral("/usr/share/fonts/X11/misc/");
    auto bitmap = [&bitmaps](const char* name) {
        const QString base = bitmaps + QLatin1String(name);
        return firstExisting({base + QStringLiteral(".pcf.gz"), base + QStringLiteral(".pcf"),
                              base + QStringLiteral(".bdf")});
    };
    DotFontFiles files;
    files.gothic = bitmap("shnmk16");
    files.mincho = bitmap("shnmk16min");
    files.halfWidth = bitmap("shnm8x16r");
    // efont's 16-dot set draws full-width symbols full width; unifont covers the rest of the BMP.
    for (const char* name : {"f16", "unifont"}) {
        const QString path = bitmap(name);
        if (!path.isEmpty())
            files.fallbacks.append(path);
    }
    files.outlineGothic =
        firstExisting({QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"),
                       QStringLiteral("/usr/share/fonts/truetype/fonts-japanese-gothic.ttf")});
    files.outlineMincho =
        firstExisting({QStringLiteral("/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"),
                       QStringLiteral("/usr/share/fonts/truetype/fonts-japanese-mincho.ttf")});
    return files;
}

class DotGlyphSource::Impl {
public:
    explicit Impl(const DotFontFiles& files)
        : gothic_(library_.handle(), files.gothic, files.largestInMemory),
          mincho_(library_.handle(), files.mincho, files.largestInMemory),
          halfWidth_(library_.handle(), files.halfWidth, files.largestInMemory),
          outlineGothic_(library_.handle(), files.outlineGothic, files.largestInMemory),
          outlineMincho_(library_.handle(), files.outlineMincho, files.largestInMemory) {
        for (const QString& path : files.fallbacks)
            fallbacks_.push_back(
                std::make_unique<LazyFontFile>(library_.handle(), path, files.largestInMemory));
    }

    DotGlyph glyph(DotFace face, uint16_t code) const {
        const std::optional<DotGlyph> found =
            code <= 0xFF ? halfWidthGlyph(face, code) : fullWidthGlyph(face, code);
        return found.value_or(DotGlyph{});
    }

private:
    std::optional<DotGlyph> halfWidthGlyph(DotFace face, uint16_t code) const {
        if (!isHalfWidthCharacter(code))
            return std::nullopt;
        // The 8 x 16 set is keyed by JIS X 0201, which shares code page 932's one-byte codes.
        if (auto found = halfWidth_.glyph(code))
            return found;
        return outlineGlyph(face, unicodeOf(code));
    }

    std::optional<DotGlyph> fullWidthGlyph(DotFace face, uint16_t code) const {
        if (!Cp932Characters::isLeadByte(static_cast<unsigned char>(code >> 8)))
            return std::nullopt;
        if (const auto jis = jisFromCp932(code)) {
            if (auto found = (face == DotFace::Mincho ? mincho_ : gothic_).glyph(*jis))
                return found;
        }
        const char32_t character = unicodeOf(code);
        if (character == 0)
            return std::nullopt;
        for (const auto& fallback : fallbacks_)
            if (auto found = fallback->glyph(character))
                return centredInCell(*found);
        return outlineGlyph(face, character);
    }

    std::optional<DotGlyph> outlineGlyph(DotFace face, char32_t character) const {
        if (character == 0)
            return std::nullopt;
        const LazyFontFile& wanted = face == DotFace::Mincho ? outlineMincho_ : outlineGothic_;
        const LazyFontFile& other = face == DotFace::Mincho ? outlineGothic_ : outlineMincho_;
        if (auto found = wanted.glyph(character))
            return found;
        return other.glyph(character);
    }

    FreeTypeLibrary library_; // first: destroyed after the faces
    LazyFontFile gothic_;
    LazyFontFile mincho_;
    LazyFontFile halfWidth_;
    LazyFontFile outlineGothic_;
    LazyFontFile outlineMincho_;
    std::vector<std::unique_ptr<LazyFontFile>> fallbacks_;
};

DotGlyphSource::DotGlyphSource(const DotFontFiles& files) : impl_(std::make_unique<Impl>(files)) {}

DotGlyphSource::~DotGlyphSource() = default;

const DotGlyphSource& DotGlyphSource::installed() {
    static const DotGlyphSource source(DotFontFiles::installed());
    return source;
}

DotGlyph DotGlyphSource::glyph(DotFace face, uint16_t code) const {
    return impl_->glyph(face, code);
}
