/*
 * Checks a strip without running the event loop: its initial and stored values, what its setters
 * change, and how a name is cut into cells and placed. Results are read from the layout and from
 * the pixels of the name surface, and the last test compares that surface with the painted widget.
 * For the layout table the expected picture is composed from strips that each draw one cell, so a
 * row needs only texts, tops and height. Since no timer event is delivered, a scrolling name is
 * seen at its starting position.
 */
#include "ChimeiCtl_B.h"
#include "ChimeiFrame.h"
#include "DotMatrixCell.h"
#include "StripReader.h"

#include <QTest>

#include <functional>

namespace {

using Setter = std::function<void(ChimeiCtl_B&)>;

QStringList cellsOf(const ChimeiLayout& layout) {
    // Pieces are CP932 bytes; turned back into text they can be compared with the readable cells
    // of the table.
    QStringList cells;
    for (int k = 0; k < layout.count(); ++k)
        cells.append(Cp932::toUnicode(layout.piece(k)));
    return cells;
}

QList<int> topsOf(const ChimeiLayout& layout) {
    QList<int> tops;
    for (int k = 0; k < layout.count(); ++k)
        tops.append(layout.top(k));
    return tops;
}

} // namespace

class TestChimeiStrip : public QObject {
    Q_OBJECT
private slots:
    void newStripTakesItsDesignValues();
    void restoreTakesStoredValuesAndDrawsNothing();
    void settersMarkTheStripChanged_data();
    void settersMarkTheStripChanged();
    void backColorClearsTheDots();
    void foreColorColoursOnlyLaterDots();
    void appearanceResizesTheFrame_data();
    void appearanceResizesTheFrame();
    void layoutByCharacterCount_data();
    void layoutByCharacterCount();
    void mixedNameDrawsWholeCharacters();
    void longestNameHoldsAFewRows();
    void emptyNameBlanksTheStrip();
    void frameShowsTheNameSurface();
};

void TestChimeiStrip::newStripTakesItsDesignValues() {
    ChimeiCtl_B strip;
    QCOMPARE(strip.BackColor(), 0x00404040u);
    QCOMPARE(strip.ForeColor(), 0x0080C0FFu);
    QCOMPARE(strip.Speed(), int16_t(5));
    QCOMPARE(strip.ScrollStartWait(), 1500);
    QCOMPARE(strip.Mode(), int16_t(2));
    QCOMPARE(strip.Appearance(), int16_t(1));
    QCOMPARE(strip.FontMode(), int16_t(0));
    QCOMPARE(strip.FontBold(), false);
    // The initial values do not count as a change.
    QVERIFY(!strip.isChanged());
    QCOMPARE(strip.size(), QSize(35, 192));
    // A new strip's frame does not have the 37 x 195 that setAppearance(1) gives, although
    // Appearance is already 1: the size follows from the setter call, not from the value.
    QCOMPARE(strip.frame().geometry(), QRect(0, 0, 36, 192));
    QCOMPARE(strip.frame().backColor(), 0x00404040u);
    QCOMPARE(strip.nameSurface().image().size(), QSize(37, 192));
    // The count equals the whole surface, 37 columns by 192 rows, so there is no dot on it.
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x00404040)), 37 * 192);
    QCOMPARE(strip.nameSurface().top(), 0);
}

void TestChimeiStrip::restoreTakesStoredValuesAndDrawsNothing() {
    ChimeiCtl_B strip;
    // Sizes the frame to 37 x 195, which differs from the flat size, so the test can tell that
    // restore() takes Appearance 0 without resizing. It also marks the strip changed, a mark that
    // restore() has to clear.
    strip.setAppearance(1);
    const QSize frameSize = strip.frame().size();
    strip.restore({.ForeColor = 0x0080C0FF, .Appearance = 0});
    // Fields left out of the braces take the defaults of Stored, not the values the strip had: the
    // background goes from 0x00404040 to 0x00808080.
    QCOMPARE(strip.BackColor(), 0x00808080u);
    QCOMPARE(strip.frame().backColor(), 0x00808080u);
    QCOMPARE(strip.nameSurface().foreColor(), 0x0080C0FFu);
    QCOMPARE(strip.frame().appearance(), int16_t(0));
    QCOMPARE(strip.frame().size(), frameSize);
    QCOMPARE(strip.Speed(), int16_t(5));
    QCOMPARE(strip.ScrollStartWait(), 1500);
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x00808080)), 37 * 192);
    QVERIFY(!strip.isChanged());
    const ChimeiCtl_B::Stored stored = strip.stored();
    QCOMPARE(stored.BackColor, 0x00808080u);
    QCOMPARE(stored.ForeColor, 0x0080C0FFu);
    QCOMPARE(stored.Appearance, int16_t(0));
}

