/*
 * Draws single pieces of text into a 16 by 16 dot cell on a ChimeiCtl_B strip and checks which
 * dots light up. The usual path is drawn(): a fresh strip, mode and weight set, one DrawDot16
 * call, then the lit dots read back in cell coordinates 0 to 15. Expected sets come from
 * elsewhere: an upright print by DotMatrixCell, the glyph data of DotGlyphSource, or a second
 * drawing of the piece that is then shifted, transposed or widened. Tests share no strip, so they
 * can run in any order.
 */
#include "ChimeiCtl_B.h"
#include "DotMatrixCell.h"
#include "StripReader.h"

#include <QTest>

#include <algorithm>

namespace {

// The cell's upper left corner in surface pixels. Dots are two pixels apart, so dot (column, row)
// lands on pixel (2 + 2 * column, 40 + 2 * row), and dot (15, 15) on (32, 70).
constexpr int CellX = 2;
constexpr int CellY = 40;

// Uses a new strip for each call, because DrawDot16 leaves earlier pixels standing and dots of a
// previous piece would join the result. Mode and weight have to be set before the draw call.
QSet<QPoint> drawn(const QString& piece, int16_t fontMode = 0, bool bold = false) {
    ChimeiCtl_B strip;
    strip.setFontMode(fontMode);
    strip.setFontBold(bold);
    strip.DrawDot16(CellX, CellY, sjis(piece));
    return cellDots(strip, CellX, CellY);
}

// The scratch's black pixels when the piece is printed upright.
QSet<QPoint> printedUpright(const QString& piece, int16_t fontMode = 0) {
    // Works on a cell of its own and bypasses DrawDot16, so the turning done for vertical text is
    // absent and the result can serve as the reference.
    DotMatrixCell cell(DotGlyphSource::installed());
    cell.print(sjis(piece), fontMode, false);
    return blackPixels(cell.scratch());
}

// The order follows the hash set and is not sorted. Callers may use the size or visit the columns,
// but must not rely on the first or last one.
QList<int> columnsOf(const QSet<QPoint>& dots) {
    QList<int> columns;
    for (const QPoint& dot : dots)
        if (!columns.contains(dot.x()))
            columns.append(dot.x());
    return columns;
}

int dotsInRow(const QSet<QPoint>& dots, int row) {
    return int(std::count_if(dots.begin(), dots.end(), [row](QPoint d) { return d.y() == row; }));
}

// Fills tables that have one QString column, which the caller must add first. The text doubles as
// the row's tag.
void addTextRows(const std::initializer_list<const char16_t*>& texts) {
    for (const char16_t* text : texts)
        QTest::newRow(QString::fromUtf16(text).toUtf8().constData()) << QString::fromUtf16(text);
}

} // namespace

// Qt Test runs each _data slot ahead of the test with the same name and then repeats that test per
// row. A renamed test must take its _data slot along.
class TestDrawDot16 : public QObject {
    Q_OBJECT
private slots:
    void dotsLieTwoPixelsApartInForeColor();
    void emptyPieceClearsTheScratchAndDrawsNothing();
    void existingPixelsStayWhereNoDotLands();
    void longVowelMarkIsAVerticalBar();
    void arrowsPointAlongTheColumn_data();
    void arrowsPointAlongTheColumn();
    void turnedPiecesAreTransposed_data();
    void turnedPiecesAreTransposed();
    void stopsMoveToTheUpperRight_data();
    void stopsMoveToTheUpperRight();
    void shenAndShanMoveRightInGothicKanjiModes_data();
    void shenAndShanMoveRightInGothicKanjiModes();
    void faceFollowsModeAndFirstCode_data();
    void faceFollowsModeAndFirstCode();
    void facesAsDrawn_data();
    void facesAsDrawn();
    void firstCodeIsSignedSixteenBits_data();
    void firstCodeIsSignedSixteenBits();
    void halfWidthPairsStandSideBySideUpright_data();
    void halfWidthPairsStandSideBySideUpright();
    void boldWidensEveryDotByOneToTheRight();
    void dotsOutsideTheSurfaceAreDropped();
};

