/*
 * Checks how large and on which monitor the board is shown, from the plain arithmetic up to the
 * saved choice. BoardFit works out scales and places, BoardView applies them to the Form1 window,
 * and the menu and the keys act on the same BoardView. The choice is kept as a BoardViewChoice in
 * an ini file beside the settings file and is read back at start-up, so a second Fixture on the
 * same folder plays the part of a restart. The board's stored place is a separate matter: it stays
 * the windowed one, in twips, whatever the view shows.
 */
#include "BoardFit.h"
#include "BoardView.h"
#include "BoardViewChoice.h"
#include "BoardViewMenu.h"
#include "ChimeiCtl_B.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "IniRecords.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "SaveTargets.h"
#include "ScriptedCompanion.h"
#include "SpecialPaths.h"
#include "WindowShape.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

// Run on the offscreen platform with two screens side by side (two_screens.json):
// LEFT-1 1920 x 1080 at 0,0 and RIGHT-2 1280 x 1024 at 1920,0.
namespace {

// The settings file's name. The view choice goes into a file with the same base name and the
// ending .ini, which the tests below spell out as KNR-40A.ini.
constexpr auto FileName = "KNR-40A.in4";

// Without a folder the app gets a default IniLocation; with one, both the settings file and the
// view file belong to that folder. The members below are built before either constructor's body
// runs, so app is complete when the location is set.
struct Fixture {
    explicit Fixture(const QString& folder = {})
        : Fixture(folder.isEmpty() ? IniLocation() : IniLocation(folder, QString(), FileName)) {}
    explicit Fixture(const IniLocation& location) {
        // The location has to be known before startUp(), because start-up already applies the view
        // choice found there.
        app.iniIo().setLocation(location);
        app.startUp();
    }
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    Form1& board = app.board();
    BoardView& view = app.boardView();
};

// Gives null for an unknown name. Callers use the result directly, so they must name one of the
// two screens that initTestCase() counts.
QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The board's place as the settings file keeps it, in twips.
QPoint storedPlace(const Form1& board) {
    FormInfo info;
    board.GetFormInfo(info);
    return {info.BoardLeft, info.BoardTop};
}

// Entry captions of a menu, "-" for a separator, "[x] " before a checked one.
QStringList entries(const QMenu* menu) {
    // A submenu appears here by its caption alone; its own entries have to be listed by a second
    // call on the result of submenu().
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else
            texts << (action->isChecked() ? QStringLiteral("[x] ") : QString()) + action->text();
    }
    return texts;
}

// Null has two meanings here: no entry has this text, or the entry exists but opens no submenu.
QMenu* submenu(const QMenu* menu, const QString& text) {
    for (const QAction* action : menu->actions())
        if (action->text() == text)
            return action->menu();
    return nullptr;
}

// Returns a non-const action, unlike the loops above, because callers trigger it.
QAction* entry(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Returns void because QVERIFY leaves the function with a bare return. The QFile is closed when it
// goes out of scope, so the bytes are in the file before the caller starts an app on it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestBoardViewChoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fitFillsAndCentres_data();
    void fitFillsAndCentres();
    void scaleSteps_data();
    void scaleSteps();
    void fullScreenFillsTheChosenMonitor_data();
    void fullScreenFillsTheChosenMonitor();
    void storedPlaceStaysTheWindowedOne();
    void largeBoardIsMovedWhollyOntoTheScreen();
    void boardMovedAfterAScaleKeepsTheNewPlace();
    void onlyTheWindowedBoardIsDragged();
    void menuEntriesAndChecks();
    void menuEntriesChooseTheView();
    void menuOffersOnlyTheScalesThatFit_data();
    void menuOffersOnlyTheScalesThatFit();
    void monitorEntryMovesWindowedBoardInside();
    void rightClickOpensTheMenu();
    void keys_data();
    void keys();
    void choiceIsKeptAcrossRestarts();
    void viewFileFollowsTheSettingsFilesFolder();
    void missingMonitorFallsBackToTheBoardsOwn();
    void damagedChoiceFallsBackToWindowed1x_data();
    void damagedChoiceFallsBackToWindowed1x();
    void specialViewFilesGiveTheDefault_data();
    void specialViewFilesGiveTheDefault();
    void anyMonitorNameComesBack_data();
    void anyMonitorNameComesBack();
    void aViewFileThatCannotBeWrittenStaysAsItWas_data();
    void aViewFileThatCannotBeWrittenStaysAsItWas();
};