void TestChimeiStrip::settersMarkTheStripChanged_data() {
    QTest::addColumn<Setter>("set");
    QTest::newRow("BackColor") << Setter([](ChimeiCtl_B& s) { s.setBackColor(0x00101010); });
    QTest::newRow("ForeColor") << Setter([](ChimeiCtl_B& s) { s.setForeColor(0x0000FF00); });
    // 5 here and 1500 in the next row are the values restore({}) has just set. A setter marks the
    // strip changed even if the value stays the same.
    QTest::newRow("Speed") << Setter([](ChimeiCtl_B& s) { s.setSpeed(5); });
    QTest::newRow("ScrollStartWait") << Setter([](ChimeiCtl_B& s) { s.setScrollStartWait(1500); });
    QTest::newRow("Mode") << Setter([](ChimeiCtl_B& s) { s.setMode(0); });
    QTest::newRow("Appearance") << Setter([](ChimeiCtl_B& s) { s.setAppearance(1); });
    QTest::newRow("FontMode") << Setter([](ChimeiCtl_B& s) { s.setFontMode(4); });
    QTest::newRow("FontBold") << Setter([](ChimeiCtl_B& s) { s.setFontBold(true); });
}

void TestChimeiStrip::settersMarkTheStripChanged() {
    QFETCH(Setter, set);
    ChimeiCtl_B strip;
    // Starts from an unchanged strip, so the mark found below comes from the setter.
    strip.restore({});
    set(strip);
    QVERIFY(strip.isChanged());
}

void TestChimeiStrip::backColorClearsTheDots() {
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("駅前"));
    QVERIFY(pixelsIn(strip.nameSurface().image(), rgbOf(strip.ForeColor())) > 0);
    strip.setBackColor(0x00102030);
    QCOMPARE(strip.BackColor(), 0x00102030u);
    QCOMPARE(strip.frame().backColor(), 0x00102030u);
    // Each pixel has the new background, so the dots are erased and not kept on a new ground; the
    // name has to be set again to reappear.
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x00102030)), 37 * 192);
}

void TestChimeiStrip::foreColorColoursOnlyLaterDots() {
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("駅前"));
    const QImage before = strip.nameSurface().image();
    const int oldDots = pixelsIn(before, rgbOf(0x0080C0FF));
    strip.setForeColor(0x0000FF00);
    QCOMPARE(strip.nameSurface().image(), before);
    // Setting the same name again is not skipped: it redraws the cells, with as many dots as
    // before and none left in the old colour.
    strip.SetChimei(QStringLiteral("駅前"));
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x0080C0FF)), 0);
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x0000FF00)), oldDots);
}

void TestChimeiStrip::appearanceResizesTheFrame_data() {
    QTest::addColumn<int>("appearance");
    QTest::addColumn<QSize>("frameSize");
    QTest::newRow("flat") << 0 << QSize(35, 185);
    QTest::newRow("3D") << 1 << QSize(37, 195);
    // The value 2 is kept as given but sizes the frame as 1 does.
    QTest::newRow("other") << 2 << QSize(37, 195);
}

void TestChimeiStrip::appearanceResizesTheFrame() {
    QFETCH(int, appearance);
    QFETCH(QSize, frameSize);
    ChimeiCtl_B strip;
    strip.setAppearance(int16_t(appearance));
    QCOMPARE(strip.Appearance(), int16_t(appearance));
    QCOMPARE(strip.frame().appearance(), int16_t(appearance));
    QCOMPARE(strip.frame().size(), frameSize);
    QCOMPARE(strip.frame().pos(), QPoint(0, 0));
}