void TestDrawDot16::dotsLieTwoPixelsApartInForeColor() {
    ChimeiCtl_B strip;
    // Read before drawing, so that the scan below can tell untouched pixels from dots.
    const QRgb back = rgbOf(strip.BackColor());
    strip.DrawDot16(CellX, CellY, sjis(QStringLiteral("駅")));
    const QImage& image = strip.nameSurface().image();
    const QRgb lit = rgbOf(strip.ForeColor());
    int dots = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == back)
                continue;
            QCOMPARE(pixel, lit);
            QVERIFY((x - CellX) % 2 == 0 && (y - CellY) % 2 == 0);
            // The parity check alone is not enough: x = 0 gives an offset of -2, which is even yet
            // outside the cell. The bounds admit offsets 0 to 30, that is dots 0 to 15.
            QVERIFY(x >= CellX && x <= CellX + 30 && y >= CellY && y <= CellY + 30);
            ++dots;
        }
    QCOMPARE(dots, int(printedUpright(QStringLiteral("駅")).size()));
    // Without a minimum, a glyph that printed nothing would pass as 0 == 0.
    QVERIFY(dots > 40);
}

void TestDrawDot16::emptyPieceClearsTheScratchAndDrawsNothing() {
    ChimeiCtl_B strip;
    strip.DrawDot16(CellX, CellY, sjis(QStringLiteral("あ")));
    const QImage before = strip.nameSurface().image();
    // The scratch must hold dots first, or the last check would pass without any clearing.
    QVERIFY(!blackPixels(strip.scratch()).isEmpty());
    // Drawn 64 pixels lower, at rows 104 to 134, clear of the first cell at 40 to 70. Leftover
    // scratch dots would show there, whereas over the first cell they would land on dots already
    // lit.
    strip.DrawDot16(CellX, CellY + 64, QByteArray());
    QCOMPARE(strip.nameSurface().image(), before);
    QVERIFY(blackPixels(strip.scratch()).isEmpty());
}

void TestDrawDot16::existingPixelsStayWhereNoDotLands() {
    ChimeiCtl_B strip;
    strip.DrawDot16(CellX, CellY, sjis(QStringLiteral("一")));
    const QSet<QPoint> first = cellDots(strip, CellX, CellY);
    strip.DrawDot16(CellX, CellY, sjis(QStringLiteral("丨")));
    const QSet<QPoint> both = cellDots(strip, CellX, CellY);
    // A horizontal stroke is followed by a vertical one. All dots of the first must survive, and
    // the second must add dots of its own.
    QVERIFY(both.contains(first));
    QVERIFY(both.size() > first.size());
}

void TestDrawDot16::longVowelMarkIsAVerticalBar() {
    const QSet<QPoint> dots = drawn(QStringLiteral("ー"));
    QCOMPARE(columnsOf(dots).size(), 1);
    QVERIFY(dots.size() >= 12);
    // one unbroken stroke
    int top = 16, bottom = -1;
    // The start values 16 and -1 lie outside the cell, so the first dot replaces both.
    for (const QPoint& dot : dots) {
        top = std::min(top, dot.y());
        bottom = std::max(bottom, dot.y());
    }
    // With one column and no duplicates in a set, the span equals the count just when there is no
    // gap. Rows 2 to 13 span 12; with one dot missing inside, 12 would meet 11.
    QCOMPARE(bottom - top + 1, int(dots.size()));
}

void TestDrawDot16::arrowsPointAlongTheColumn_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<bool>("pointsDown");
    QTest::newRow("→ points down") << QStringLiteral("→") << true;
    QTest::newRow("← points up") << QStringLiteral("←") << false;
}