// Qt Test runs this first and skips the other tests when it fails, so a run without the two-screen
// setup stops here and not in a later geometry check.
void TestBoardViewChoice::initTestCase() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

// The smaller of width / 577 and height / 248 is the scale. For 1920 x 1080 that is 1920 / 577 =
// 3.33 against 4.35, so the board is 1920 wide and 248 × 3.33 = 825 high. The 255 rows left over
// are halved and rounded down, which puts the top at 127.
void TestBoardViewChoice::fitFillsAndCentres_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("board");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1920.0 / 577 << QRect(0, 127, 1920, 825);
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 3840.0 / 577 << QRect(0, 255, 3840, 1650);
    QTest::newRow("1280x1024") << QSize(1280, 1024) << 1280.0 / 577 << QRect(0, 237, 1280, 550);
    QTest::newRow("800x600") << QSize(800, 600) << 800.0 / 577 << QRect(0, 128, 800, 344);
    // Wider than the board: the height decides, black left and right.
    QTest::newRow("2560x1080") << QSize(2560, 1080) << 1080.0 / 248 << QRect(23, 0, 2513, 1080);
}

void TestBoardViewChoice::fitFillsAndCentres() {
    QFETCH(QSize, screen);
    QFETCH(qreal, scale);
    QFETCH(QRect, board);
    // QCOMPARE allows floating-point numbers a small relative difference, so the quotient need not
    // match to the last bit.
    QCOMPARE(BoardFit::fitScale(screen), scale);
    QCOMPARE(BoardFit::fittedBoard(screen), board);
}

// The steps are 1, 1.5, 2, 3 and 4. A fitted scale may lie between two of them; it then goes to
// the neighbour in the asked direction, so 2.2 becomes 3 going up and 2 going down.
void TestBoardViewChoice::scaleSteps_data() {
    QTest::addColumn<qreal>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<qreal>("to"); // 0: no step
    QTest::newRow("1 up") << 1.0 << 1 << 1.5;
    QTest::newRow("1.5 up") << 1.5 << 1 << 2.0;
    QTest::newRow("3 up") << 3.0 << 1 << 4.0;
    QTest::newRow("4 up stops") << 4.0 << 1 << 0.0;
    QTest::newRow("4 down") << 4.0 << -1 << 3.0;
    QTest::newRow("2 down") << 2.0 << -1 << 1.5;
    QTest::newRow("1 down stops") << 1.0 << -1 << 0.0;
    QTest::newRow("fitted 2.2 up") << 2.2 << 1 << 3.0;
    QTest::newRow("fitted 2.2 down") << 2.2 << -1 << 2.0;
}

void TestBoardViewChoice::scaleSteps() {
    QFETCH(qreal, from);
    QFETCH(int, direction);
    QFETCH(qreal, to);
    // nextStep() gives no value at either end of the steps. Zero can stand for that in the table
    // because it is not a step itself.
    QCOMPARE(BoardFit::nextStep(from, direction).value_or(0.0), to);
}

// The areas count from the window's own corner, not from the desktop's. RIGHT-2 starts at x 1920,
// yet its board area starts at x 0; its top is (1024 - 550) / 2 = 237.
void TestBoardViewChoice::fullScreenFillsTheChosenMonitor_data() {
    QTest::addColumn<QString>("monitor");
    QTest::addColumn<QRect>("area");
    QTest::newRow("LEFT-1") << "LEFT-1" << QRect(0, 127, 1920, 825);
    QTest::newRow("RIGHT-2") << "RIGHT-2" << QRect(0, 237, 1280, 550);
}

