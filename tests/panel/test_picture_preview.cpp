// The preview's box: the size a picture is shown at within the place it may take, turned a
// quarter when that shows a tall ticket larger, and the picture kept at its own size.
#include "PicturePreview.h"

#include <QPainter>
#include <QTest>

namespace {

// The panel's place for the preview, above its company list.
const QSize Place(220, 116);

} // namespace

class TestPicturePreview : public QObject {
    Q_OBJECT
private slots:
    void pictureIsShownAtTheLargestScaleThatFits_data();
    void pictureIsShownAtTheLargestScaleThatFits();
    void aTurnedPictureHasItsTopOnTheRight();
    void aBlankDrawingHoldsNoPixels();
};

void TestPicturePreview::pictureIsShownAtTheLargestScaleThatFits_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("turned");
    QTest::newRow("fits") << QSize(200, 80) << QSize(200, 80) << false;
    QTest::newRow("tall, fits upright") << QSize(100, 110) << QSize(100, 110) << false;
    // 0.61 of its size turned, 0.32 upright.
    QTest::newRow("tall ticket") << QSize(180, 360) << QSize(220, 110) << true;
    QTest::newRow("tall and narrow") << QSize(60, 300) << QSize(220, 44) << true;
    QTest::newRow("too wide") << QSize(440, 100) << QSize(220, 50) << false;
    QTest::newRow("square, too large") << QSize(300, 300) << QSize(116, 116) << false;
}

void TestPicturePreview::pictureIsShownAtTheLargestScaleThatFits() {
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    QFETCH(bool, turned);
    PicturePreview preview;
    preview.setMaximumSize(Place);
    preview.setPictureSize(picture);
    QCOMPARE(preview.size(), shown);
    QCOMPARE(preview.turned(), turned);
    QCOMPARE(preview.image().size(), picture);
}

void TestPicturePreview::aTurnedPictureHasItsTopOnTheRight() {
    PicturePreview preview;
    preview.setMaximumSize(Place);
    preview.setPictureSize(QSize(180, 360));
    {
        QPainter painter(&preview.image());
        painter.fillRect(QRect(0, 0, 40, 40), Qt::red);
    }
    const QImage shown = preview.grab().toImage();
    QCOMPARE(shown.size(), QSize(220, 110));
    // A quarter clockwise: the picture's top-left corner is the box's top-right one.
    QCOMPARE(shown.pixelColor(215, 5), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(215, 104), QColor(Qt::white));
}

// Shown white throughout; the pixels exist only between the first draw and the next clear.
void TestPicturePreview::aBlankDrawingHoldsNoPixels() {
    PicturePreview preview;
    const PicturePreview& held = preview;
    preview.setMaximumSize(Place);
    preview.setPictureSize(QSize(180, 360));
    QCOMPARE(preview.grab().toImage().pixelColor(215, 5), QColor(Qt::white));
    QVERIFY(held.image().isNull());

    {
        QPainter painter(&preview.image());
        painter.fillRect(QRect(0, 0, 40, 40), Qt::red);
    }
    QCOMPARE(held.image().size(), QSize(180, 360));
    QCOMPARE(preview.grab().toImage().pixelColor(215, 5), QColor(Qt::red));

    preview.Cls();
    QVERIFY(held.image().isNull());
    QCOMPARE(preview.grab().toImage().pixelColor(215, 5), QColor(Qt::white));
    QCOMPARE(preview.image().size(), QSize(180, 360));
    QCOMPARE(preview.image().pixelColor(0, 0), QColor(Qt::white));
}

QTEST_MAIN(TestPicturePreview)
#include "test_picture_preview.moc"