void TestChimeiStrip::layoutByCharacterCount_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrolls");
    // Up to six cells share the 192 rows of the frame. Three cells, for example, get 64 rows each,
    // with 16 above a cell of 32, hence 16, 80 and 144. From seven cells on they follow each other
    // without a gap, the height is 32 times their count, and the name scrolls.
    const auto cells = [](const char16_t* text) { return QString::fromUtf16(text).split(u'|'); };
    // 192 does not divide evenly by five: the cells are 38 rows apart, and the last ends at 188,
    // which leaves 4 rows above and below.
    QTest::newRow("five") << QStringLiteral("系統選別中") << 2 << cells(u"系|統|選|別|中")
                          << QList<int>{4, 42, 80, 118, 156} << 192 << false;
    QTest::newRow("one") << QStringLiteral("駅") << 2 << cells(u"駅") << QList<int>{80} << 192
                         << false;
    // Mode matters for two cells: 2 leaves 32 rows between them, while 0 centres each in its own
    // half of 96 rows, at 32 and 128.
    QTest::newRow("two close") << QStringLiteral("三鷹") << 2 << cells(u"三|鷹")
                               << QList<int>{48, 112} << 192 << false;
    QTest::newRow("two spread") << QStringLiteral("三鷹") << 0 << cells(u"三|鷹")
                                << QList<int>{32, 128} << 192 << false;
    QTest::newRow("three") << QStringLiteral("新宿駅") << 2 << cells(u"新|宿|駅")
                           << QList<int>{16, 80, 144} << 192 << false;
    QTest::newRow("four") << QStringLiteral("三鷹駅前") << 2 << cells(u"三|鷹|駅|前")
                          << QList<int>{8, 56, 104, 152} << 192 << false;
    QTest::newRow("six") << QStringLiteral("国際展示場前") << 2 << cells(u"国|際|展|示|場|前")
                         << QList<int>{0, 32, 64, 96, 128, 160} << 192 << false;
    QTest::newRow("seven") << QStringLiteral("国際展示場正門") << 2
                           << cells(u"国|際|展|示|場|正|門")
                           << QList<int>{0, 32, 64, 96, 128, 160, 192} << 224 << true;
    QTest::newRow("two half-width in one cell")
        << QStringLiteral("AB") << 2 << cells(u"AB") << QList<int>{80} << 192 << false;
    QTest::newRow("half-width pairs") << QStringLiteral("ｼﾝｼﾞｭｸ") << 2 << cells(u"ｼﾝ|ｼﾞ|ｭｸ")
                                      << QList<int>{16, 80, 144} << 192 << false;
    // Half-width and full-width mixed: no cell holds part of a character, and a kana keeps
    // its sound mark.
    QTest::newRow("shopping mall, odd bytes, scrolls")
        << QStringLiteral("ｼｮｯﾋﾟﾝｸﾞﾓｰﾙ北口") << 2 << cells(u"ｼｮ|ｯ|ﾋﾟ|ﾝ|ｸﾞ|ﾓｰ|ﾙ|北|口")
        << QList<int>{0, 32, 64, 96, 128, 160, 192, 224, 256} << 288 << true;
    // A half-width character followed by a full-width one gets a cell of its own, since a cell has
    // room for two half-width characters or one full-width.
    QTest::newRow("digit before kanji") << QStringLiteral("1丁目") << 2 << cells(u"1|丁|目")
                                        << QList<int>{16, 80, 144} << 192 << false;
    QTest::newRow("letter before kanji") << QStringLiteral("A棟前") << 2 << cells(u"A|棟|前")
                                         << QList<int>{16, 80, 144} << 192 << false;
    QTest::newRow("digit between kanji")
        << QStringLiteral("第1駐車場") << 2 << cells(u"第|1|駐|車|場")
        << QList<int>{4, 42, 80, 118, 156} << 192 << false;
    QTest::newRow("voiced kana, three bytes")
        << QStringLiteral("ﾊﾞｽ") << 2 << cells(u"ﾊﾞ|ｽ") << QList<int>{48, 112} << 192 << false;
    // Pairing does not ask for the same kind of character: a kana and a bracket share a cell. The
    // closing bracket stands alone because its neighbour is full-width.
    QTest::newRow("half-width around full-width")
        << QStringLiteral("ﾊﾞｽ(中央)") << 2 << cells(u"ﾊﾞ|ｽ(|中|央|)")
        << QList<int>{4, 42, 80, 118, 156} << 192 << false;
    // The first two kana may pair because the third starts a new cell together with its mark.
    QTest::newRow("pair before a voiced kana")
        << QStringLiteral("ｱｲｳﾞ") << 2 << cells(u"ｱｲ|ｳﾞ") << QList<int>{48, 112} << 192 << false;
    QTest::newRow("mark after a letter pairs like a letter")
        << QStringLiteral("7ﾟ") << 2 << cells(u"7ﾟ") << QList<int>{80} << 192 << false;
    // Twelve letters would fill six cells and stand still; the thirteenth opens a seventh, and the
    // name scrolls.
    QTest::newRow("13 bytes make seven cells")
        << QStringLiteral("ABCDEFGHIJKLM") << 2 << cells(u"AB|CD|EF|GH|IJ|KL|M")
        << QList<int>{0, 32, 64, 96, 128, 160, 192} << 224 << true;
}

