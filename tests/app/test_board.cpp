#include "ChimeiCtl_B.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "M_Degit.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "frmCtl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTime>
#include <QTimer>

namespace {

// The member order matters: app is built from messages and companion, and board is a reference
// obtained from app, so each must be declared after what it uses. Destruction runs the other way,
// which keeps both services alive until app is gone.
struct Fixture {
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    Form1& board = app.board();
};

// The windows in the order of their first paint.
class FirstPaints : public QObject {
public:
    // Create this before startUp, or paints that happen during start-up are missed.
    explicit FirstPaints(std::initializer_list<QWidget*> windows) {
        for (QWidget* window : windows)
            window->installEventFilter(this);
    }
    QList<QObject*> order;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Later repaints of a window already listed are skipped, so the list holds each window at
        // most once, in the order of first paints.
        if (event->type() == QEvent::Paint && !order.contains(watched))
            order << watched;
        // Returning false passes the event on, so the windows still paint normally while being
        // watched.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row with a fresh Fixture.
class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void boardIsBorderlessAndSized();
    void cellsAndLabelsStandAtTheirPlaces_data();
    void cellsAndLabelsStandAtTheirPlaces();
    void stripPlaceAndHiddenClock();
    void startUpBlanksCellsAndPlacesBoard();
    void doubleClickCopiesSettingsToAllCells_data();
    void doubleClickCopiesSettingsToAllCells();
    void cancelledDialogChangesNothing();
    void cellWithoutUserSetIgnoresDoubleClick();
    void onlyLeftButtonOnBoardSurfaceDrags();
    void clockTickSetsHoursAndMinutes();
    void boardRefusesEveryCloseRequest();
    void theBoardPaintsBeforeThePanel();
    void thePanelPaintsWhileTheBoardIsOutOfSight();
};

void TestBoard::boardIsBorderlessAndSized() {
    Fixture f;
    QCOMPARE(f.board.size(), QSize(577, 248));
    QVERIFY(f.board.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Cells are numbered from 1, eight to a row: 28 is the fourth cell of the fourth row, since 27 = 3
// * 8 + 3. Cell and label are listed separately because their offsets are not constant: label 5
// starts one pixel left of its cell (332 against 333), and label 23 stands 15 pixels above its
// cell where the others here stand 14.
void TestBoard::cellsAndLabelsStandAtTheirPlaces_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("label");
    QTest::newRow("1") << 1 << QRect(102, 44, 52, 20) << QRect(102, 30, 52, 16);
    QTest::newRow("5") << 5 << QRect(333, 44, 52, 20) << QRect(332, 30, 52, 16);
    QTest::newRow("8") << 8 << QRect(506, 44, 52, 20) << QRect(505, 30, 52, 16);
    QTest::newRow("9") << 9 << QRect(102, 82, 52, 20) << QRect(102, 68, 52, 16);
    QTest::newRow("23") << 23 << QRect(448, 120, 52, 20) << QRect(447, 105, 52, 16);
    QTest::newRow("28") << 28 << QRect(275, 156, 52, 20) << QRect(275, 142, 52, 16);
    QTest::newRow("33") << 33 << QRect(102, 193, 52, 20) << QRect(102, 179, 52, 16);
    QTest::newRow("40") << 40 << QRect(506, 193, 52, 20) << QRect(505, 179, 52, 16);
}

// The window order checked at the end has a visible effect because the boxes overlap: label 1
// covers rows 30 to 45, while its cell begins at row 44. Qt stacks later siblings on top.
void TestBoard::cellsAndLabelsStandAtTheirPlaces() {
    QFETCH(int, index);
    QFETCH(QRect, cell);
    QFETCH(QRect, label);
    Fixture f;
    QCOMPARE(f.board.Degit[index]->geometry(), cell);
    QCOMPARE(f.board.Degit[index]->Keta(), 4);
    QCOMPARE(f.board.lblSeiriNum[index]->geometry(), label);
    QCOMPARE(f.board.lblSeiriNum[index]->alignment(), Qt::AlignCenter);
    // labels lie above the cells in the window order
    QVERIFY(f.board.children().indexOf(f.board.lblSeiriNum[index]) >
            f.board.children().indexOf(f.board.Degit[index]));
}

void TestBoard::stripPlaceAndHiddenClock() {
    Fixture f;
    f.app.startUp();
    QCOMPARE(f.board.ChimeiCtl->geometry(), QRect(29, 28, 35, 192));
    QCOMPARE(f.board.TimeDegit[0]->geometry(), QRect(363, 2, 26, 20));
    QCOMPARE(f.board.TimeDegit[1]->geometry(), QRect(390, 2, 26, 20));
    QVERIFY(!f.board.TimeDegit[0]->isVisible());
    QVERIFY(!f.board.TimeDegit[1]->isVisible());
    QVERIFY(!f.board.Timer1->isActive());
    QCOMPARE(f.board.Timer1->interval(), 1000);
    QVERIFY(!f.board.lblSeiriNum[0]->isVisible());
}

void TestBoard::startUpBlanksCellsAndPlacesBoard() {
    Fixture f;
    // A value set beforehand makes the blanking visible; without it the loop below could pass on
    // cells that were merely never filled.
    f.board.Degit[3]->setValue(120);
    f.app.startUp();
    QCOMPARE(f.board.pos(), QPoint(0, 0));
    QVERIFY(f.board.isVisible());
    for (int k = 1; k <= 40; ++k) {
        QCOMPARE(f.board.Degit[k]->DegitStyle(), int16_t(1));
        QCOMPARE(f.board.Degit[k]->Value(), QVariant(QString()));
    }
    // The picture is one pixel wider and higher than the 577 x 248 window.
    QCOMPARE(f.board.picture().size(), QSize(578, 249));
    QCOMPARE(f.board.imgRes[1], f.board.imgRes[0]);
    QCOMPARE(f.board.imgRes[2], f.board.imgRes[0]);
    QVERIFY(f.messages.shown().isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(f.app.panel().frameGeometry().bottomRight(), screen.bottomRight());
    QVERIFY(f.app.panel().isVisible());
}

void TestBoard::doubleClickCopiesSettingsToAllCells_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("first cell") << 1;
    QTest::newRow("middle cell") << 19;
    QTest::newRow("last cell") << 40;
}

void TestBoard::doubleClickCopiesSettingsToAllCells() {
    QFETCH(int, index);
    Fixture f;
    f.app.startUp();
    // Every cell gets a different value (110 to 500), so copying the value along with the settings
    // would show up in the loop below.
    for (int k = 1; k <= 40; ++k)
        f.board.Degit[k]->setValue(100 + 10 * k);
    const QImage before = f.board.Degit[7]->surface();
    // In order: confirm, then the ZeroMode, Shift and FillZero that every cell must have
    // afterwards.
    f.companion.cellSettingsAnswer = {true, 3, 1, 4};
    bool panelDisabledDuringDialog = false;
    // Runs while the scripted dialog is open, the only moment at which the panel's disabled state
    // can be seen; it is enabled again once the double-click returns.
    f.companion.duringCellSettings = [&] { panelDisabledDuringDialog = !f.app.panel().isEnabled(); };

    QTest::mouseDClick(f.board.Degit[index], Qt::LeftButton);

    QCOMPARE(f.companion.cellSettingsCalls.size(), 1);
    QCOMPARE(f.companion.cellSettingsCalls[0].keta, int16_t(4));
    QVERIFY(panelDisabledDuringDialog);
    QVERIFY(f.app.panel().isEnabled());
    for (int k = 1; k <= 40; ++k) {
        const M_Degit* cell = f.board.Degit[k];
        QCOMPARE(cell->ZeroMode(), int16_t(3));
        QCOMPARE(cell->Shift(), int16_t(1));
        QCOMPARE(cell->FillZero(), int16_t(4));
        QCOMPARE(cell->Value(), QVariant(100 + 10 * k));
    }
    // redrawn with the new settings: 170 padded to 0170 and shifted one place
    QVERIFY(f.board.Degit[7]->surface() != before);
}

void TestBoard::cancelledDialogChangesNothing() {
    Fixture f;
    f.app.startUp();
    for (int k = 1; k <= 40; ++k)
        f.board.Degit[k]->setValue(k);
    // Only the confirmation is withdrawn; the dialog is still opened once, and the panel must be
    // enabled again on this path too.
    f.companion.cellSettingsAnswer.confirm = false;
    QTest::mouseDClick(f.board.Degit[12], Qt::LeftButton);
    QCOMPARE(f.companion.cellSettingsCalls.size(), 1);
    QVERIFY(f.app.panel().isEnabled());
    for (int k = 1; k <= 40; ++k) {
        const M_Degit* cell = f.board.Degit[k];
        QCOMPARE(cell->ZeroMode(), int16_t(0));
        QCOMPARE(cell->Shift(), int16_t(0));
        QCOMPARE(cell->FillZero(), int16_t(0));
        QCOMPARE(cell->Value(), QVariant(k));
    }
}

void TestBoard::cellWithoutUserSetIgnoresDoubleClick() {
    Fixture f;
    f.app.startUp();
    f.board.Degit[5]->setUserSet(false);
    bool panelEverDisabled = false;
    // Would run only if the dialog were opened, so the flag backs up the empty call list.
    f.companion.duringCellSettings = [&] { panelEverDisabled = true; };
    QTest::mouseDClick(f.board.Degit[5], Qt::LeftButton);
    QVERIFY(f.companion.cellSettingsCalls.isEmpty());
    QVERIFY(!panelEverDisabled);
    QVERIFY(f.app.panel().isEnabled());
}

void TestBoard::onlyLeftButtonOnBoardSurfaceDrags() {
    Fixture f;
    f.app.startUp();
    auto* drag = f.board.findChild<WindowDrag*>();
    QVERIFY(drag);
    // Left of the strip (x from 29) and of the first cell column (x from 102), so the point lies
    // on the board's own surface.
    const QPoint plate(10, 110);

    QTest::mousePress(&f.board, Qt::RightButton, {}, plate);
    QVERIFY(!drag->isManualDragActive());
    QTest::mouseRelease(&f.board, Qt::RightButton, {}, plate);

    // a press on a cell or a label reaches the board, but does not move it
    QTest::mousePress(f.board.Degit[1], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(f.board.lblSeiriNum[1], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!drag->isManualDragActive());

    // offscreen has no window manager, so the board follows the mouse itself
    QTest::mousePress(&f.board, Qt::LeftButton, {}, plate);
    QVERIFY(drag->isManualDragActive());
    QTest::mouseRelease(&f.board, Qt::LeftButton, {}, plate);
    QVERIFY(!drag->isManualDragActive());
    // Press and release happen at the same point, so the drag starts and ends without moving the
    // board.
    QCOMPARE(f.board.pos(), QPoint(0, 0));
}

// Calls the tick directly, so the test needs no running timer. The time is read on both sides
// because the minute may turn in between: with 10:59 before and 11:00 after, either is accepted,
// but a mixed 10:00 is not.
void TestBoard::clockTickSetsHoursAndMinutes() {
    Fixture f;
    const QTime before = QTime::currentTime();
    f.board.Timer1_Timer();
    const QTime after = QTime::currentTime();
    const int hours = f.board.TimeDegit[0]->Value().toInt();
    const int minutes = f.board.TimeDegit[1]->Value().toInt();
    QVERIFY((hours == before.hour() && minutes == before.minute()) ||
            (hours == after.hour() && minutes == after.minute()));
}

void TestBoard::theBoardPaintsBeforeThePanel() {
    Fixture f;
    frmCtl& panel = f.app.panel();
    FirstPaints paints{&f.board, &panel};
    f.app.startUp();
    // Painting comes from the event loop, so this keeps processing events until both windows have
    // painted or five seconds pass.
    QTRY_COMPARE_WITH_TIMEOUT(paints.order.size(), 2, 5000);
    QCOMPARE(paints.order, (QList<QObject*>{&f.board, &panel}));
}

void TestBoard::thePanelPaintsWhileTheBoardIsOutOfSight() {
    Fixture f;
    frmCtl& panel = f.app.panel();
    FirstPaints paints{&f.board, &panel};
    f.app.startUp();
    // Hidden before the test processes events again, so the board never gets a first paint; the
    // panel must not depend on one to appear.
    f.board.hide();
    QTRY_COMPARE_WITH_TIMEOUT(paints.order, QList<QObject*>{&panel}, 5000);
}

QTEST_MAIN(TestBoard)
#include "test_board.moc"

void TestBoard::boardRefusesEveryCloseRequest() {
    Fixture f;
    f.app.startUp();
    bool programEnded = false;
    // Replaces the action that ends the program with a flag, so the test can tell whether it was
    // called.
    f.app.setEndProgramAction([&] { programEnded = true; });

    // a window manager's close (Alt+F4 on the board) and a close from code alike
    QCloseEvent request;
    QCoreApplication::sendEvent(&f.board, &request);
    // A QCloseEvent starts out accepted, so this holds only if the board actively ignored it. For
    // the same reason close() below returns false.
    QVERIFY(!request.isAccepted());
    QVERIFY(!f.board.close());

    QVERIFY(f.board.isVisible());
    QVERIFY(f.app.panel().isVisible());
    QVERIFY(f.messages.shown().isEmpty()); // no exit question
    QVERIFY(!programEnded);
    // no window's closing or hiding ends the program: only the panel's close sequence does
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
}
