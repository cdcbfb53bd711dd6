/*
 * Tests the scrolling of stop names at two levels: a bare ScrollCycle driven pass by pass, where
 * positions can be stated exactly, and a shown strip that moves while the event loop runs. How far
 * a shown name has come depends on when its passes are delivered, so those tests wait for a state
 * with the QTRY macros and then compare against the top read at that moment. Fixed waits serve the
 * opposite purpose, to prove that nothing moves any more. The last test compares painted frames
 * with ones cut by frameAt() from a picture of the whole name.
 */
#include "ChimeiCtl_B.h"
#include "ChimeiFrame.h"
#include "ScrollCycle.h"
#include "StripReader.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString LongName = QStringLiteral("国際展示場正門駅前");  // 9 characters
const QString OtherLong = QStringLiteral("東京ビッグサイト前"); // 9 characters
const QString ShortName = QStringLiteral("駅前");

using Phase = ScrollCycle::Phase;

// What the strip shows with the whole surface `surface` at `top`: the rows of the frame.
QImage frameAt(const QImage& surface, int top, QRgb back) {
    QImage shown(35, 192, QImage::Format_RGB32);
    shown.fill(back);
    for (int row = 0; row < shown.height(); ++row) {
        // `top` is the frame row where the surface begins: at 150, frame row 150 shows surface row
        // 0, and at -100, frame row 0 shows surface row 100. Rows outside the surface keep the
        // background, so a null image, whose height is 0, gives a blank frame.
        const int surfaceRow = row - top;
        if (surfaceRow >= 0 && surfaceRow < surface.height())
            for (int x = 0; x < shown.width(); ++x)
                shown.setPixel(x, row, surface.pixel(x, surfaceRow));
    }
    return shown;
}

// A strip on screen with no pause before a run, so that a long name moves at once.
struct Shown {
    Shown() {
        strip.restore({.ForeColor = 0x0080C0FF, .ScrollStartWait = 0, .Appearance = 0});
        strip.show();
    }
    int top() const { return strip.nameSurface().top(); }
    bool frameShowsDots() {
        // Looks at the painted frame and not at the name surface, which holds the dots of a name
        // even while it waits below the frame.
        const QImage shown = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return pixelsIn(shown, rgbOf(strip.ForeColor())) > 0;
    }
    ChimeiCtl_B strip;
};

} // namespace

class TestChimeiScroll : public QObject {
    Q_OBJECT
private slots:
    void cycleStartsBelowTheFrameWithAPause();
    void passMovesBySpeedOverTwoHundred_data();
    void passMovesBySpeedOverTwoHundred();
    void cycleGoesBackAfterOneMoreFrameHeight();
    void stoppedCycleRestsAtTheTop();

    void setChimeiReturnsAndTheNameRises();
    void nameScrollsOutAndComesBackAfterAPause();
    void shortNameDuringAScrollStandsStill();
    void emptyNameBlanksAndEndsTheScroll();
    void speedZeroAtTheStartBecomesOne();
    void speedZeroWhileScrollingHalts();
    void manyLongNamesInARowKeepOneScroll();
    void viewOfAVeryLongNameShowsEveryCell_data();
    void viewOfAVeryLongNameShowsEveryCell();
};

void TestChimeiScroll::cycleStartsBelowTheFrameWithAPause() {
    ScrollCycle cycle;
    QCOMPARE(cycle.phase(), Phase::Idle);
    cycle.start(192, 224);
    QCOMPARE(cycle.phase(), Phase::Pausing);
    QCOMPARE(cycle.top(), 192);
    // A pass during the pause reports no end of cycle and moves nothing; movement begins with
    // resume().
    QVERIFY(!cycle.pass(200));
    QCOMPARE(cycle.position(), 192.0);
    cycle.resume();
    QCOMPARE(cycle.phase(), Phase::Moving);
}