void TestDrawDot16::arrowsPointAlongTheColumn() {
    QFETCH(QString, piece);
    QFETCH(bool, pointsDown);
    const QSet<QPoint> dots = drawn(piece);
    // The shaft is one full column; the head is the rows that hold more than the shaft.
    int shaftColumn = -1;
    // A column with at least 14 of the 16 possible dots counts as the shaft.
    for (int column : columnsOf(dots))
        if (std::count_if(dots.begin(), dots.end(),
                          [column](QPoint d) { return d.x() == column; }) >= 14)
            shaftColumn = column;
    QVERIFY(shaftColumn >= 0);
    int headRows = 0;
    for (int row = 0; row < 16; ++row) {
        if (dotsInRow(dots, row) < 2)
            continue;
        ++headRows;
        // A wide row must lie in the half the arrow points to: rows 8 to 15 for down, 0 to 7 for
        // up. A wide row 12 passes for → and fails for ←.
        QCOMPARE(row >= 8, pointsDown);
    }
    // A bare line has no wide row, so the loop would check nothing; two head rows are required.
    QVERIFY(headRows >= 2);
}

void TestDrawDot16::turnedPiecesAreTransposed_data() {
    QTest::addColumn<QString>("piece");
    addTextRows({u"（", u"）", u"『", u"』", u"〔", u"〕", u"「", u"」", u"［",
                 u"］", u"＜", u"＞", u"｛", u"｝", u"〈", u"〉", u"《", u"》",
                 u"【", u"】", u"～", u"＝", u"→",  u"←",  u"⇒",  u"⇔"});
}

void TestDrawDot16::turnedPiecesAreTransposed() {
    QFETCH(QString, piece);
    const QSet<QPoint> upright = printedUpright(piece);
    QVERIFY(!upright.isEmpty());
    // A glyph symmetric about its diagonal equals its own transposition and could not show whether
    // it was turned.
    QVERIFY(upright != transposed(upright));
    QCOMPARE(drawn(piece), transposed(upright));
}

void TestDrawDot16::stopsMoveToTheUpperRight_data() {
    QTest::addColumn<QString>("piece");
    addTextRows({u"。", u"、"});
}

// The glyph is looked up by its two bytes joined, high byte first: 。 is 0x81 0x42, giving 0x8142.
// Going through uint8_t keeps a signed char from spreading its sign bit over the code.
void TestDrawDot16::stopsMoveToTheUpperRight() {
    QFETCH(QString, piece);
    const QSet<QPoint> dots = drawn(piece);
    QVERIFY(!dots.isEmpty());
    for (const QPoint& dot : dots) {
        QVERIFY2(dot.x() >= 8 && dot.y() < 8,
                 qPrintable(QStringLiteral("dot at %1,%2").arg(dot.x()).arg(dot.y())));
    }
    // Printed 10 dots right and 10 up from where the face puts it.
    const DotGlyph glyph = DotGlyphSource::installed().glyph(
        DotFace::Gothic, uint16_t(uint8_t(sjis(piece)[0]) << 8 | uint8_t(sjis(piece)[1])));
    QSet<QPoint> expected;
    for (int row = 0; row < int(glyph.rows.size()); ++row)
        for (int column = 0; column < glyph.width; ++column)
            if (glyph.dot(column, row)) {
                // A dot at left + column = 3 and top + row = 13 moves to (13, 3). Dots pushed
                // outside 0 to 15 are left out of the expectation.
                const QPoint at(glyph.left + column + 10, glyph.top + row - 10);
                if (QRect(0, 0, 16, 16).contains(at))
                    expected.insert(at);
            }
    QCOMPARE(dots, expected);
}

