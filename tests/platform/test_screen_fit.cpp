// Where a saved window place goes on the screens there are now.
#include "ScreenFit.h"

#include <QTest>

using Screens = QList<ScreenFit::Screen>;
Q_DECLARE_METATYPE(Screens)

namespace {

// Two monitors side by side, each with a desktop panel of 30 pixels at its bottom.
const ScreenFit::Screen Left{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 994)};
// Begins where the left monitor ends, so the two together reach to x 3200.
const ScreenFit::Screen Right{QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1050)};
const QSize Board(577, 248);

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void bringsBackWhatNoScreenShows_data();
    void bringsBackWhatNoScreenShows();
    void twips();
};

// A frame shown whole by the screens stays; one that is not moves to the nearest place in an
// available area, which is the screen less its panel.
void TestScreenFit::bringsBackWhatNoScreenShows_data() {
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("place");

    const Screens both{Left, Right};
    const Screens leftOnly{Left};
    QTest::newRow("shown whole: stays")
        << both << QRect(QPoint(100, 200), Board) << QPoint(100, 200);
    QTest::newRow("across two monitors: stays")
        << both << QRect(QPoint(1000, 10), Board) << QPoint(1000, 10);
    // The frame ends at 1280,1024, below the available bottom of 994, and still stays: the whole
    // screen counts here.
    QTest::newRow("over the desktop panel at the corner: stays")
        << leftOnly << QRect(QPoint(1280 - 355, 1024 - 194), QSize(355, 194))
        << QPoint(1280 - 355, 1024 - 194);
    QTest::newRow("on a monitor that is gone: to the nearest edge")
        << leftOnly << QRect(QPoint(2500, 300), Board) << QPoint(1280 - 577, 300);
    // 900 + 248 is 1148, past the screen's 1024. The new top is 994 - 248 = 746, reckoned from the
    // available area, and not the 776 of the whole screen.
    QTest::newRow("partly off the bottom: up into the available area")
        << leftOnly << QRect(QPoint(100, 900), Board) << QPoint(100, 994 - 248);
    QTest::newRow("above every screen")
        << both << QRect(QPoint(1500, -400), Board) << QPoint(1500, 0);
    QTest::newRow("left of every screen")
        << both << QRect(QPoint(-100000, 50), Board) << QPoint(0, 50);
    // Moved on both axes: 3200 - 577 = 2623 and 1050 - 248 = 802.
    QTest::newRow("nearest of two: the right one")
        << both << QRect(QPoint(3500, 1200), Board) << QPoint(3200 - 577, 1050 - 248);
    // 577 by 248 does not fit in 500 by 200, so the left and top edges win over the right and
    // bottom ones.
    QTest::newRow("larger than the screen: its top-left corner")
        << Screens{{QRect(0, 0, 500, 200), QRect(0, 0, 500, 200)}} << QRect(QPoint(50, 50), Board)
        << QPoint(0, 0);
    QTest::newRow("no screens known: stays")
        << Screens{} << QRect(QPoint(-5000, 0), Board) << QPoint(-5000, 0);
}

void TestScreenFit::bringsBackWhatNoScreenShows() {
    QFETCH(Screens, screens);
    QFETCH(QRect, frame);
    QFETCH(QPoint, place);
    QCOMPARE(ScreenFit::fitFrame(frame, screens), place);
}

// A pixel is 15 twips: 447 * 15 = 6705. Back again, 6712 / 15 is about 447.47 and goes down, 6713
// / 15 about 447.53 and goes up.
void TestScreenFit::twips() {
    QCOMPARE(ScreenFit::toTwips(447), 6705);
    QCOMPARE(ScreenFit::toPixels(6705), 447);
    QCOMPARE(ScreenFit::toPixels(6712), 447); // not a whole pixel: the nearest
    QCOMPARE(ScreenFit::toPixels(6713), 448);
    QCOMPARE(ScreenFit::toPixels(-15), -1);
}

QTEST_GUILESS_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