void TestChimeiScroll::passMovesBySpeedOverTwoHundred_data() {
    // The column names and types have to agree with the QFETCH calls in the test slot; a mismatch
    // shows up at run time, not when compiling.
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("passes");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("top");
    QTest::newRow("200: a pixel a pass") << 200 << 3 << 189.0 << 189;
    QTest::newRow("1: a pixel in 200 passes") << 1 << 200 << 191.0 << 191;
    // 100 passes of 1/200 pixel leave 192 - 0.5 = 191.5, which top() rounds up to 192. One pass
    // more gives 191.495, and the top becomes 191.
    QTest::newRow("1: half a pixel rounds") << 1 << 100 << 191.5 << 192;
    QTest::newRow("1: past half") << 1 << 101 << 191.495 << 191;
    QTest::newRow("5") << 5 << 40 << 191.0 << 191;
    QTest::newRow("2000") << 2000 << 4 << 152.0 << 152;
    QTest::newRow("0 stands") << 0 << 1000 << 192.0 << 192;
}

void TestChimeiScroll::passMovesBySpeedOverTwoHundred() {
    QFETCH(int, speed);
    QFETCH(int, passes);
    QFETCH(double, position);
    QFETCH(int, top);
    ScrollCycle cycle;
    cycle.start(192, 320);
    cycle.resume();
    // The longest way in the table is 40 pixels, far from the end of the cycle, so each pass has
    // to return false.
    for (int i = 0; i < passes; ++i)
        QVERIFY(!cycle.pass(int16_t(speed)));
    // Adding up steps such as 1/200 leaves small floating-point errors, so the position gets a
    // tolerance while the rounded top must match exactly.
    QVERIFY(qAbs(cycle.position() - position) < 1e-9);
    QCOMPARE(cycle.top(), top);
}

void TestChimeiScroll::cycleGoesBackAfterOneMoreFrameHeight() {
    ScrollCycle cycle;
    cycle.start(192, 224);
    cycle.resume();
    // 192 + 224 + 192 pixels of travel: the last row leaves the top, then one frame height more.
    for (int i = 1; i < 608; ++i)
        QVERIFY2(!cycle.pass(200), qPrintable(QString::number(i)));
    // 607 passes of one pixel lead to 192 - 607 = -415. The next one would reach -416, which is
    // -(224 + 192): it returns true, puts the top back at 192 and begins a new pause.
    QCOMPARE(cycle.top(), -415);
    QVERIFY(cycle.pass(200));
    QCOMPARE(cycle.top(), 192);
    QCOMPARE(cycle.position(), 192.0);
    QCOMPARE(cycle.phase(), Phase::Pausing);
    QVERIFY(!cycle.pass(200));
    cycle.resume();
    QVERIFY(!cycle.pass(200));
    QCOMPARE(cycle.top(), 191);
}

void TestChimeiScroll::stoppedCycleRestsAtTheTop() {
    ScrollCycle cycle;
    cycle.start(192, 224);
    cycle.resume();
    // Moves ten pixels, to 182, so that the top of 0 below comes from stop() and not from an
    // untouched cycle.
    cycle.pass(2000);
    cycle.stop();
    QCOMPARE(cycle.phase(), Phase::Idle);
    QCOMPARE(cycle.top(), 0);
    QVERIFY(!cycle.pass(200));
}

void TestChimeiScroll::setChimeiReturnsAndTheNameRises() {
    Shown shown;
    shown.strip.SetChimei(LongName);
    QCOMPARE(shown.strip.nameSurface().height(), 32 * 9);
    QCOMPARE(shown.top(), 192);
    QVERIFY(shown.strip.scroller().isActive());
    // Top 192 is the first row below the frame, so the name is set but not yet visible.
    QVERIFY(!shown.frameShowsDots());
    // Below 150 at least 43 rows of the name are inside the frame, more than the 32 of its first
    // cell, so dots must show.
    QTRY_VERIFY_WITH_TIMEOUT(shown.top() < 150, 20000);
    const int earlier = shown.top();
    QVERIFY(shown.frameShowsDots());
    QTRY_VERIFY_WITH_TIMEOUT(shown.top() < earlier, 20000);
}

