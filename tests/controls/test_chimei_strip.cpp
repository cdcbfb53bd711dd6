#include "ChimeiCtl_B.h"
#include "ChimeiFrame.h"
#include "Companion.h"
#include "StripReader.h"

#include <QTest>

#include <functional>

namespace {

using Setter = std::function<void(ChimeiCtl_B&)>;

// What the name surface holds when each piece of `name` is drawn alone at its top.
QImage composed(const ChimeiCtl_B& like, const QString& name, const QList<int>& tops, int height) {
    const QRgb back = rgbOf(like.BackColor());
    QImage expected(ChimeiNameSurface::Width, height, QImage::Format_RGB32);
    expected.fill(back);
    for (int k = 0; k < tops.size(); ++k) {
        ChimeiCtl_B cell;
        cell.restore(like.stored());
        cell.DrawDot16(2, 0, MidB_ASCII(name, 2 * k + 1, 2));
        const QImage& drawn = cell.nameSurface().image();
        for (int y = 0; y < 32 && tops[k] + y < height; ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != back)
                    expected.setPixel(x, tops[k] + y, drawn.pixel(x, y));
    }
    return expected;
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
    QVERIFY(!strip.isChanged());
    QCOMPARE(strip.size(), QSize(35, 192));
    QCOMPARE(strip.frame().geometry(), QRect(0, 0, 36, 192));
    QCOMPARE(strip.frame().backColor(), 0x00404040u);
    QCOMPARE(strip.nameSurface().image().size(), QSize(37, 192));
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x00404040)), 37 * 192);
    QCOMPARE(strip.nameSurface().top(), 0);
}

void TestChimeiStrip::restoreTakesStoredValuesAndDrawsNothing() {
    ChimeiCtl_B strip;
    strip.setAppearance(1);
    const QSize frameSize = strip.frame().size();
    strip.restore({.ForeColor = 0x0080C0FF, .Appearance = 0});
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
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x00102030)), 37 * 192);
}

void TestChimeiStrip::foreColorColoursOnlyLaterDots() {
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("駅前"));
    const QImage before = strip.nameSurface().image();
    const int oldDots = pixelsIn(before, rgbOf(0x0080C0FF));
    strip.setForeColor(0x0000FF00);
    QCOMPARE(strip.nameSurface().image(), before);
    strip.SetChimei(QStringLiteral("駅前"));
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x0080C0FF)), 0);
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(0x0000FF00)), oldDots);
}

void TestChimeiStrip::appearanceResizesTheFrame_data() {
    QTest::addColumn<int>("appearance");
    QTest::addColumn<QSize>("frameSize");
    QTest::newRow("flat") << 0 << QSize(35, 185);
    QTest::newRow("3D") << 1 << QSize(37, 195);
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
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("five") << QStringLiteral("系統選別中") << 2 << QList<int>{4, 42, 80, 118, 156}
                          << 192 << false;
    QTest::newRow("one") << QStringLiteral("駅") << 2 << QList<int>{80} << 192 << false;
    QTest::newRow("two close") << QStringLiteral("三鷹") << 2 << QList<int>{48, 112} << 192
                               << false;
    QTest::newRow("two spread") << QStringLiteral("三鷹") << 0 << QList<int>{32, 128} << 192
                                << false;
    QTest::newRow("three") << QStringLiteral("新宿駅") << 2 << QList<int>{16, 80, 144} << 192
                           << false;
    QTest::newRow("four") << QStringLiteral("三鷹駅前") << 2 << QList<int>{8, 56, 104, 152} << 192
                          << false;
    QTest::newRow("six") << QStringLiteral("国際展示場前") << 2
                         << QList<int>{0, 32, 64, 96, 128, 160} << 192 << false;
    QTest::newRow("seven") << QStringLiteral("国際展示場正門") << 2
                           << QList<int>{0, 32, 64, 96, 128, 160, 192} << 224 << true;
    QTest::newRow("two half-width in one cell")
        << QStringLiteral("AB") << 2 << QList<int>{80} << 192 << false;
    QTest::newRow("half-width pairs")
        << QStringLiteral("ｼﾝｼﾞｭｸ") << 2 << QList<int>{16, 80, 144} << 192 << false;
}

void TestChimeiStrip::layoutByCharacterCount() {
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QList<int>, tops);
    QFETCH(int, height);
    QFETCH(bool, scrolls);
    ChimeiCtl_B strip;
    strip.restore({.ForeColor = 0x0080C0FF, .Mode = int16_t(mode), .Appearance = 0});
    strip.SetChimei(name);
    QCOMPARE(strip.chimei(), name);
    QCOMPARE(strip.nameSurface().height(), height);
    QCOMPARE(strip.scroller().isActive(), scrolls);
    // A standing name shows at once; a scrolling one waits below the frame.
    QCOMPARE(strip.nameSurface().top(), scrolls ? 192 : 0);
    QCOMPARE(strip.nameSurface().image(), composed(strip, name, tops, height));
}

void TestChimeiStrip::emptyNameBlanksTheStrip() {
    ChimeiCtl_B strip;
    strip.SetChimei(QStringLiteral("三鷹駅前"));
    strip.SetChimei(QString());
    QCOMPARE(strip.chimei(), QString());
    QCOMPARE(strip.nameSurface().top(), 0);
    QCOMPARE(pixelsIn(strip.nameSurface().image(), rgbOf(strip.BackColor())),
             strip.nameSurface().image().width() * strip.nameSurface().image().height());
}

void TestChimeiStrip::frameShowsTheNameSurface() {
    ChimeiCtl_B strip;
    strip.restore({.ForeColor = 0x0080C0FF, .Appearance = 0});
    strip.SetChimei(QStringLiteral("駅"));
    const QImage shown = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(35, 192));
    QCOMPARE(shown, strip.nameSurface().image().copy(0, 0, 35, 192));
}

QTEST_MAIN(TestChimeiStrip)
#include "test_chimei_strip.moc"
