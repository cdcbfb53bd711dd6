// The stop-name strip shown larger: its dots drawn on the scaled pitch where the strip's own
// drawing puts them, its scroll measured in the strip's own pixels.
#include "ChimeiCtl_B.h"
#include "ScaledPicture.h"
#include "StripReader.h"

#include <QTest>

namespace {

const QString StandingName = QStringLiteral("東京駅前");
const QString LongName = QStringLiteral("国際展示場正門駅前"); // 9 cells: scrolls
constexpr double FitTo4K = 3840.0 / 577.0;                     // the width limits a 4K screen
constexpr QSize OwnSize(35, 192);

// A strip with the board's look, no pause before a scroll, at `scale`.
struct ScaledStrip {
    explicit ScaledStrip(qreal scale) {
        strip.restore({.ForeColor = 0x0080C0FF, .ScrollStartWait = 0, .Appearance = 0});
        strip.setViewScale(scale);
    }
    QImage shot() { return strip.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage shotAtOwnSize() { return ScaledPicture::downsampled(shot(), strip.rect(), OwnSize); }
    ChimeiCtl_B strip;
};

// What the strip shows of its whole surface `surface` at `top`.
QImage frameAt(const QImage& surface, int top, QRgb back) {
    QImage shown(OwnSize, QImage::Format_RGB32);
    shown.fill(back);
    for (int row = 0; row < shown.height(); ++row)
        if (row - top >= 0 && row - top < surface.height())
            for (int x = 0; x < shown.width(); ++x)
                shown.setPixel(x, row, surface.pixel(x, row - top));
    return shown;
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest =
                std::max(largest, ScaledPicture::channelDifference(a.pixel(x, y), b.pixel(x, y)));
    return largest;
}

} // namespace

class TestChimeiScale : public QObject {
    Q_OBJECT
private slots:
    void stripAndFrameTakeTheScale();
    void wholeScalesEnlargeEveryDotExactly_data();
    void wholeScalesEnlargeEveryDotExactly();
    void otherScalesKeepTheDotsInPlace_data();
    void otherScalesKeepTheDotsInPlace();
    void scrollRunsInTheStripsOwnPixels();
    void roundDotsAreLampsOnTheSamePitch();
};

void TestChimeiScale::stripAndFrameTakeTheScale() {
    ScaledStrip shown(3);
    QCOMPARE(shown.strip.size(), QSize(105, 576));
    QCOMPARE(shown.strip.frame().size(), QSize(108, 576));
    QCOMPARE(shown.strip.frame().boardSize(), QSize(36, 192));
    shown.strip.setAppearance(1);
    QCOMPARE(shown.strip.frame().size(), QSize(111, 585));
    shown.strip.setViewScale(1);
    QCOMPARE(shown.strip.size(), QSize(35, 192));
    QCOMPARE(shown.strip.frame().size(), QSize(37, 195));
}

void TestChimeiScale::wholeScalesEnlargeEveryDotExactly_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("2x") << 2.0;
    QTest::newRow("3x") << 3.0;
    QTest::newRow("4x") << 4.0;
}

void TestChimeiScale::wholeScalesEnlargeEveryDotExactly() {
    QFETCH(double, scale);
    ScaledStrip own(1);
    own.strip.SetChimei(StandingName);
    ScaledStrip scaled(scale);
    scaled.strip.SetChimei(StandingName);
    QCOMPARE(scaled.shot().size(), OwnSize * scale);
    // each dot a square of scale x scale pixels: averaged back, the own picture to the step
    QVERIFY(largestDifference(scaled.shotAtOwnSize(), own.shot()) <= 1);
}

void TestChimeiScale::otherScalesKeepTheDotsInPlace_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("atLeast");
    QTest::newRow("1.5x") << 1.5 << 0.85;
    QTest::newRow("fit 3840x2160") << FitTo4K << 0.99;
}