void TestBoardViewChoice::fullScreenFillsTheChosenMonitor() {
    QFETCH(QString, monitor);
    QFETCH(QRect, area);
    Fixture f;
    QScreen* screen = screenNamed(monitor);
    f.view.chooseFullScreen(screen);
    QVERIFY(f.view.isFullScreen());
    QVERIFY(f.board.isFullScreen());
    // The window covers the whole monitor in desktop coordinates, while boardArea() below tells
    // which part of that window the board fills.
    QCOMPARE(f.board.geometry(), screen->geometry());
    QCOMPARE(f.board.boardArea(), area);
    QCOMPARE(f.board.boardScale(), BoardFit::fitScale(screen->size()));
    QCOMPARE(f.view.monitor(), screen);

    f.view.leaveFullScreen();
    QVERIFY(!f.view.isFullScreen());
    QVERIFY(!f.board.isFullScreen());
    // Leaving full screen must bring back place, size and scale together; a board that kept the
    // fitted scale would no longer be 577 x 248.
    QCOMPARE(f.board.geometry(), QRect(0, 0, 577, 248));
    QCOMPARE(f.board.boardScale(), 1.0);
}

void TestBoardViewChoice::storedPlaceStaysTheWindowedOne() {
    Fixture f;
    f.board.move(300, 150);
    // The stored place is in twips, 15 to a pixel: 300,150 becomes 4500,2250.
    const QPoint windowed(300 * 15, 150 * 15);
    QCOMPARE(storedPlace(f.board), windowed);
    f.view.chooseScale(2.0);
    QCOMPARE(f.board.geometry(), QRect(300, 150, 1154, 496));
    QCOMPARE(storedPlace(f.board), windowed);
    f.view.chooseFullScreen(screenNamed("RIGHT-2"));
    // The window really stands at RIGHT-2's corner now. If that position were stored, 1920 × 15 =
    // 28800 would replace 4500 and the board would lose its windowed place.
    QCOMPARE(f.board.pos(), QPoint(1920, 0));
    QCOMPARE(storedPlace(f.board), windowed);
    f.view.leaveFullScreen();
    QCOMPARE(f.board.geometry(), QRect(300, 150, 1154, 496));
    QCOMPARE(storedPlace(f.board), windowed);
}

void TestBoardViewChoice::largeBoardIsMovedWhollyOntoTheScreen() {
    Fixture f;
    f.board.move(300, 200);
    // 2308 x 992 would run past LEFT-1's bottom edge: moved in, and to its left edge, being wider.
    f.view.chooseScale(4.0);
    // The top is 1080 - 992 = 88. The width of 2308 exceeds 1920 by 388, so no position fits it in
    // and the left edge wins.
    QCOMPARE(f.board.geometry(), QRect(0, 88, 2308, 992));
    // The board keeps the place it was given: stored, and back there at a scale that fits.
    QCOMPARE(storedPlace(f.board), QPoint(300 * 15, 200 * 15));
    // Returning to 300,200 shows that the shift made for the large scale was a correction for
    // display and did not become the board's new place.
    f.view.chooseScale(1.0);
    QCOMPARE(f.board.geometry(), QRect(300, 200, 577, 248));
    QCOMPARE(storedPlace(f.board), QPoint(300 * 15, 200 * 15));
}

void TestBoardViewChoice::boardMovedAfterAScaleKeepsTheNewPlace() {
    Fixture f;
    f.board.move(300, 200);
    f.view.chooseScale(4.0);
    // Unlike the shift chooseScale() has just made, a move from outside counts as the new place,
    // so the earlier 300,200 is given up.
    f.board.move(10, 20);
    QCOMPARE(storedPlace(f.board), QPoint(10 * 15, 20 * 15));
    f.view.chooseScale(1.0);
    QCOMPARE(f.board.geometry(), QRect(10, 20, 577, 248));
}

void TestBoardViewChoice::onlyTheWindowedBoardIsDragged() {
    Fixture f;
    auto* drag = f.board.findChild<WindowDrag*>();
    QVERIFY(drag);
    // In the windowed board this is bare plate. In full screen on LEFT-1 the board area starts at
    // y 127, so the same point lies in the black band above it.
    const QPoint plate(10, 110);
    f.view.toggleFullScreen();
    QTest::mousePress(&f.board, Qt::LeftButton, {}, plate);
    QVERIFY(!drag->isManualDragActive());
    QTest::mouseRelease(&f.board, Qt::LeftButton, {}, plate);
    f.view.toggleFullScreen();
    QTest::mousePress(&f.board, Qt::LeftButton, {}, plate);
    QVERIFY(drag->isManualDragActive());
    QTest::mouseRelease(&f.board, Qt::LeftButton, {}, plate);
}