void TestChimeiScroll::nameScrollsOutAndComesBackAfterAPause() {
    Shown shown;
    // Ten pixels a pass brings the end of the cycle quickly: the way is 192 + 288 + 192 = 672
    // pixels.
    shown.strip.setSpeed(2000);
    shown.strip.SetChimei(LongName);
    QTRY_COMPARE_WITH_TIMEOUT(shown.strip.scroller().phase(), Phase::Moving, 20000);
    // From now on the pause is long enough to look at.
    shown.strip.setScrollStartWait(600000);
    QTRY_COMPARE_WITH_TIMEOUT(shown.strip.scroller().phase(), Phase::Pausing, 20000);
    QCOMPARE(shown.top(), 192);
    // The frame is blank because of the name's position alone; the surface below still has its
    // height and its dots for the next run.
    QVERIFY(!shown.frameShowsDots());
    QCOMPARE(shown.strip.nameSurface().height(), 32 * 9);
    QVERIFY(pixelsIn(shown.strip.nameSurface().image(), rgbOf(shown.strip.ForeColor())) > 0);
}

void TestChimeiScroll::shortNameDuringAScrollStandsStill() {
    Shown shown;
    shown.strip.SetChimei(LongName);
    QTRY_VERIFY_WITH_TIMEOUT(shown.top() < 190, 20000);
    shown.strip.SetChimei(ShortName);
    QVERIFY(!shown.strip.scroller().isActive());
    QCOMPARE(shown.top(), 0);
    QCOMPARE(shown.strip.nameSurface().height(), 192);
    const QImage standing = shown.strip.nameSurface().image();
    // Gives a timer left over from the long name time to move the surface, which must stay as it
    // was.
    QTest::qWait(200);
    QCOMPARE(shown.top(), 0);
    QCOMPARE(shown.strip.nameSurface().image(), standing);
    QVERIFY(shown.frameShowsDots());
}

void TestChimeiScroll::emptyNameBlanksAndEndsTheScroll() {
    Shown shown;
    shown.strip.SetChimei(LongName);
    QTRY_VERIFY_WITH_TIMEOUT(shown.frameShowsDots(), 20000);
    shown.strip.SetChimei(QString());
    QVERIFY(!shown.strip.scroller().isActive());
    QCOMPARE(shown.top(), 0);
    QVERIFY(!shown.frameShowsDots());
    QTest::qWait(100);
    QCOMPARE(shown.top(), 0);
    QVERIFY(!shown.frameShowsDots());
}

void TestChimeiScroll::speedZeroAtTheStartBecomesOne() {
    Shown shown;
    shown.strip.setSpeed(0);
    shown.strip.SetChimei(LongName);
    // SetChimei leaves the 0 alone. The speed property itself turns into 1 when the pause ends and
    // the name starts to move.
    QCOMPARE(shown.strip.Speed(), int16_t(0));
    QTRY_COMPARE_WITH_TIMEOUT(shown.strip.scroller().phase(), Phase::Moving, 20000);
    QCOMPARE(shown.strip.Speed(), int16_t(1));
}

void TestChimeiScroll::speedZeroWhileScrollingHalts() {
    Shown shown;
    shown.strip.SetChimei(LongName);
    QTRY_VERIFY_WITH_TIMEOUT(shown.top() < 190, 20000);
    shown.strip.setSpeed(0);
    // Unlike a 0 at the start, a 0 set during the run stays 0: the position freezes but the phase
    // remains Moving, so a new speed is enough to carry on from the same place.
    const double halted = shown.strip.scroller().position();
    QTest::qWait(200);
    QCOMPARE(shown.strip.scroller().position(), halted);
    QCOMPARE(shown.strip.scroller().phase(), Phase::Moving);
    QCOMPARE(shown.strip.Speed(), int16_t(0));
    shown.strip.setSpeed(200);
    QTRY_VERIFY_WITH_TIMEOUT(shown.strip.scroller().position() < halted, 20000);
}