void TestChimeiScale::otherScalesKeepTheDotsInPlace() {
    QFETCH(double, scale);
    QFETCH(double, atLeast);
    ScaledStrip own(1);
    own.strip.SetChimei(StandingName);
    ScaledStrip scaled(scale);
    scaled.strip.SetChimei(StandingName);
    const QList<QRgb> colours{rgbOf(own.strip.ForeColor()), rgbOf(own.strip.BackColor())};
    const QImage mine = own.shot();
    const QImage back = scaled.shotAtOwnSize();
    const double agreement =
        ScaledPicture::colourAgreement(mine, back, mine.rect(), colours.mid(0, 1), colours);
    QVERIFY2(agreement >= atLeast, qPrintable(QString::number(agreement)));
    // one pixel off would fall far short
    const double off = ScaledPicture::colourAgreement(mine.copy(QRect({1, 0}, mine.size())), back,
                                                      mine.rect(), colours.mid(0, 1), colours);
    QVERIFY2(off < atLeast - 0.3, qPrintable(QString::number(off)));
}

void TestChimeiScale::scrollRunsInTheStripsOwnPixels() {
    ScaledStrip shown(3);
    shown.strip.show();
    shown.strip.SetChimei(LongName);
    // the cycle starts below the frame of 192 own pixels, over a surface of 9 cells of 32
    QCOMPARE(shown.strip.nameSurface().top(), 192);
    QCOMPARE(shown.strip.nameSurface().height(), 32 * 9);
    QTRY_VERIFY_WITH_TIMEOUT(shown.strip.nameSurface().top() < 150, 20000);
    const QImage picture = shown.shotAtOwnSize();
    const int top = shown.strip.nameSurface().top();
    const QImage expected =
        frameAt(shown.strip.nameSurface().image(), top, rgbOf(shown.strip.BackColor()));
    const QList<QRgb> colours{rgbOf(shown.strip.ForeColor()), rgbOf(shown.strip.BackColor())};
    QVERIFY(pixelsIn(expected, colours[0]) > 100);
    QCOMPARE(ScaledPicture::colourAgreement(expected, picture, expected.rect(), colours, colours),
             1.0);

    // the longest name holds a few hundred of its own rows at any scale
    shown.strip.setViewScale(4);
    shown.strip.SetChimei(LongName.repeated(200));
    QCOMPARE(shown.strip.nameSurface().image().height(), ChimeiNameSurface::HeldRows);
}

void TestChimeiScale::roundDotsAreLampsOnTheSamePitch() {
    ScaledStrip square(4);
    square.strip.SetChimei(StandingName);
    ScaledStrip round(4);
    round.strip.setRoundDots(true);
    round.strip.SetChimei(StandingName);
    QVERIFY(round.strip.roundDots());
    const QImage squares = square.shot();
    const QImage lamps = round.shot();
    const QRgb dot = rgbOf(round.strip.ForeColor());
    const QRgb back = rgbOf(round.strip.BackColor());
    const QImage& surface = round.strip.nameSurface().image();
    int dots = 0;
    for (int y = 0; y < OwnSize.height(); ++y)
        for (int x = 0; x < OwnSize.width(); ++x) {
            if (surface.pixel(x, y) != dot)
                continue;
            ++dots;
            // the lamp's middle is lit, where the square dot is
            QCOMPARE(lamps.pixel(4 * x + 2, 4 * y + 2), dot);
            QCOMPARE(squares.pixel(4 * x + 2, 4 * y + 2), dot);
            // a lamp is round and a little wider than the square: its rim shades the pixel
            // beside the square, which the square leaves dark
            if (x > 0 && surface.pixel(x - 1, y) != dot) {
                QCOMPARE(squares.pixel(4 * x - 1, 4 * y + 2), back);
                QVERIFY(lamps.pixel(4 * x - 1, 4 * y + 2) != back);
            }
        }
    QVERIFY(dots > 100);
    // the middle between four lamps stays dark
    QCOMPARE(lamps.pixel(0, 0), back);
}

QTEST_MAIN(TestChimeiScale)
#include "test_chimei_scale.moc"