void TestBoardViewChoice::menuEntriesAndChecks() {
    Fixture f;
    f.view.chooseScale(1.5);
    {
        // A menu is built anew for each state that is checked, since the captions and check marks
        // are compared as they stand after construction. The block ends this one before the view
        // changes.
        BoardViewMenu menu(f.view, &f.board);
        QCOMPARE(entries(&menu), (QStringList{"サイズ", "丸ドット", "-", "路線データの編集...", "ヘルプ", "キー一覧"}));
        const QMenu* size = submenu(&menu, "サイズ");
        QVERIFY(size);
        QCOMPARE(entries(size),
                 (QStringList{"1倍", "[x] 1.5倍", "2倍", "3倍", "4倍", "-", "全画面", "モニター"}));
        QCOMPARE(entries(submenu(size, "モニター")),
                 (QStringList{"[x] LEFT-1 (1920×1080)", "RIGHT-2 (1280×1024)"}));
        QCOMPARE(entry(size, "全画面")->shortcut().toString(QKeySequence::NativeText), "F11");
    }
    f.view.chooseFullScreen(screenNamed("RIGHT-2"));
    BoardViewMenu menu(f.view, &f.board);
    const QMenu* size = submenu(&menu, "サイズ");
    // In full screen no scale is checked, although the windowed scale of 1.5 is still kept for the
    // way back.
    QCOMPARE(entries(size),
             (QStringList{"1倍", "1.5倍", "2倍", "3倍", "4倍", "-", "[x] 全画面", "モニター"}));
    QCOMPARE(entries(submenu(size, "モニター")),
             (QStringList{"LEFT-1 (1920×1080)", "[x] RIGHT-2 (1280×1024)"}));
    // trigger() acts as a click on the entry would, without opening the menu. The next menu then
    // has to show the check mark.
    entry(&menu, "丸ドット")->trigger();
    QVERIFY(f.board.ChimeiCtl->roundDots());
    BoardViewMenu again(f.view, &f.board);
    QCOMPARE(entries(&again), (QStringList{"サイズ", "[x] 丸ドット", "-", "路線データの編集...", "ヘルプ", "キー一覧"}));
}

void TestBoardViewChoice::menuEntriesChooseTheView() {
    Fixture f;
    // Picks an entry by its caption from a freshly built menu. A path starting with "モニター/" is
    // looked up in the monitor submenu, without that prefix; any other in the size menu.
    auto choose = [&](const QString& path) {
        BoardViewMenu menu(f.view, &f.board);
        const QMenu* size = submenu(&menu, "サイズ");
        QAction* action =
            path.startsWith("モニター/")
                ? entry(submenu(size, "モニター"), path.mid(QStringLiteral("モニター/").size()))
                : entry(size, path);
        // Leaves the lambda when the caption was not found, so a null action is never triggered
        // and the failure names the missing entry.
        QVERIFY2(action, qPrintable(path));
        action->trigger();
    };
    choose("3倍");
    QCOMPARE(f.board.size(), QSize(1731, 744));
    choose("全画面");
    QVERIFY(f.view.isFullScreen());
    QCOMPARE(f.board.geometry(), screenNamed("LEFT-1")->geometry());
    // Choosing a monitor while in full screen moves the full-screen board there and does not
    // return it to a window.
    choose("モニター/RIGHT-2 (1280×1024)");
    QCOMPARE(f.board.geometry(), screenNamed("RIGHT-2")->geometry());
    QCOMPARE(f.board.boardArea(), QRect(0, 237, 1280, 550));
    // A scale leaves full screen at that scale; 全画面 again toggles it off.
    choose("2倍");
    QVERIFY(!f.view.isFullScreen());
    QCOMPARE(f.board.size(), QSize(1154, 496));
    choose("全画面");
    choose("全画面");
    QVERIFY(!f.view.isFullScreen());
    QCOMPARE(f.board.size(), QSize(1154, 496));
}

