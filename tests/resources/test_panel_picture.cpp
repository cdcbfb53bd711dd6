/*
 * Checks the drawn panel picture pixel by pixel against the places where cells, labels and strip
 * lie over it. The picture is taken once from PanelPicture::builtIn() before the tests run, and
 * the tests only read it. cellRect() and labelRect() turn a cell number into an area, which
 * countPixels() or ringAround() then scans for the expected colours. The last test draws the
 * picture anew at larger scales and looks for the same parts at the multiplied coordinates.
 */
#include "PanelPicture.h"

#include <QRect>
#include <QTest>

#include <array>
#include <functional>

namespace {

// Where the board places its cells, labels and strip over the picture.
constexpr std::array<int, 8> CellX = {102, 160, 217, 275, 333, 390, 448, 506};
constexpr std::array<int, 5> CellY = {44, 82, 120, 156, 193};
// Not a copy of CellX: the fifth, seventh and eighth labels start one pixel further left than
// their cells (332 against 333).
constexpr std::array<int, 8> LabelX = {102, 160, 217, 275, 332, 390, 447, 505};
// A label is 16 high, so the first row covers y 30 to 45 and overlaps the top two pixel rows of
// the cells at 44.
constexpr std::array<int, 5> LabelY = {30, 68, 105, 142, 179};
constexpr QRect StripRect(29, 28, 35, 192);

constexpr QRgb Plate = 0xff525252;
constexpr QRgb Slot = 0xff808080;
constexpr QRgb Black = 0xff000000;

// Cells count from 1, row by row, eight to a row: k = 20 gives column 19 % 8 = 3 and row 19 / 8 =
// 2, so the cell at 275,120. k must stay within 1 to 40, or the arrays are read out of bounds.
QRect cellRect(int k) {
    return QRect(CellX[(k - 1) % 8], CellY[(k - 1) / 8], 52, 20);
}
QRect labelRect(int k) {
    return QRect(LabelX[(k - 1) % 8], LabelY[(k - 1) / 8], 52, 16);
}

// The limit lies above the slot's grey 0x80 and the plate's 0x52, so only rules and bright
// lettering count, including the lighter part of smoothed edges.
bool isWhiteish(QRgb pixel) {
    return qGray(pixel) >= 0xc0;
}

// The pixels of the one-pixel ring just outside `rect`.
QList<QPoint> ringAround(const QRect& rect) {
    const QRect ring = rect.adjusted(-1, -1, 1, 1);
    QList<QPoint> points;
    // The top and bottom rows include the corners, so the side loop leaves them out and no point
    // comes twice. The first point is the top left corner, which everyCellLiesInsideABox() takes
    // as its reference.
    for (int x = ring.left(); x <= ring.right(); ++x)
        points << QPoint(x, ring.top()) << QPoint(x, ring.bottom());
    for (int y = ring.top() + 1; y < ring.bottom(); ++y)
        points << QPoint(ring.left(), y) << QPoint(ring.right(), y);
    return points;
}

// QRect's right() and bottom() are the last pixels inside, hence the <= in both loops. The area
// must lie within the image, since pixel() has no valid result outside it.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

class TestPanelPicture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hasTheBoardsSizeAndFormat();
    void isKeptAfterTheFirstDrawing();
    void plateIsDarkGrey_data();
    void plateIsDarkGrey();
    void blackBandsRunAlongTopAndBottom();
    void slotFramesTheStrip();
    void wordsStandBesideTheStripsTopAndBottomOnly();
    void everyCellLiesInsideABox_data();
    void everyCellLiesInsideABox();
    void noWhiteRuleCrossesACellOrLabel();
    void whiteRulesSeparateColumnsAndRows();
    void headerColumnHasACaption();
    void footerTextRunsUnderTheGrid();
    void drawnLargerKeepsEveryPartInPlace_data();
    void drawnLargerKeepsEveryPartInPlace();

private:
    // Set in initTestCase(), which Qt Test runs before the other test functions; they share it and
    // must not change it.
    QImage picture_;
};

void TestPanelPicture::initTestCase() {
    picture_ = PanelPicture::builtIn();
}

void TestPanelPicture::hasTheBoardsSizeAndFormat() {
    QCOMPARE(picture_.size(), QSize(578, 249));
    // Greys only, kept at a byte a pixel (no coloured text antialiasing here).
    QCOMPARE(picture_.format(), QImage::Format_Grayscale8);
}

void TestPanelPicture::isKeptAfterTheFirstDrawing() {
    // Copies of a QImage share one cache key, while a redraw gets a new one even with equal
    // pixels. Equal keys therefore show that builtIn() hands out the kept picture; the next line
    // compares pixels with a fresh drawing.
    QCOMPARE(PanelPicture::builtIn().cacheKey(), picture_.cacheKey());
    QCOMPARE(PanelPicture::draw(), picture_);
}

