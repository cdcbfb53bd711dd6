// The board shown larger: every part drawn at the scale lands where the board's own drawing
// puts it, scaled; the board's children, hit testing and stored values follow the view.
#include "ChimeiCtl_B.h"
#include "ColorRef.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "IniRecords.h"
#include "M_Degit.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScaledPicture.h"
#include "ScriptedCompanion.h"
#include "SeirikenNumbers.h"
#include "WindowShape.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using ScaledPicture::colourAgreement;

namespace {

// The plate between the cells, and the fit of a 3840 x 2160 screen.
const QColor PlateColor(0x52, 0x52, 0x52);
constexpr double FitTo4K = 2160.0 / 248.0 < 3840.0 / 577.0 ? 2160.0 / 248.0 : 3840.0 / 577.0;

// A started board with fares in the first 24 cells, ticket numbers and a standing stop name.
struct Fixture {
    Fixture() {
        app.startUp();
        app.SeirikenNumSet(0, false);
        for (int k = 1; k <= Form1::CellCount; ++k)
            board.Degit[k]->setValue(k <= 24 ? 160 + 10 * k : 0);
        board.ChimeiCtl->SetChimei(QStringLiteral("東京駅前"));
    }
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    Form1& board = app.board();
};

QImage shot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb rgbOf(uint32_t colorRef) {
    return colorFromColorRef(colorRef).rgb();
}

QList<QRgb> cellColours(const M_Degit& cell) {
    return {rgbOf(cell.DegitForeColor()), rgbOf(cell.BaseForeColor()), rgbOf(cell.BackColor())};
}

QList<QRgb> stripColours(const ChimeiCtl_B& strip) {
    return {rgbOf(strip.ForeColor()), rgbOf(strip.BackColor())};
}

// Label text is lighter than anything around it but the rules, which lie outside the labels.
constexpr int LabelGround = 0x90;

// The board at `scale` compared with the board at scale 1: the cells' lit and unlit segments,
// and the strip's dots, each as its share of agreeing pixels, and how far the labels' texts
// have moved (in pixels of scale 1); the worst of each.
struct Agreement {
    double segments = 1;
    double dots = 1;
    double labelsMoved = 0;
};

Agreement agreementOf(Form1& board, const QImage& own, const QImage& scaled) {
    Agreement least;
    for (int k : {1, 10, 24}) {
        const QList<QRgb> colours = cellColours(*board.Degit[k]);
        least.segments = std::min(least.segments, colourAgreement(own, scaled, Form1::cellRect(k),
                                                                  colours.mid(0, 2), colours));
        // (the label's last rows lie over the cell's box)
        const QRect text = Form1::labelRect(k).adjusted(0, 0, 0, -3);
        const QPointF moved = ScaledPicture::inkCentre(scaled, text, LabelGround) -
                              ScaledPicture::inkCentre(own, text, LabelGround);
        least.labelsMoved = std::max({least.labelsMoved, std::abs(moved.x()), std::abs(moved.y())});
    }
    const QList<QRgb> dots = stripColours(*board.ChimeiCtl);
    least.dots = colourAgreement(own, scaled, Form1::StripRect, dots.mid(0, 1), dots);
    return least;
}

} // namespace

class TestBoardView : public QObject {
    Q_OBJECT
private slots:
    void windowAndPartsTakeTheScale_data();
    void windowAndPartsTakeTheScale();
    void partsLandWhereScaleOneDrawsThem_data();
    void partsLandWhereScaleOneDrawsThem();
    void largerWindowCentresTheBoardOnBlack();
    void userPictureIsScaledSmoothly();
    void doubleClickAtScaleTwoHitsTheCell_data();
    void doubleClickAtScaleTwoHitsTheCell();
    void plateDragsAtEveryScaleAndStoredPlaceStays();
};

void TestBoardView::windowAndPartsTakeTheScale_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("cell40");
    QTest::addColumn<QRect>("strip");
    QTest::newRow("1x") << 1.0 << QSize(577, 248) << QRect(506, 193, 52, 20)
                        << QRect(29, 28, 35, 192);
    QTest::newRow("1.5x") << 1.5 << QSize(866, 372) << QRect(759, 290, 78, 30)
                          << QRect(44, 42, 53, 288);
    QTest::newRow("2x") << 2.0 << QSize(1154, 496) << QRect(1012, 386, 104, 40)
                        << QRect(58, 56, 70, 384);
    QTest::newRow("3x") << 3.0 << QSize(1731, 744) << QRect(1518, 579, 156, 60)
                        << QRect(87, 84, 105, 576);
    QTest::newRow("4x") << 4.0 << QSize(2308, 992) << QRect(2024, 772, 208, 80)
                        << QRect(116, 112, 140, 768);
}