// An entry is disabled as soon as one side is too long. On LEFT-1 the 4x board is low enough, 992
// against 1080, but too wide, 2308 against 1920. On RIGHT-2 the 3x board already fails with 1731
// against 1280.
void TestBoardViewChoice::menuOffersOnlyTheScalesThatFit_data() {
    QTest::addColumn<QString>("monitor");
    QTest::addColumn<bool>("fullScreen");
    // "caption: tooltip" of each scale entry, the tooltip of a disabled one only.
    QTest::addColumn<QStringList>("scales");
    const QString left4 =
        "4倍: 4倍の表示器（2308×992）はこのモニターの作業領域（1920×1080）に収まりません";
    QTest::newRow("LEFT-1 windowed")
        << "LEFT-1" << false << QStringList{"1倍: ", "1.5倍: ", "2倍: ", "3倍: ", left4};
    QTest::newRow("LEFT-1 full screen")
        << "LEFT-1" << true << QStringList{"1倍: ", "1.5倍: ", "2倍: ", "3倍: ", left4};
    const QStringList right{
        "1倍: ", "1.5倍: ", "2倍: ",
        "3倍: 3倍の表示器（1731×744）はこのモニターの作業領域（1280×1024）に収まりません",
        "4倍: 4倍の表示器（2308×992）はこのモニターの作業領域（1280×1024）に収まりません"};
    QTest::newRow("RIGHT-2 windowed") << "RIGHT-2" << false << right;
    // The same list as in the windowed row: what fits is judged by the monitor, not by whether the
    // board fills it at the moment.
    QTest::newRow("RIGHT-2 full screen") << "RIGHT-2" << true << right;
}

void TestBoardViewChoice::menuOffersOnlyTheScalesThatFit() {
    QFETCH(QString, monitor);
    QFETCH(bool, fullScreen);
    QFETCH(QStringList, scales);
    Fixture f;
    if (fullScreen)
        f.view.chooseFullScreen(screenNamed(monitor));
    else
        f.view.chooseMonitor(screenNamed(monitor));
    BoardViewMenu menu(f.view, &f.board);
    const QMenu* size = submenu(&menu, "サイズ");
    QStringList shown;
    for (qreal scale : BoardFit::steps()) {
        const QAction* action = entry(size, BoardViewMenu::scaleCaption(scale));
        // The tooltip is read for disabled entries alone, because an action without a tooltip of
        // its own returns its text as one.
        shown << action->text() + ": " + (action->isEnabled() ? QString() : action->toolTip());
    }
    QCOMPARE(shown, scales);
    // QMenu does not show its actions' tooltips unless this is switched on, so without it the
    // reason for a disabled entry would stay hidden.
    QVERIFY(size->toolTipsVisible());
}

void TestBoardViewChoice::monitorEntryMovesWindowedBoardInside() {
    Fixture f;
    // At 1.5x the board would end at 1500 + 866 = 2366 and 900 + 372 = 1272, past both edges of
    // LEFT-1. Hence 1920 - 866 = 1054 and 1080 - 372 = 708.
    f.board.move(1500, 900);
    f.view.chooseScale(1.5);
    // 866 x 372 at 1500,900 of LEFT-1 is moved in to 1054,708 ...
    QCOMPARE(f.board.geometry(), QRect(1054, 708, 866, 372));
    // ... and onto RIGHT-2 at the same offset, then in: 1280 - 866, 1024 - 372.
    f.view.chooseMonitor(screenNamed("RIGHT-2"));
    // The offset 1054,708 is too large for RIGHT-2 as well, so both sides are limited again, to
    // 414 and 652. In desktop coordinates that is 2334,652.
    QCOMPARE(f.board.geometry(), QRect(1920 + 414, 652, 866, 372));
    QCOMPARE(f.view.monitor(), screenNamed("RIGHT-2"));
    QVERIFY(!f.view.isFullScreen());
}