void TestDrawDot16::shenAndShanMoveRightInGothicKanjiModes_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sameFaceMode"); // a mode with the same face that does not move it
    QTest::addColumn<int>("shift");
    // Modes 0 and 2 are expected one dot to the right of mode -1. Modes 1 and 4 are compared with
    // another mode of the same face, at shift 0.
    for (const char16_t* text : {u"申", u"山"}) {
        const QString piece = QString::fromUtf16(text);
        const QByteArray name = piece.toUtf8();
        QTest::addRow("%s mode 0", name.constData()) << piece << 0 << -1 << 1;
        QTest::addRow("%s mode 2", name.constData()) << piece << 2 << -1 << 1;
        QTest::addRow("%s mode 1", name.constData()) << piece << 1 << 3 << 0;
        QTest::addRow("%s mode 4", name.constData()) << piece << 4 << 1 << 0;
    }
}

void TestDrawDot16::shenAndShanMoveRightInGothicKanjiModes() {
    QFETCH(QString, piece);
    QFETCH(int, mode);
    QFETCH(int, sameFaceMode);
    QFETCH(int, shift);
    const QSet<QPoint> reference = drawn(piece, int16_t(sameFaceMode));
    QVERIFY(!reference.isEmpty());
    QCOMPARE(drawn(piece, int16_t(mode)), shifted(reference, {shift, 0}));
}

void TestDrawDot16::faceFollowsModeAndFirstCode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("gothic");
    // Codes are compared as signed 16-bit numbers, so two-byte codes from 0x8000 up are negative:
    // 0x889F becomes -30561. One-byte 'A' is 65 and therefore above them all, which is why it
    // sides with the kanji in modes 2 and 3 and falls outside the range of mode 4.
    const int firstKanji = int16_t(0x889F);
    const int firstAlphanumeric = int16_t(0x824F);
    const int lastAlphanumeric = int16_t(0x829A);
    QTest::newRow("mode 0 kana") << 0 << int(int16_t(0x82A0)) << true;
    QTest::newRow("mode 1 kanji") << 1 << firstKanji << false;
    QTest::newRow("mode 2 last before kanji") << 2 << firstKanji - 1 << false;
    QTest::newRow("mode 2 first kanji") << 2 << firstKanji << true;
    QTest::newRow("mode 2 one-byte") << 2 << int('A') << true;
    QTest::newRow("mode 3 last before kanji") << 3 << firstKanji - 1 << true;
    QTest::newRow("mode 3 first kanji") << 3 << firstKanji << false;
    QTest::newRow("mode 3 one-byte") << 3 << int('A') << false;
    QTest::newRow("mode 4 before digits") << 4 << firstAlphanumeric - 1 << false;
    QTest::newRow("mode 4 first digit") << 4 << firstAlphanumeric << true;
    QTest::newRow("mode 4 last letter") << 4 << lastAlphanumeric << true;
    QTest::newRow("mode 4 after letters") << 4 << lastAlphanumeric + 1 << false;
    QTest::newRow("mode 4 one-byte") << 4 << int('A') << false;
    // Modes outside 0 to 4 give Gothic, here with a code for which mode 2 gives Mincho.
    QTest::newRow("mode -1") << -1 << firstKanji - 1 << true;
    QTest::newRow("mode 5") << 5 << firstKanji - 1 << true;
}

void TestDrawDot16::faceFollowsModeAndFirstCode() {
    QFETCH(int, mode);
    QFETCH(int, code);
    QFETCH(bool, gothic);
    QCOMPARE(DotMatrixCell::faceFor(int16_t(mode), int16_t(code)),
             gothic ? DotFace::Gothic : DotFace::Mincho);
}

void TestDrawDot16::facesAsDrawn_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("gothic");
    QTest::newRow("あ in mode 2") << QStringLiteral("あ") << 2 << false;
    QTest::newRow("駅 in mode 2") << QStringLiteral("駅") << 2 << true;
    QTest::newRow("あ in mode 3") << QStringLiteral("あ") << 3 << true;
    QTest::newRow("駅 in mode 3") << QStringLiteral("駅") << 3 << false;
    QTest::newRow("あ in mode 4") << QStringLiteral("あ") << 4 << false;
    QTest::newRow("駅 in mode 4") << QStringLiteral("駅") << 4 << false;
}