void TestChimeiScroll::manyLongNamesInARowKeepOneScroll() {
    Shown shown;
    shown.strip.SetChimei(LongName);
    // Lets the first scroll get going, so that objects created for it are part of the counts that
    // must not grow.
    QCoreApplication::processEvents();
    const int children = int(shown.strip.findChildren<QObject*>().size());
    const int timers = int(shown.strip.findChildren<QTimer*>().size());
    for (int i = 0; i < 5000; ++i) {
        // Even rounds set ten cells, odd ones nine. The last round is 4999, so LongName is the
        // name that remains.
        shown.strip.SetChimei(i % 2 ? LongName : OtherLong + QString::number(i % 10));
        // Letting events through now and then mixes running passes with the restarts.
        if (i % 250 == 0)
            QCoreApplication::processEvents();
    }
    // Every call returned; the last name is the one that scrolls, on a surface of its own size.
    QCOMPARE(shown.strip.chimei(), LongName);
    QVERIFY(shown.strip.scroller().isActive());
    QCOMPARE(shown.strip.nameSurface().height(), 32 * 9);
    QCOMPARE(int(shown.strip.findChildren<QObject*>().size()), children);
    QCOMPARE(int(shown.strip.findChildren<QTimer*>().size()), timers);
    QTRY_VERIFY_WITH_TIMEOUT(shown.top() < 190, 20000);
}

using Change = std::function<void(ChimeiCtl_B&)>;

void TestChimeiScroll::viewOfAVeryLongNameShowsEveryCell_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("blank");
    QTest::newRow("as set") << Change([](ChimeiCtl_B&) {}) << false;
    // Cells drawn later for the view keep the look of the moment the name was set.
    QTest::newRow("ForeColor changed") << Change([](ChimeiCtl_B& s) {
        s.setForeColor(0x0000FF00);
        s.setFontMode(1);
        s.setFontBold(true);
    }) << false;
    // A new background clears the dots while the scroll goes on, so the expected frame is plain
    // background at whatever top the name has.
    QTest::newRow("BackColor changed")
        << Change([](ChimeiCtl_B& s) { s.setBackColor(0x00102030); }) << true;
}

// A name far taller than the rows the surface holds: as it scrolls, the frame shows what a
// surface holding the whole name would show at the same top, the jump back included.
void TestChimeiScroll::viewOfAVeryLongNameShowsEveryCell() {
    QFETCH(Change, change);
    QFETCH(bool, blank);
    const QString name = LongName + OtherLong + LongName + OtherLong; // 36 cells
    Shown shown;
    shown.strip.setSpeed(40);
    QStringList cells;
    QList<int> tops;
    for (int k = 0; k < name.size(); ++k) {
        cells.append(name.mid(k, 1));
        tops.append(32 * k);
    }
    // Composed before change() runs, so it carries the look that the name is set with.
    const QImage whole = composedName(shown.strip, cells, tops, 32 * 36);
    shown.strip.SetChimei(name);
    // Without this the test would prove little: cells must be missing from the surface at first
    // and be drawn as the name rises.
    QVERIFY(shown.strip.nameSurface().image().height() < whole.height());
    change(shown.strip);
    const QRgb back = rgbOf(shown.strip.BackColor());
    const auto showsTheNameAtItsTop = [&] {
        // The top is read and the frame painted without a return to the event loop, so no timer
        // pass comes between them.
        const int top = shown.top();
        const QImage frame = shown.strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return frame == frameAt(blank ? QImage() : whole, top, back);
    };
    // At a top of -800 the frame shows surface rows 800 to 991, which are cells 25 to 30, long
    // past the rows held at the start.
    for (const int beyond : {-100, -400, -800}) {
        QTRY_VERIFY_WITH_TIMEOUT(shown.top() < beyond, 20000);
        QVERIFY2(showsTheNameAtItsTop(), qPrintable(QString::number(shown.top())));
    }
    // back below the frame and rising again
    QTRY_VERIFY_WITH_TIMEOUT(shown.top() > -100 && shown.top() < 150, 20000);
    QVERIFY2(showsTheNameAtItsTop(), qPrintable(QString::number(shown.top())));
}

QTEST_MAIN(TestChimeiScroll)
#include "test_chimei_scroll.moc"