void TestBoardViewChoice::rightClickOpensTheMenu() {
    Fixture f;
    QStringList shown;
    // Armed before the event is sent, because the open menu holds up sendEvent() and runs the
    // event loop in which this timer fires. Closing the popup lets the call return. When no menu
    // opened, the list stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&shown] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = entries(popup);
            popup->close();
        }
    });
    const QPoint plate(20, 110);
    QContextMenuEvent press(QContextMenuEvent::Mouse, plate, f.board.mapToGlobal(plate));
    QApplication::sendEvent(&f.board, &press);
    QCOMPARE(shown, (QStringList{"サイズ", "丸ドット", "-", "路線データの編集...", "ヘルプ", "キー一覧"}));
}

// Plus and minus need Ctrl or the keypad; the plain keys do nothing. Ctrl with = counts as plus,
// so Shift is not needed there. F11 switches both ways, while Escape leaves full screen but does
// nothing in a window. The rows run on LEFT-1, where the board starts.
void TestBoardViewChoice::keys_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<qreal>("scaleAfter");
    QTest::addColumn<bool>("fullScreenAfter");
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+plus") << 1.0 << false << int(Qt::Key_Plus) << ctrlShift << 1.5 << false;
    QTest::newRow("Ctrl+=") << 1.0 << false << int(Qt::Key_Equal) << ctrl << 1.5 << false;
    QTest::newRow("keypad +") << 2.0 << false << int(Qt::Key_Plus) << keypad << 3.0 << false;
    QTest::newRow("Ctrl+keypad +")
        << 2.0 << false << int(Qt::Key_Plus) << (ctrl | keypad) << 3.0 << false;
    QTest::newRow("Ctrl+minus") << 2.0 << false << int(Qt::Key_Minus) << ctrl << 1.5 << false;
    // The 4x board is too wide for LEFT-1, but chooseScale() still sets it, and stepping down from
    // there has to work.
    QTest::newRow("keypad -") << 4.0 << false << int(Qt::Key_Minus) << keypad << 3.0 << false;
    QTest::newRow("Ctrl+plus at 4x") << 4.0 << false << int(Qt::Key_Plus) << ctrl << 4.0 << false;
    // 4x is wider than LEFT-1's 1920: not offered, not stepped to.
    QTest::newRow("Ctrl+plus at 3x") << 3.0 << false << int(Qt::Key_Plus) << ctrl << 3.0 << false;
    QTest::newRow("Ctrl+minus at 1x") << 1.0 << false << int(Qt::Key_Minus) << ctrl << 1.0 << false;
    QTest::newRow("= alone") << 1.0 << false << int(Qt::Key_Equal) << 0 << 1.0 << false;
    QTest::newRow("- alone") << 2.0 << false << int(Qt::Key_Minus) << 0 << 2.0 << false;
    QTest::newRow("F11 on") << 2.0 << false << int(Qt::Key_F11) << 0 << 2.0 << true;
    QTest::newRow("F11 off") << 2.0 << true << int(Qt::Key_F11) << 0 << 2.0 << false;
    QTest::newRow("Escape off") << 3.0 << true << int(Qt::Key_Escape) << 0 << 3.0 << false;
    QTest::newRow("Escape windowed") << 3.0 << false << int(Qt::Key_Escape) << 0 << 3.0 << false;
    // In full screen the step keys change nothing, not even the scale kept for the windowed board.
    QTest::newRow("Ctrl+plus full screen")
        << 2.0 << true << int(Qt::Key_Plus) << ctrl << 2.0 << true;
}

