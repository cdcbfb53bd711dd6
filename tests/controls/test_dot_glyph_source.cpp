/*
 * Checks that DotGlyphSource finds a usable dot glyph for the characters of code page 932, in a
 * Gothic and a Mincho face. Characters are turned into one-byte or two-byte codes with Cp932,
 * looked up, and judged by whether the glyph has dots, stays inside its cell and has the right
 * advance. Most tests use the installed fonts; others build a source from a chosen DotFontFiles,
 * to cover outline fonts alone, absent files, and fonts read from disk instead of memory. The
 * installed fonts therefore affect the results.
 */
#include "Cp932.h"
#include "DotGlyphSource.h"

#include <QFile>
#include <QTest>

#include <limits>

namespace {

// The glyph as drawn from a pen at 0 lies inside the 16 x 16 cell.
bool fitsCell(const DotGlyph& glyph, int cellWidth = 16) {
    // A glyph without dots passes, so callers that need a visible one also test isEmpty(). Empty
    // margins of the bitmap may extend beyond the cell; only dots that are set count.
    for (int row = 0; row < int(glyph.rows.size()); ++row)
        for (int column = 0; column < glyph.width; ++column) {
            if (!glyph.dot(column, row))
                continue;
            // left and top move the bitmap relative to the cell, so a dot in column 0 with left =
            // -1 falls outside.
            const int x = glyph.left + column;
            const int y = glyph.top + row;
            if (x < 0 || x >= cellWidth || y < 0 || y >= 16)
                return false;
        }
    return true;
}

// Puts the lead byte in the high half: "あ" is the bytes 82 A0 and gives 0x82A0, while "A" gives
// 0x41. The casts to uint8_t matter where char is signed, as a byte above 0x7F would otherwise
// spread its sign over the lead byte.
uint16_t codeOf(const QString& character) {
    const QByteArray bytes = Cp932::fromUnicode(character);
    return bytes.size() == 2 ? uint16_t(uint8_t(bytes[0]) << 8 | uint8_t(bytes[1]))
                             : uint8_t(bytes[0]);
}

// Compares the dots and their place in the cell only. Width and advance are left out, so a test
// that cares about them compares them itself.
bool sameDots(const DotGlyph& a, const DotGlyph& b) {
    return a.left == b.left && a.top == b.top && a.rows == b.rows;
}

// Characters of code page 932 that are drawn as nothing, or have no standard glyph at all.
bool needsNoGlyph(char32_t character) {
    return character == U' ' || character == U'\u3000' ||
           (character >= 0xE000 && character <= 0xF8FF); // the user-defined area
}

} // namespace

class TestDotGlyphSource : public QObject {
    Q_OBJECT
private slots:
    void everyCharacterOfTheCodePageHasAGlyph();
    void charactersTheSixteenDotSetsLack_data();
    void charactersTheSixteenDotSetsLack();
    void fullWidthFacesDiffer_data();
    void fullWidthFacesDiffer();
    void halfWidthCharactersTakeHalfACell_data();
    void halfWidthCharactersTakeHalfACell();
    void codesWithoutACharacterAreEmpty_data();
    void codesWithoutACharacterAreEmpty();
    void outlineFacesStandInWithoutBitmapFonts_data();
    void outlineFacesStandInWithoutBitmapFonts();
    void noFontFilesGiveEmptyGlyphs();
    void fontsReadFromTheirFilesGiveTheSameGlyphs_data();
    void fontsReadFromTheirFilesGiveTheSameGlyphs();
};