void TestBoardView::windowAndPartsTakeTheScale() {
    QFETCH(double, scale);
    QFETCH(QSize, window);
    QFETCH(QRect, cell40);
    QFETCH(QRect, strip);
    Fixture f;
    const M_Degit::Stored cellBefore = f.board.Degit[40]->stored();
    QSignalSpy changed(&f.board, &Form1::boardViewChanged);
    f.board.setBoardScale(scale);
    QCOMPARE(f.board.size(), window);
    QCOMPARE(Form1::scaledBoardSize(scale), window);
    QCOMPARE(f.board.boardArea(), QRect(QPoint(0, 0), window));
    QCOMPARE(changed.size(), scale == 1 ? 0 : 1);
    QCOMPARE(f.board.Degit[40]->geometry(), cell40);
    QCOMPARE(f.board.ChimeiCtl->geometry(), strip);
    QCOMPARE(f.board.ChimeiCtl->frame().size(), QSize(qRound(36 * scale), qRound(192 * scale)));
    QCOMPARE(f.board.lblSeiriNum[40]->geometry(), f.board.toWindow(Form1::labelRect(40)));
    QCOMPARE(f.board.TimeDegit[1]->pos(), QPoint(390, 2) * scale);
    // what is stored stays the board's own
    QCOMPARE(f.board.Degit[40]->stored().Keta, cellBefore.Keta);
    QCOMPARE(f.board.Degit[40]->boardSize(), QSize(52, 20));
    QCOMPARE(f.board.ChimeiCtl->Appearance(), int16_t(0));
    // and back: the board's own layout again
    f.board.setBoardScale(1);
    QCOMPARE(f.board.size(), QSize(577, 248));
    QCOMPARE(f.board.Degit[40]->geometry(), QRect(506, 193, 52, 20));
    QCOMPARE(f.board.lblSeiriNum[40]->geometry(), QRect(505, 179, 52, 16));
    QCOMPARE(f.board.ChimeiCtl->geometry(), QRect(29, 28, 35, 192));
}

void TestBoardView::partsLandWhereScaleOneDrawsThem_data() {
    // The least share of agreeing pixels. Whole scales and the fit to a 4K screen draw the
    // segments and dots as exact enlargements; 1.5 puts some of their edges on half pixels.
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("segmentsAtLeast");
    QTest::addColumn<double>("dotsAtLeast");
    QTest::newRow("1.5x") << 1.5 << 0.88 << 0.85;
    QTest::newRow("2x") << 2.0 << 0.99 << 0.99;
    QTest::newRow("3x") << 3.0 << 0.99 << 0.99;
    QTest::newRow("4x") << 4.0 << 0.99 << 0.99;
    QTest::newRow("fit 3840x2160") << FitTo4K << 0.99 << 0.99;
}

void TestBoardView::partsLandWhereScaleOneDrawsThem() {
    QFETCH(double, scale);
    QFETCH(double, segmentsAtLeast);
    QFETCH(double, dotsAtLeast);
    Fixture f;
    const QImage own = shot(f.board);
    f.board.setBoardScale(scale);
    const QImage scaled = ScaledPicture::downsampled(shot(f.board), f.board.boardArea(),
                                                     QSize(Form1::BoardWidth, Form1::BoardHeight));
    const Agreement found = agreementOf(f.board, own, scaled);
    QVERIFY2(found.segments >= segmentsAtLeast, qPrintable(QString::number(found.segments)));
    QVERIFY2(found.dots >= dotsAtLeast, qPrintable(QString::number(found.dots)));
    // The labels lay their texts out at scale 1 and draw the glyphs larger; at 13 pixels the
    // font's hinting lifts the glyphs' strokes, so the ink may stand about a pixel apart.
    QVERIFY2(found.labelsMoved < 1.1, qPrintable(QString::number(found.labelsMoved)));

    // The measure sees a part one pixel off: the same board moved by one pixel falls short.
    for (const QPoint by : {QPoint(1, 0), QPoint(0, 1)}) {
        const Agreement off = agreementOf(f.board, own.copy(QRect(by, own.size())), scaled);
        QVERIFY2(off.segments < segmentsAtLeast - 0.1, qPrintable(QString::number(off.segments)));
        QVERIFY2(off.dots < dotsAtLeast - 0.1, qPrintable(QString::number(off.dots)));
        const Agreement farther = agreementOf(f.board, own.copy(QRect(by * 2, own.size())), scaled);
        QVERIFY2(farther.labelsMoved > 1.2, qPrintable(QString::number(farther.labelsMoved)));
    }
}