void TestChimeiStrip::layoutByCharacterCount() {
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, tops);
    QFETCH(int, height);
    QFETCH(bool, scrolls);
    ChimeiCtl_B strip;
    strip.restore({.ForeColor = 0x0080C0FF, .Mode = int16_t(mode), .Appearance = 0});
    strip.SetChimei(name);
    QCOMPARE(strip.chimei(), name);
    QCOMPARE(cellsOf(strip.layout()), cells);
    QCOMPARE(topsOf(strip.layout()), tops);
    QCOMPARE(strip.nameSurface().height(), height);
    QCOMPARE(strip.scroller().isActive(), scrolls);
    // A standing name shows at once; a scrolling one waits below the frame.
    QCOMPARE(strip.nameSurface().top(), scrolls ? 192 : 0);
    // The tallest name in the table has 288 rows, fewer than the surface can hold, so the image
    // covers the whole name and can be compared in one piece.
    QCOMPARE(strip.nameSurface().heldTop(), 0);
    QCOMPARE(strip.nameSurface().image(), composedName(strip, cells, tops, height));
}

void TestChimeiStrip::mixedNameDrawsWholeCharacters() {
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("ｼｮｯﾋﾟﾝｸﾞﾓｰﾙ北口"));
    DotMatrixCell alone(DotGlyphSource::installed());
    // The character printed by itself, in the strip's font mode, is the reference for its dots
    // inside the name.
    alone.print(sjis(QStringLiteral("北")), strip.FontMode(), false);
    const QSet<QPoint> kita = blackPixels(alone.scratch());
    // Guards against a comparison of two empty sets, which would pass without a character drawn.
    QVERIFY(kita.size() > 20);
    // The eleven half-width characters before it, sound marks included, take seven cells, so this
    // one is cell 7, at row 224. Cutting the bytes into plain pairs would split it, as eleven is
    // odd.
    QCOMPARE(cellDots(strip, 2, 7 * 32), kita);
}

void TestChimeiStrip::longestNameHoldsAFewRows() {
    // 32767 bytes, the longest name a fare file's 16-bit length allows.
    const QString name = QString(16383, QChar(u'駅')) + u'A';
    ChimeiCtl_B strip;
    strip.SetChimei(name);
    // 16383 characters of two bytes and one letter make 32766 + 1 bytes, in 16384 cells.
    QCOMPARE(strip.layout().count(), 16384);
    QCOMPARE(strip.layout().piece(16382), sjis(QStringLiteral("駅")));
    QCOMPARE(strip.layout().piece(16383), QByteArray("A"));
    QCOMPARE(strip.nameSurface().height(), 32 * 16384);
    QVERIFY(strip.scroller().isActive());
    // The pixels of twelve cells are held, and the cells a few bytes each.
    QCOMPARE(strip.nameSurface().image().size(), QSize(37, ChimeiNameSurface::HeldRows));
    // Allows five bytes for each byte of the name and a fixed 1024 on top, so memory may grow with
    // the name but not with the pixels of its cells.
    QVERIFY2(strip.layout().bytesHeld() <= 5 * 32767 + 1024,
             qPrintable(QString::number(strip.layout().bytesHeld())));
    // Cell 11 is the last of the twelve held and shows the same character as cell 0, so equal dots
    // prove that the held rows are drawn to their end.
    QCOMPARE(cellDots(strip, 2, 11 * 32), cellDots(strip, 2, 0));
    QVERIFY(!cellDots(strip, 2, 0).isEmpty());
}

void TestChimeiStrip::emptyNameBlanksTheStrip() {
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("三鷹駅前"));
    strip.SetChimei(QString());
    QCOMPARE(strip.chimei(), QString());
    QCOMPARE(strip.nameSurface().top(), 0);
    // The expected count comes from the surface's own size, so the test does not fix the height a
    // blank strip has.
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(strip.BackColor())),
             strip.nameSurface().image().width() * strip.nameSurface().image().height());
}

void TestChimeiStrip::frameShowsTheNameSurface() {
    ChimeiCtl_B strip;
    strip.restore({.ForeColor = 0x0080C0FF, .Appearance = 0});
    strip.SetChimei(QStringLiteral("駅"));
    // QImage compares unequal when formats differ, so the grabbed picture is brought to the format
    // of the name surface first.
    const QImage shown = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(35, 192));
    // A single cell stands still at top 0, so the strip shows the surface from its first row; the
    // two columns beyond its width of 35 are cut off.
    QCOMPARE(shown, strip.nameSurface().image().copy(0, 0, 35, 192));
}

QTEST_MAIN(TestChimeiStrip)
#include "test_chimei_strip.moc"