// Walks through the one-byte and two-byte codes and collects each failure in a list, so one run
// reports all the gaps and not just the first.
void TestDotGlyphSource::everyCharacterOfTheCodePageHasAGlyph() {
    const DotGlyphSource& source = DotGlyphSource::installed();
    QStringList missing;
    auto check = [&](uint16_t code, const QByteArray& bytes) {
        const QList<uint> characters = Cp932::toUnicode(bytes).toUcs4();
        // Skips codes that do not stand for exactly one character. A two-byte code that decodes to
        // "?" is an undefined one, but the single byte 0x3F is a real question mark and has to be
        // checked.
        if (characters.size() != 1 || (bytes.size() == 2 && characters[0] == '?') ||
            needsNoGlyph(characters[0]))
            return;
        for (DotFace face : {DotFace::Gothic, DotFace::Mincho}) {
            const DotGlyph glyph = source.glyph(face, code);
            // Two-byte codes get the full 16-dot cell, one-byte codes only 8 columns.
            if (glyph.isEmpty() || !fitsCell(glyph, code > 0xFF ? 16 : 8))
                missing.append(QStringLiteral("%1 U+%2 face %3")
                                   .arg(code, 4, 16, QLatin1Char('0'))
                                   .arg(characters[0], 4, 16, QLatin1Char('0'))
                                   .arg(int(face)));
        }
    };
    // Covers the printable ASCII range and the half-width katakana; the bytes from 0x7F to 0xA0
    // between them are no characters by themselves.
    for (unsigned byte = 0x21; byte <= 0xDF; ++byte)
        if (byte <= 0x7E || byte >= 0xA1)
            check(uint16_t(byte), QByteArray(1, char(byte)));
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        // Lead bytes lie in 0x81 to 0x9F and 0xE0 to 0xFC. The values between them are one-byte
        // characters, already covered above.
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            // 0x7F is not a valid second byte in this encoding.
            if (trail == 0x7F)
                continue;
            const char bytes[2] = {char(lead), char(trail)};
            check(uint16_t(lead << 8 | trail), QByteArray(bytes, 2));
        }
    }
    // Comparing with an empty list makes a failure print an entry that was missed, with its code,
    // character and face.
    QCOMPARE(missing, QStringList());
}

void TestDotGlyphSource::charactersTheSixteenDotSetsLack_data() {
    QTest::addColumn<QString>("character");
    // NEC special characters, NEC-selected and IBM extensions, and the vertical bar that
    // stands in for the long-vowel mark.
    for (const char16_t* text : {u"①", u"Ⅰ", u"㈱", u"髙", u"﨑", u"丨", u"∵"})
        QTest::newRow(QString::fromUtf16(text).toUtf8().constData()) << QString::fromUtf16(text);
}

// The source has to find these glyphs in another font, and they must still look like normal
// full-width ones: inside the cell and 16 dots of advance.
void TestDotGlyphSource::charactersTheSixteenDotSetsLack() {
    QFETCH(QString, character);
    const DotGlyph glyph = DotGlyphSource::installed().glyph(DotFace::Gothic, codeOf(character));
    QVERIFY(!glyph.isEmpty());
    QVERIFY(fitsCell(glyph));
    QCOMPARE(glyph.advance, 16);
}

void TestDotGlyphSource::fullWidthFacesDiffer_data() {
    QTest::addColumn<QString>("character");
    // The 16-dot Mincho shares many kanji, the Latin letters and most symbols with the Gothic.
    for (const char16_t* text : {u"あ", u"ア", u"駅", u"前", u"国"})
        QTest::newRow(QString::fromUtf16(text).toUtf8().constData()) << QString::fromUtf16(text);
}

// Guards against one face quietly standing in for the other. Both glyphs are checked for dots
// first, so that the difference cannot come from an empty one.
void TestDotGlyphSource::fullWidthFacesDiffer() {
    QFETCH(QString, character);
    const DotGlyphSource& source = DotGlyphSource::installed();
    const DotGlyph gothic = source.glyph(DotFace::Gothic, codeOf(character));
    const DotGlyph mincho = source.glyph(DotFace::Mincho, codeOf(character));
    QVERIFY(!gothic.isEmpty());
    QVERIFY(!mincho.isEmpty());
    QVERIFY(fitsCell(gothic));
    QVERIFY(fitsCell(mincho));
    QVERIFY(!sameDots(gothic, mincho));
}

void TestDotGlyphSource::halfWidthCharactersTakeHalfACell_data() {
    QTest::addColumn<QString>("character");
    for (const char16_t* text : {u"A", u"z", u"7", u"ｱ", u"ﾟ", u"("})
        QTest::newRow(QString::fromUtf16(text).toUtf8().constData()) << QString::fromUtf16(text);
}

// Half-width characters advance by 8, and their dots must stay within those 8 columns or they
// would run into the next character.
void TestDotGlyphSource::halfWidthCharactersTakeHalfACell() {
    QFETCH(QString, character);
    const DotGlyph glyph = DotGlyphSource::installed().glyph(DotFace::Mincho, codeOf(character));
    QVERIFY(!glyph.isEmpty());
    QCOMPARE(glyph.advance, 8);
    QVERIFY(fitsCell(glyph, 8));
}

// 0x88 opens a two-byte character and means nothing alone, and 0x887F pairs it with the excluded
// second byte 0x7F. Such codes must give an empty glyph, not a substitute.
void TestDotGlyphSource::codesWithoutACharacterAreEmpty_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("control byte") << 0x0A;
    QTest::newRow("unassigned one-byte 0xA0") << 0xA0;
    QTest::newRow("lead byte alone") << 0x88;
    QTest::newRow("unassigned two-byte 0x85A0") << 0x85A0;
    QTest::newRow("bad trail byte") << 0x887F;
}