void TestBoardView::largerWindowCentresTheBoardOnBlack() {
    Fixture f;
    f.board.setBoardView(2, QSize(1920, 1080));
    QCOMPARE(f.board.size(), QSize(1920, 1080));
    const QRect area(383, 292, 1154, 496);
    QCOMPARE(f.board.boardArea(), area);
    QCOMPARE(f.board.Degit[1]->pos(), area.topLeft() + QPoint(204, 88));
    QCOMPARE(f.board.ChimeiCtl->pos(), area.topLeft() + QPoint(58, 56));
    QCOMPARE(f.board.lblSeiriNum[1]->pos(), area.topLeft() + QPoint(204, 60));
    // the whole window shows, black around the board
    QVERIFY(f.board.mask().isEmpty());
    const QImage picture = shot(f.board);
    for (const QPoint outside : {QPoint(0, 0), QPoint(1919, 1079), QPoint(382, 500),
                                 QPoint(1537, 500), QPoint(900, 291), QPoint(900, 788)})
        QCOMPARE(QColor(picture.pixel(outside)), QColor(Qt::black));
    QCOMPARE(QColor(picture.pixel(area.topLeft() + QPoint(20, 220))), PlateColor);

    // a window of the board's size is shaped to the board again
    f.board.setBoardScale(2);
    QCOMPARE(f.board.size(), QSize(1154, 496));
    QCOMPARE(f.board.Degit[1]->pos(), QPoint(204, 88));
    QCOMPARE(f.board.mask().boundingRect(), f.board.rect());
}

void TestBoardView::userPictureIsScaledSmoothly() {
    Fixture f;
    QImage picture(578, 249, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x40, 0x60));
    picture.setPixelColor(300, 10, Qt::white);
    f.board.setPicture(picture);
    f.board.setBoardScale(3);
    QCOMPARE(f.board.picture(), picture); // kept as given
    const QImage shown = shot(f.board);
    QCOMPARE(QColor(shown.pixel(30, 30)), QColor(0x20, 0x40, 0x60));
    // the one white pixel becomes a soft spot around (901, 31), not a hard 3 x 3 block
    const QColor centre(shown.pixel(901, 31));
    const QColor edge(shown.pixel(899, 31));
    QVERIFY(centre.red() > edge.red());
    QVERIFY(edge.red() > 0x20);
}

void TestBoardView::doubleClickAtScaleTwoHitsTheCell_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("first cell") << 1;
    QTest::newRow("middle cell") << 19;
    QTest::newRow("last cell") << 40;
}

void TestBoardView::doubleClickAtScaleTwoHitsTheCell() {
    QFETCH(int, index);
    Fixture f;
    f.board.setBoardScale(2);
    f.companion.cellSettingsAnswer = {true, 3, 1, 4};
    const QRect cell = f.board.toWindow(Form1::cellRect(index));
    QCOMPARE(cell, f.board.Degit[index]->geometry());
    // (the label above overlaps the cell's top rows, as at scale 1)
    for (const QPoint at : {cell.center(), cell.bottomLeft(), cell.bottomRight()})
        QCOMPARE(f.board.childAt(at), f.board.Degit[index]);
    QCOMPARE(f.board.childAt(f.board.toWindow(Form1::labelRect(index)).center()),
             f.board.lblSeiriNum[index]);
    // the plate just left of the cell is the board's own
    QCOMPARE(f.board.childAt(cell.bottomLeft() - QPoint(2, 0)), nullptr);

    QWidget* hit = f.board.childAt(cell.center());
    QTest::mouseDClick(hit, Qt::LeftButton, {}, hit->mapFrom(&f.board, cell.center()));
    QCOMPARE(f.companion.cellSettingsCalls.size(), 1);
    for (int k = 1; k <= Form1::CellCount; ++k)
        QCOMPARE(f.board.Degit[k]->ZeroMode(), int16_t(3));
}

void TestBoardView::plateDragsAtEveryScaleAndStoredPlaceStays() {
    Fixture f;
    auto* drag = f.board.findChild<WindowDrag*>();
    QVERIFY(drag);
    FormInfo before;
    f.board.GetFormInfo(before);
    for (const double scale : {1.5, 2.0, 4.0}) {
        f.board.setBoardScale(scale);
        FormInfo now;
        f.board.GetFormInfo(now);
        QCOMPARE(now.BoardLeft, before.BoardLeft);
        QCOMPARE(now.BoardTop, before.BoardTop);
        const QPoint plate = QPoint(10, 110) * scale;
        QCOMPARE(f.board.childAt(plate), nullptr);
        QTest::mousePress(&f.board, Qt::LeftButton, {}, plate);
        QVERIFY(drag->isManualDragActive());
        QTest::mouseRelease(&f.board, Qt::LeftButton, {}, plate);
        QVERIFY(!drag->isManualDragActive());
    }
    // a full-screen board stays where it is
    f.board.setBoardView(2, QSize(1920, 1080));
    QTest::mousePress(&f.board, Qt::LeftButton, {}, QPoint(383 + 20, 292 + 220));
    QVERIFY(!drag->isManualDragActive());
    QTest::mousePress(&f.board, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!drag->isManualDragActive());
}

QTEST_MAIN(TestBoardView)
#include "test_board_view.moc"