void TestBoardViewChoice::keys() {
    QFETCH(qreal, scale);
    QFETCH(bool, fullScreen);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(qreal, scaleAfter);
    QFETCH(bool, fullScreenAfter);
    Fixture f;
    // The scale comes first because choosing one leaves full screen; in the other order the
    // full-screen rows would start in a window.
    f.view.chooseScale(scale);
    if (fullScreen)
        f.view.toggleFullScreen();
    QTest::keyClick(&f.board, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // windowedScale() is the kept scale, not the one drawn: in full screen on LEFT-1 the board is
    // drawn at 3.33 while this still says 2.
    QCOMPARE(f.view.windowedScale(), scaleAfter);
    QCOMPARE(f.view.isFullScreen(), fullScreenAfter);
    const QSize expected = fullScreenAfter ? QSize(1920, 1080) : Form1::scaledBoardSize(scaleAfter);
    QCOMPARE(f.board.size(), expected);
}

void TestBoardViewChoice::choiceIsKeptAcrossRestarts() {
    QTemporaryDir folder;
    const QString viewFile = folder.filePath("KNR-40A.ini");
    {
        Fixture f(folder.path());
        f.view.chooseScale(3.0);
        f.view.chooseRoundDots(true);
    }
    // Opened after the first app is gone, so it reads what that app left in the file.
    QSettings kept(viewFile, QSettings::IniFormat);
    // The stored forms matter, since a later start has to accept them: a plain number without a
    // trailing .0, and the words true and false.
    QCOMPARE(kept.value("Board/Scale").toString(), "3");
    QCOMPARE(kept.value("Board/FullScreen").toString(), "false");
    QCOMPARE(kept.value("Board/Monitor").toString(), "LEFT-1");
    QCOMPARE(kept.value("Board/RoundDots").toString(), "true");
    {
        Fixture f(folder.path());
        QCOMPARE(f.view.windowedScale(), 3.0);
        QVERIFY(f.board.ChimeiCtl->roundDots());
        QVERIFY(!f.view.isFullScreen());
        QCOMPARE(f.board.size(), QSize(1731, 744));
        // Changes the mode and the monitor but not the scale, so the next start has to find 3
        // still in the file beside the full-screen choice.
        f.view.chooseFullScreen(screenNamed("RIGHT-2"));
    }
    {
        Fixture f(folder.path());
        QVERIFY(f.view.isFullScreen());
        QCOMPARE(f.board.geometry(), screenNamed("RIGHT-2")->geometry());
        // Leaving full screen returns to the kept windowed scale.
        f.view.leaveFullScreen();
        QCOMPARE(f.board.size(), QSize(1731, 744));
    }
    // Leaving full screen was saved too. The monitor is LEFT-1 again because the windowed board
    // went back to its place there, although RIGHT-2 was the one last chosen.
    QCOMPARE(BoardViewChoice::load(viewFile), (BoardViewChoice{3.0, false, "LEFT-1", true}));
}

void TestBoardViewChoice::viewFileFollowsTheSettingsFilesFolder() {
    QTemporaryDir folder;
    // The executable's folder cannot be written (here: it does not exist).
    const IniLocation location(folder.filePath("no/such/folder"), folder.filePath("config/KNR-40A"),
                               FileName);
    {
        Fixture f(location);
        f.view.chooseScale(2.0);
    }
    // The temporary folder was empty at first, so config/KNR-40A must have been created on the way
    // to this save.
    QVERIFY(QFile::exists(folder.filePath("config/KNR-40A/KNR-40A.ini")));
    Fixture again(location);
    QCOMPARE(again.view.windowedScale(), 2.0);
}

void TestBoardViewChoice::missingMonitorFallsBackToTheBoardsOwn() {
    QTemporaryDir folder;
    writeFile(folder.filePath("KNR-40A.ini"),
              "[Board]\nScale=1.5\nFullScreen=true\nMonitor=HDMI-9\n");
    Fixture f(folder.path());
    QVERIFY(f.view.isFullScreen());
    // A monitor that is not connected costs just the monitor: full screen and the scale of 1.5 are
    // still taken from the file, and the board fills the screen it stands on.
    QCOMPARE(f.board.geometry(), screenNamed("LEFT-1")->geometry());
    QCOMPARE(f.view.windowedScale(), 1.5);
}

// One bad value discards the whole choice: a valid Scale=2 beside FullScreen=yes still gives 1x. 5
// is a number but not one of the steps, and a switch has to be the word true or false, so yes and
// 1 are refused.
void TestBoardViewChoice::damagedChoiceFallsBackToWindowed1x_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("scale off the steps") << QByteArray("[Board]\nScale=5\nFullScreen=true\n");
    QTest::newRow("scale not a number") << QByteArray("[Board]\nScale=big\nFullScreen=true\n");
    QTest::newRow("full screen not a switch") << QByteArray("[Board]\nScale=2\nFullScreen=yes\n");
    QTest::newRow("round dots not a switch")
        << QByteArray("[Board]\nScale=2\nFullScreen=false\nRoundDots=1\n");
    // The length is passed because the text starts with a zero byte; without it QByteArray would
    // stop there and hold nothing.
    QTest::newRow("not an ini file") << QByteArray("\x00\xff\x13garbage\n[[[", 14);
    QTest::newRow("empty") << QByteArray();
}