void TestDotGlyphSource::codesWithoutACharacterAreEmpty() {
    QFETCH(int, code);
    QVERIFY(DotGlyphSource::installed().glyph(DotFace::Gothic, uint16_t(code)).isEmpty());
}

void TestDotGlyphSource::outlineFacesStandInWithoutBitmapFonts_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("advance");
    QTest::newRow("kanji") << QStringLiteral("選") << 16;
    QTest::newRow("NEC special") << QStringLiteral("①") << 16;
    QTest::newRow("half-width") << QStringLiteral("A") << 8;
}

// Copies only the two outline entries into a fresh DotFontFiles, so the installed bitmap fonts
// cannot supply the glyph. The advance also serves as the cell width in the check, 16 or 8.
void TestDotGlyphSource::outlineFacesStandInWithoutBitmapFonts() {
    QFETCH(QString, character);
    QFETCH(int, advance);
    const DotFontFiles installed = DotFontFiles::installed();
    // Both outline fonts are needed, since the faces are compared below. A machine without them
    // skips the row instead of failing.
    if (installed.outlineGothic.isEmpty() || installed.outlineMincho.isEmpty())
        QSKIP("no outline Japanese font installed");
    DotFontFiles outlineOnly;
    outlineOnly.outlineGothic = installed.outlineGothic;
    outlineOnly.outlineMincho = installed.outlineMincho;
    const DotGlyphSource source(outlineOnly);
    const DotGlyph gothic = source.glyph(DotFace::Gothic, codeOf(character));
    const DotGlyph mincho = source.glyph(DotFace::Mincho, codeOf(character));
    QVERIFY(!gothic.isEmpty());
    QVERIFY(fitsCell(gothic, advance));
    QCOMPARE(gothic.advance, advance);
    QVERIFY(!mincho.isEmpty());
    QVERIFY(!sameDots(gothic, mincho));
}

// Paths that cannot be opened must not stop the source from being built; lookups then give empty
// glyphs for two-byte and one-byte codes alike.
void TestDotGlyphSource::noFontFilesGiveEmptyGlyphs() {
    DotFontFiles missing;
    missing.gothic = QStringLiteral("/nonexistent/shnmk16.pcf.gz");
    missing.fallbacks = {QStringLiteral("/nonexistent/unifont.pcf.gz")};
    const DotGlyphSource source(missing);
    QVERIFY(source.glyph(DotFace::Gothic, codeOf(QStringLiteral("亜"))).isEmpty());
    QVERIFY(source.glyph(DotFace::Mincho, 'A').isEmpty());
}

void TestDotGlyphSource::fontsReadFromTheirFilesGiveTheSameGlyphs_data() {
    QTest::addColumn<QString>("character");
    // A 16-dot set's, the half-width set's, and the fallbacks' (NEC special, IBM extension, the
    // long-vowel bar).
    for (const char16_t* text : {u"駅", u"ア", u"A", u"ｱ", u"①", u"髙", u"丨", u"∵"})
        QTest::newRow(QString::fromUtf16(text).toUtf8().constData()) << QString::fromUtf16(text);
}

// Every font read from its file as glyphs are asked for, against every font read into memory.
void TestDotGlyphSource::fontsReadFromTheirFilesGiveTheSameGlyphs() {
    QFETCH(QString, character);
    DotFontFiles inMemory = DotFontFiles::installed();
    // largestInMemory is the size limit for loading a font whole. The highest value loads each
    // font into memory, and 0 leaves them to be read from their files.
    inMemory.largestInMemory = std::numeric_limits<int64_t>::max();
    DotFontFiles fromFiles = DotFontFiles::installed();
    fromFiles.largestInMemory = 0;
    const DotGlyphSource wholeFonts(inMemory);
    const DotGlyphSource readAsAsked(fromFiles);
    for (DotFace face : {DotFace::Gothic, DotFace::Mincho}) {
        const DotGlyph expected = wholeFonts.glyph(face, codeOf(character));
        const DotGlyph glyph = readAsAsked.glyph(face, codeOf(character));
        // Without this check, two empty glyphs would count as a match.
        QVERIFY(!expected.isEmpty());
        QVERIFY(sameDots(glyph, expected));
        QCOMPARE(glyph.width, expected.width);
        QCOMPARE(glyph.advance, expected.advance);
        // Asked again, from what was looked up.
        QVERIFY(sameDots(readAsAsked.glyph(face, codeOf(character)), expected));
    }
}

QTEST_MAIN(TestDotGlyphSource)
#include "test_dot_glyph_source.moc"