void TestPanelPicture::plateIsDarkGrey_data() {
    QTest::addColumn<QPoint>("point");
    QTest::newRow("left of the slot") << QPoint(12, 120);
    QTest::newRow("right of the grid") << QPoint(570, 120);
    QTest::newRow("above the grid") << QPoint(300, 22);
    QTest::newRow("upper part of a grid cell") << QPoint(128, 38);
    QTest::newRow("left of the footer") << QPoint(120, 223);
}

void TestPanelPicture::plateIsDarkGrey() {
    QFETCH(QPoint, point);
    QCOMPARE(picture_.pixel(point), Plate);
}

void TestPanelPicture::blackBandsRunAlongTopAndBottom() {
    // Rows 0 to 9 and 236 to 248, the last row of the 249. The count must equal the whole area, so
    // a single pixel of another colour fails.
    const QRect top(0, 0, 578, 10);
    const QRect bottom(0, 236, 578, 13);
    const auto isBlack = [](QRgb pixel) { return pixel == Black; };
    QCOMPARE(countPixels(picture_, top, isBlack), top.width() * top.height());
    QCOMPARE(countPixels(picture_, bottom, isBlack), bottom.width() * bottom.height());
    QCOMPARE(picture_.pixel(12, 124), Plate); // no band in the middle
}

void TestPanelPicture::slotFramesTheStrip() {
    // The grey must reach one pixel beyond the strip on all sides as well as fill the area under
    // it.
    for (const QPoint& point : ringAround(StripRect))
        QVERIFY2(picture_.pixel(point) == Slot,
                 qPrintable(QStringLiteral("at %1,%2").arg(point.x()).arg(point.y())));
    const QRect strip = StripRect;
    QCOMPARE(countPixels(picture_, strip, [](QRgb pixel) { return pixel == Slot; }),
             strip.width() * strip.height());
}

void TestPanelPicture::wordsStandBesideTheStripsTopAndBottomOnly() {
    // 運賃は beside the top, まで beside the bottom, the stop name read between them.
    const int left = StripRect.right() + 4;
    // The strip ends at x 63, so these areas start at 67, clear of the slot's frame at 64. They
    // cover rows 28 to 75, 88 to 157 and 185 to 219.
    const QRect besideTop(left, StripRect.top(), 16, 48);
    const QRect besideMiddle(left, StripRect.top() + 60, 16, 70);
    const QRect besideBottom(left, StripRect.bottom() - 34, 16, 35);
    QVERIFY(countPixels(picture_, besideTop, isWhiteish) > 40);
    QCOMPARE(countPixels(picture_, besideMiddle, isWhiteish), 0);
    QVERIFY(countPixels(picture_, besideBottom, isWhiteish) > 25);
}

void TestPanelPicture::everyCellLiesInsideABox_data() {
    QTest::addColumn<int>("k");
    for (int k = 1; k <= 40; ++k)
        QTest::addRow("cell %d", k) << k;
}

