/*
 * Runs the digit cell in a process scaled by 2 and checks that its logical size stays the same
 * while its picture doubles in pixels. A second test goes straight to SegmentFont, to show that
 * the extra pixels carry real detail. The scale is set in main(), so these tests need a program of
 * their own.
 */
#include "DegitReader.h"
#include "M_Degit.h"
#include "ScriptedCompanion.h"
#include "SegmentFont.h"

#include <QApplication>
#include <QTest>

// The cell at a device pixel ratio of 2: the picture has twice the pixels each way and the
// glyphs are drawn at that resolution, not scaled up.
class TestDegitHiDpi : public QObject {
    Q_OBJECT
private slots:
    void surfaceHasTwiceThePixels();
    void glyphsAreDrawnAtDeviceResolution();

private:
    ScriptedCompanion companion_;
};

void TestDegitHiDpi::surfaceHasTwiceThePixels() {
    M_Degit cell(companion_);
    // Confirms that the scale took effect; the sizes below mean nothing without it.
    QCOMPARE(cell.devicePixelRatioF(), 2.0);
    cell.setDegitStyle(1);
    cell.setValue(150);
    QCOMPARE(cell.size(), QSize(52, 20));
    QCOMPARE(cell.surface().size(), QSize(104, 40));
    QCOMPARE(cell.surface().devicePixelRatio(), 2.0);
    QCOMPARE(DegitReader::shown(cell), QStringLiteral(" 150"));
    QCOMPARE(DegitReader::position(cell, 0).size(), QSize(26, 40));
    QCOMPARE(cell.grab().toImage().convertToFormat(QImage::Format_RGB32), cell.surface());
}

void TestDegitHiDpi::glyphsAreDrawnAtDeviceResolution() {
    const SegmentFont& font = SegmentFont::forStyle(1);
    const QImage sharp = font.coverage(SegmentFont::AllSegments, QSize(13, 20), 2, true, 1);
    // Same glyph at ratio 1, 13 x 20 pixels; enlarging it must not reproduce the sharp one.
    const QImage coarse = font.coverage(SegmentFont::AllSegments, QSize(13, 20), 1, true, 1);
    QCOMPARE(sharp.size(), QSize(26, 40));
    QVERIFY(sharp != coarse.scaled(26, 40));
}

int main(int argc, char** argv) {
    // Must come before the QApplication, since Qt reads the variable while starting up.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestDegitHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_degit_hidpi.moc"