void TestBoardViewChoice::damagedChoiceFallsBackToWindowed1x() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    writeFile(folder.filePath("KNR-40A.ini"), bytes);
    Fixture f(folder.path());
    QCOMPARE(f.view.windowedScale(), 1.0);
    QVERIFY(!f.view.isFullScreen());
    QCOMPARE(f.board.geometry(), QRect(0, 0, 577, 248));
    // A bad view file is passed over silently, without a message box.
    QVERIFY(f.messages.shown().isEmpty());
}

void TestBoardViewChoice::specialViewFilesGiveTheDefault_data() {
    SpecialPaths::addRows();
}

// Read at start: a pipe would hang the program before its first paint, a device never end.
void TestBoardViewChoice::specialViewFilesGiveTheDefault() {
    QFETCH(SpecialPaths::Kind, kind);
    QTemporaryDir folder;
    // Starts with values other than the defaults, so the comparison at the end passes only if
    // load() really replaced them.
    BoardViewChoice choice{2.0, true, QStringLiteral("LEFT-1"), true};
    QVERIFY(
        SpecialPaths::readsAtOnce(kind, folder.filePath("KNR-40A.ini"), [&](const QString& path) {
            choice = BoardViewChoice::load(path);
        }));
    QCOMPARE(choice, BoardViewChoice());
}

// These names contain characters with a meaning in an ini file. QSettings reads a bare comma as a
// list separator, for example, and a line break ends an entry, so a name written without quoting
// or escaping would come back changed.
void TestBoardViewChoice::anyMonitorNameComesBack_data() {
    QTest::addColumn<QString>("monitor");
    QTest::newRow("plain") << "HDMI-1";
    QTest::newRow("a comma") << "DP-2, left";
    QTest::newRow("a semicolon and an equals sign") << "a;b=c";
    QTest::newRow("a quote and a backslash") << "q\"u\\o";
    QTest::newRow("Japanese") << "左の画面";
    QTest::newRow("line breaks and a tab") << "one\ntwo\r\tthree";
    QTest::newRow("spaces at both ends") << "  wide  ";
    QTest::newRow("none") << "";
}

void TestBoardViewChoice::anyMonitorNameComesBack() {
    QFETCH(QString, monitor);
    QTemporaryDir folder;
    const BoardViewChoice choice{3.0, true, monitor, true};
    QVERIFY(choice.save(folder.filePath("KNR-40A.ini")));
    // The whole choice is compared, so a name that spilled over into the neighbouring entries
    // would show as well. load() returns the name as stored, whether or not such a monitor is
    // connected.
    QCOMPARE(BoardViewChoice::load(folder.filePath("KNR-40A.ini")), choice);
}

void TestBoardViewChoice::aViewFileThatCannotBeWrittenStaysAsItWas_data() {
    SaveTargets::addSpecialAndFullDiskRows();
}

void TestBoardViewChoice::aViewFileThatCannotBeWrittenStaysAsItWas() {
    QFETCH(std::optional<SpecialPaths::Kind>, kind);
    // The old content is a valid choice that differs from the wanted one in scale and mode, so a
    // partly written file could not pass for the old one.
    const SaveTargets::RowTarget target(kind, QStringLiteral("KNR-40A.ini"),
                                        "[Board]\nScale=2\nFullScreen=false\n");
    // Some targets cannot be set up on some machines; such a row is skipped with its reason and
    // not counted as a failure.
    if (!target.skipReason().isEmpty())
        QSKIP(qPrintable(target.skipReason()));
    const BoardViewChoice wanted{4.0, true, QStringLiteral("HDMI-1"), true};
    // Both halves count: save() has to report the failure, and the target has to be left as it
    // was. A false result after the old content was cut off would fail the next check.
    QVERIFY(!wanted.save(target.path()));
    QVERIFY(target.isUnchanged());
}

QTEST_MAIN(TestBoardViewChoice)
#include "test_board_view_choice.moc"