void TestPanelPicture::everyCellLiesInsideABox() {
    QFETCH(int, k);
    const QList<QPoint> ring = ringAround(cellRect(k));
    // One dark colour all round the cell and another at its four inner corners pin the box to the
    // cell's exact place. Only the corners are compared inside, because the digits take up the
    // middle.
    const QRgb edge = picture_.pixel(ring.front());
    QVERIFY2(qGray(edge) < 0x40, "the box edge is dark");
    for (const QPoint& point : ring)
        QCOMPARE(picture_.pixel(point), edge);
    const QRect inside = cellRect(k);
    const QRgb box = picture_.pixel(inside.topLeft());
    QVERIFY(box != Plate && box != edge);
    for (const QPoint& corner : {inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
        QCOMPARE(picture_.pixel(corner), box);
    // The unlit digits are there, though the cell covers them.
    QVERIFY(countPixels(picture_, inside, [](QRgb pixel) { return qGray(pixel) >= 0x80; }) > 40);
}

void TestPanelPicture::noWhiteRuleCrossesACellOrLabel() {
    for (int k = 1; k <= 40; ++k) {
        // Together with the digit count in everyCellLiesInsideABox(), this keeps the unlit digits'
        // brightness between 0x80 and 0xbf: visible, yet never as bright as a rule.
        QCOMPARE(countPixels(picture_, cellRect(k), isWhiteish), 0);
        QCOMPARE(countPixels(picture_, labelRect(k), isWhiteish), 0);
    }
}

void TestPanelPicture::whiteRulesSeparateColumnsAndRows() {
    // A vertical rule between each pair of neighbouring labels, full height of the label.
    for (int column = 0; column < 8; ++column) {
        // The first column has no neighbour on its left, so its gap runs from 90 to 101. The
        // others are the 5 or 6 pixels between two labels, such as 154 to 159.
        const int left = column == 0 ? 90 : LabelX[column - 1] + 52;
        const QRect gap(left, LabelY[2], LabelX[column] - left, 16);
        // A rule one pixel wide gives 16 bright pixels over the label's height, so 16 is the least
        // that passes.
        QVERIFY2(countPixels(picture_, gap, isWhiteish) >= 16, qPrintable(QString::number(column)));
    }
    // A horizontal rule between each cell and the label below it.
    for (int row = 1; row < 5; ++row) {
        // For row 1 the gap covers y 64 to 67, between the cells ending at 63 and the labels
        // starting at 68. A rule across the cell's width gives at least 52 pixels.
        const int top = CellY[row - 1] + 20;
        const QRect gap(CellX[3], top, 52, LabelY[row] - top);
        QVERIFY2(countPixels(picture_, gap, isWhiteish) >= 52, qPrintable(QString::number(row)));
    }
}

void TestPanelPicture::headerColumnHasACaption() {
    // Starts to the right of the column rule at x 83, so that rule does not add to the count.
    const QRect header(85, 30, 13, 180);
    QVERIFY(countPixels(picture_, header, isWhiteish) > 100);
}

void TestPanelPicture::footerTextRunsUnderTheGrid() {
    const QRect footer(300, 216, 261, 15);
    QVERIFY(countPixels(picture_, footer, isWhiteish) > 200);
    QCOMPARE(countPixels(picture_, QRect(90, 217, 100, 13), isWhiteish), 0); // at the right only
}

void TestPanelPicture::drawnLargerKeepsEveryPartInPlace_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    // 249 * 1.5 is 373.5, and the height rounds up to 374.
    QTest::newRow("1.5x") << 1.5 << QSize(867, 374);
    QTest::newRow("2x") << 2.0 << QSize(1156, 498);
    QTest::newRow("3x") << 3.0 << QSize(1734, 747);
    QTest::newRow("4x") << 4.0 << QSize(2312, 996);
}

void TestPanelPicture::drawnLargerKeepsEveryPartInPlace() {
    QFETCH(double, scale);
    QFETCH(QSize, size);
    const QImage larger = PanelPicture::draw(scale);
    QCOMPARE(larger.size(), size);
    QCOMPARE(larger.format(), QImage::Format_Grayscale8);
    // Scale 1 must give exactly the built-in picture, not merely one of the same size.
    QCOMPARE(PanelPicture::draw(1), picture_);

    // Every rule is round(scale) pixels wide at the nearest pixel to its place: the first and
    // the last column rule, and the rule under the header row, across the middle of the grid.
    const int width = qRound(scale);
    const int middleRow = qRound(120 * scale);
    // At 1.5, x 83 becomes 124.5 and rounds to 125, and the width rounds to 2. Pixels 125 and 126
    // must then be bright, 124 and 127 not.
    for (const int ruleX : {83, 560}) {
        const int left = qRound(ruleX * scale);
        QVERIFY(!isWhiteish(larger.pixel(left - 1, middleRow)));
        for (int x = left; x < left + width; ++x)
            QVERIFY(isWhiteish(larger.pixel(x, middleRow)));
        QVERIFY(!isWhiteish(larger.pixel(left + width, middleRow)));
    }
    const int ruleTop = qRound(66 * scale);
    const int column = qRound(130 * scale);
    QVERIFY(!isWhiteish(larger.pixel(column, ruleTop - 1)));
    QVERIFY(isWhiteish(larger.pixel(column, ruleTop + width - 1)));
    QVERIFY(!isWhiteish(larger.pixel(column, ruleTop + width)));

    // Each cell's box still lies under the cell, scaled: its middle is the box's colour, the
    // ring just outside the scaled cell its edge or darker.
    for (const int k : {1, 20, 40}) {
        const QRect cell = cellRect(k);
        // Scales the edge just past the cell and then steps back one pixel, because right() is the
        // last pixel inside. Cell 1 at 1.5 runs from 153 to 154 * 1.5 - 1 = 230, which is 78 wide,
        // or 52 * 1.5.
        const QRect scaled(QPoint(qRound(cell.left() * scale), qRound(cell.top() * scale)),
                           QPoint(qRound((cell.right() + 1) * scale) - 1,
                                  qRound((cell.bottom() + 1) * scale) - 1));
        // One pixel in from the left edge at half height, to meet the plain box and not a digit.
        QCOMPARE(larger.pixel(scaled.left() + 1, scaled.center().y()), 0xff3a3a3au);
        QVERIFY(qGray(larger.pixel(scaled.left() - 1, scaled.center().y())) <= 0x3a);
        QVERIFY(qGray(larger.pixel(scaled.center().x(), scaled.bottom() + 1)) <= 0x3a);
    }
}

QTEST_MAIN(TestPanelPicture)
#include "test_panel_picture.moc"