void TestDrawDot16::facesAsDrawn() {
    QFETCH(QString, piece);
    QFETCH(int, mode);
    QFETCH(bool, gothic);
    const QSet<QPoint> inGothic = drawn(piece, 0);
    const QSet<QPoint> inMincho = drawn(piece, 1);
    // Were both faces to draw the piece alike, the comparison below could not tell which one was
    // used.
    QVERIFY(inGothic != inMincho);
    QCOMPARE(drawn(piece, int16_t(mode)), gothic ? inGothic : inMincho);
}

void TestDrawDot16::firstCodeIsSignedSixteenBits_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("code");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("あ") << QStringLiteral("あ") << 0x82A0 - 65536;
    QTest::newRow("亜") << QStringLiteral("亜") << 0x889F - 65536;
    QTest::newRow("A") << QStringLiteral("A") << 65;
    // A one-byte code is not sign extended: 0xB1 stays 177 and does not become -79.
    QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << 0xB1;
    // Just the first character counts, so the pair gives 65 and not 0x4142.
    QTest::newRow("pair") << QStringLiteral("AB") << 65;
}

void TestDrawDot16::firstCodeIsSignedSixteenBits() {
    QFETCH(QString, piece);
    QFETCH(int, code);
    QCOMPARE(int(DotMatrixCell::firstCode(sjis(piece))), code);
}

void TestDrawDot16::halfWidthPairsStandSideBySideUpright_data() {
    QTest::addColumn<QString>("pair");
    // Several of these, such as ( < > and =, are turned in their full-width form but must stay
    // upright here.
    addTextRows({u"AB", u"(A", u"<>", u"-=", u"ｱｲ", u"7ﾟ"});
}

void TestDrawDot16::halfWidthPairsStandSideBySideUpright() {
    QFETCH(QString, pair);
    const QSet<QPoint> left = drawn(pair.left(1));
    const QSet<QPoint> right = drawn(pair.right(1));
    QVERIFY(!left.isEmpty());
    QVERIFY(!right.isEmpty());
    for (const QPoint& dot : left)
        QVERIFY(dot.x() < 8);
    // The second character starts at column 8, so its dot (3, 5) is expected at (11, 5).
    QCOMPARE(drawn(pair), left + shifted(right, {8, 0}));
}

void TestDrawDot16::boldWidensEveryDotByOneToTheRight() {
    for (const QString& piece : {QStringLiteral("駅"), QStringLiteral("AB")}) {
        const QSet<QPoint> regular = drawn(piece);
        // Taken over the whole cell, so in a pair a dot in column 7 also lights column 8 of the
        // right half. A dot in column 15 would reach 16 and is cut off below.
        QSet<QPoint> expected = regular + shifted(regular, {1, 0});
        expected.removeIf([](QPoint dot) { return dot.x() > 15; });
        QCOMPARE(drawn(piece, 0, true), expected);
    }
}

void TestDrawDot16::dotsOutsideTheSurfaceAreDropped() {
    ChimeiCtl_B strip;
    strip.DrawDot16(CellX, 180, sjis(QStringLiteral("駅")));
    // Here dots 10 to 15 fall on pixels 0 to 10, far above the cell read back at 180, so this call
    // must not change the result.
    strip.DrawDot16(-20, -20, sjis(QStringLiteral("駅")));
    const QSet<QPoint> full = printedUpright(QStringLiteral("駅"));
    QSet<QPoint> visible = full;
    // The bottom edge is at 192: row 5 lands on 190 and stays, row 6 would land on 192 and is
    // dropped.
    visible.removeIf([](QPoint dot) { return 180 + 2 * dot.y() >= 192; });
    QCOMPARE(cellDots(strip, CellX, 180), visible);
}

QTEST_MAIN(TestDrawDot16)
#include "test_drawdot16.moc"
