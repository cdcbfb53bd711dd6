/*
 * Checks the control panel as the driver sees and uses it: geometry, colours, stacking, start
 * states, closing, scroll bars, folding and the dialogs it opens. Large tables in the data slots
 * describe the controls by object name, and the matching tests look each one up through the
 * fixture. The fixture builds a whole application with recorded messages, a scripted companion and
 * quiet sound, so no real dialog or exit interrupts a run. Dialog tests look at the windows from a
 * callback that runs while the opening call is still waiting.
 */
#include "BuildInfo.h"
#include "ChimeiCtl_B.h"
#include "EntryFrame.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "KeypadButton.h"
#include "PicturePreview.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ReversibleScrollBar.h"
#include "ScriptedCompanion.h"
#include "WindowActivation.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

namespace {

// A companion that lets a test look at the windows while the version box would be open.
class ObservingCompanion final : public Companion {
public:
    // Handed on unchanged, like the other calls of this class except Call_dlg110, so a test
    // prepares their answers on the scripted member.
    int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                        int16_t& fillZero) override {
        return scripted.Call_dlg100(owner, keta, zeroMode, shift, fillZero);
    }
    int32_t Call_dlg110(QWidget* owner, int32_t kind, const QString& text) override {
        // Owner and kind are appended as a pair, so the two lists run in parallel with one entry
        // for each call.
        owners.append(owner);
        kinds.append(kind);
        // Runs before the call is passed on, while the code that asked for the box still waits
        // inside it. That is the moment at which the locked windows can be seen. The test for
        // emptiness is needed because calling an empty std::function throws.
        if (duringVersionBox)
            duringVersionBox();
        return scripted.Call_dlg110(owner, kind, text);
    }
    int32_t Call_dlg111(QWidget* owner, DateRecord& date) override {
        return scripted.Call_dlg111(owner, date);
    }
    int32_t Qv3ChooseColor(QWidget* owner, uint32_t& color,
                           CustomColorTable& customColors) override {
        return scripted.Qv3ChooseColor(owner, color, customColors);
    }
    QString Qv3FileDlg(QWidget* owner, int32_t flags, const QString& filter,
                       const QString& initialPath, const QString& title) override {
        return scripted.Qv3FileDlg(owner, flags, filter, initialPath, title);
    }
    QString Qv3FolderDlg(QWidget* owner, const QString& prompt) override {
        return scripted.Qv3FolderDlg(owner, prompt);
    }
    QString GetOsInfo() override { return scripted.GetOsInfo(); }

    ScriptedCompanion scripted;
    std::function<void()> duringVersionBox;
    QList<QWidget*> owners;
    QList<int32_t> kinds;
};

// The member order matters. The application takes references to the messages and the companion, so
// both are declared before it and outlive it; the references below it point into the application
// and can be bound only once it exists.
struct Fixture {
    Fixture() {
        // Replaces the end of the program by a counter, so that answering Yes to the exit question
        // does not stop the test run. The lambda holds this fixture's address, so the fixture has
        // to stay where it was built.
        app.setEndProgramAction([this] { ++endProgramCalls; });
        panel.show();
    }
    RecordingMessageService messages;
    ObservingCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    frmCtl& panel = app.panel();
    Form1& board = app.board();
    ChimeiCtl_B& strip = *board.ChimeiCtl;
    int endProgramCalls = 0;

    // findChild looks at descendants only, so the panel's own name needs its own branch. This lets
    // the tables name the panel as a parent like any frame. An unknown name gives null.
    QWidget* control(const QString& name) const {
        if (name == QLatin1String("frmCtl"))
            return &panel;
        return panel.findChild<QWidget*>(name);
    }
};

// Tries the kinds of widget in turn, because Qt keeps the caption in a different property for
// each. Check boxes and push buttons share the first branch, and anything else falls back to its
// window title.
QString captionOf(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    return widget->windowTitle();
}

// Uses a format without alpha. A QImage comparison needs matching formats, so the clipboard image
// is converted to the same one before it is compared.
QImage solidImage(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

const QString ExitTitle = QStringLiteral("カナリエの終了確認");
const QString ExitText = QStringLiteral("カナリエを終了しますか？");

} // namespace

// The tests that need windows create their own Fixture, so a folded panel, a swapped frame or a
// queued answer does not reach the next one.
class TestPanel : public QObject {
    Q_OBJECT
private slots:
    void windowIsAFixedToolWindow();
    void loadCaptionsTheBoard();
    void controlsStandAtTheirPlaces_data();
    void controlsStandAtTheirPlaces();
    void captions_data();
    void captions();
    void colours_data();
    void colours();
    void fonts_data();
    void fonts();
    void earlierListedSiblingLiesAbove_data();
    void earlierListedSiblingLiesAbove();
    void keypadKeysAreRounded_data();
    void keypadKeysAreRounded();
    void initialStates_data();
    void initialStates();
    void tapeButtonsStayDisabledWhenTheGroupIsEnabled();
    void initialValuesAndChoices();
    void closeAnsweredNoChangesNothingAndAsksAgain();
    void closeAnsweredYesClearsStripAndEnds();
    void doubleClickOnEmptyFrameSwapsEntryFrames();
    void doubleClickOnFrameControlsDoesNotSwap();
    void scrollBarChangeUpdatesItsReadoutAndSendsBoth_data();
    void scrollBarChangeUpdatesItsReadoutAndSendsBoth();
    void scrollBarsRunFromTheLargerLeftEnd();
    void scrollBarThumbFollowsItsValue_data();
    void scrollBarThumbFollowsItsValue();
    void scrollBarThumbFollowsTheArrows_data();
    void scrollBarThumbFollowsTheArrows();
    void foldOut_data();
    void foldOut();
    void foldOutStaysOnTheScreen_data();
    void foldOutStaysOnTheScreen();
    void rightButtonPopsUpCopyMenu();
    void copyPutsThePreviewOnTheClipboard();
    void settingsButtonLocksBothWindowsAndResetsStrip();
    void versionButtonLocksOnlyTheBoard();
    void closedOptionsGiveTheKeyboardBackToThePanel();
    void versionNumbersArePlainDecimals_data();
    void versionNumbersArePlainDecimals();
};

void TestPanel::windowIsAFixedToolWindow() {
    Fixture f;
    QCOMPARE(f.panel.windowTitle(), QStringLiteral("集中操作盤"));
    QCOMPARE(f.panel.windowType(), Qt::Tool);
    const Qt::WindowFlags flags = f.panel.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.panel.size(), QSize(353, 173));
    // Equal minimum and maximum sizes are what keep the user from resizing the window. Folding has
    // to move both limits together, which the fold test checks again.
    QCOMPARE(f.panel.minimumSize(), f.panel.maximumSize());
    QCOMPARE(f.panel.palette().color(QPalette::Window), QColor(Qt::black));
    // The black palette colour is painted only if the widget fills its background, so both are
    // checked.
    QVERIFY(f.panel.autoFillBackground());
}

void TestPanel::loadCaptionsTheBoard() {
    Fixture f;
    // The fixture sets no model number, yet the title ends in test_panel. The version text further
    // down starts with the same name, so the two expectations belong together.
    QCOMPARE(f.board.windowTitle(), QStringLiteral("カナリエ - 型番:test_panel"));
}

// Rectangles are relative to the parent named in the second column, not to the panel. Moving a
// frame therefore changes one row and leaves the rows of its contents alone.
void TestPanel::controlsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    // clang-format off
    QTest::newRow("grpM_Tape") << "grpM_Tape" << "frmCtl" << QRect(139, 84, 86, 85);
    QTest::newRow("cmdTapeSet") << "cmdTapeSet" << "grpM_Tape" << QRect(44, 62, 38, 20);
    QTest::newRow("cmdTapeBack") << "cmdTapeBack" << "grpM_Tape" << QRect(5, 15, 39, 46);
    QTest::newRow("cmdTapeNext") << "cmdTapeNext" << "grpM_Tape" << QRect(44, 15, 38, 46);
    QTest::newRow("cmdTapeStop") << "cmdTapeStop" << "grpM_Tape" << QRect(5, 62, 39, 20);
    QTest::newRow("Check4") << "Check4" << "frmCtl" << QRect(329, 3, 22, 20);
    QTest::newRow("Combo1") << "Combo1" << "frmCtl" << QRect(362, 144, 200, 20);
    // Starts at x = 361, beyond the folded width of 353, so it is out of view until the panel is
    // folded out. Its right end at 581 then fits within the width of 594.
    QTest::newRow("picSeirikenPrev") << "picSeirikenPrev" << "frmCtl" << QRect(361, 26, 220, 93);
    QTest::newRow("Command4") << "Command4" << "frmCtl" << QRect(230, 150, 56, 20);
    QTest::newRow("Frame6") << "Frame6" << "frmCtl" << QRect(230, 52, 115, 94);
    QTest::newRow("Check2") << "Check2" << "Frame6" << QRect(7, 75, 101, 18);
    QTest::newRow("HScroll1(1)") << "HScroll1(1)" << "Frame6" << QRect(9, 60, 94, 12);
    QTest::newRow("HScroll1(0)") << "HScroll1(0)" << "Frame6" << QRect(8, 27, 96, 12);
    QTest::newRow("Label1(1)") << "Label1(1)" << "Frame6" << QRect(70, 41, 38, 16);
    QTest::newRow("Label3(1)") << "Label3(1)" << "Frame6" << QRect(4, 43, 64, 14);
    QTest::newRow("Label3(0)") << "Label3(0)" << "Frame6" << QRect(4, 10, 65, 14);
    QTest::newRow("Label1(0)") << "Label1(0)" << "Frame6" << QRect(70, 9, 38, 16);
    QTest::newRow("Frame2") << "Frame2" << "frmCtl" << QRect(231, 4, 113, 48);
    QTest::newRow("Option4(2)") << "Option4(2)" << "Frame2" << QRect(76, 22, 34, 22);
    QTest::newRow("Option4(1)") << "Option4(1)" << "Frame2" << QRect(41, 22, 34, 22);
    QTest::newRow("Option4(0)") << "Option4(0)" << "Frame2" << QRect(5, 22, 34, 22);
    QTest::newRow("Command8") << "Command8" << "frmCtl" << QRect(286, 150, 58, 20);
    QTest::newRow("Check1") << "Check1" << "frmCtl" << QRect(142, 5, 85, 25);
    QTest::newRow("Command2(1)") << "Command2(1)" << "frmCtl" << QRect(182, 33, 46, 50);
    QTest::newRow("Command2(0)") << "Command2(0)" << "frmCtl" << QRect(138, 33, 43, 50);
    // The two entry frames share one rectangle, so the stacking order alone decides which of them
    // can be seen and clicked. The negative y puts their top edge above the panel's.
    QTest::newRow("Frame1(1)") << "Frame1(1)" << "frmCtl" << QRect(2, -4, 133, 175);
    QTest::newRow("Command1(1)") << "Command1(1)" << "Frame1(1)" << QRect(22, 150, 92, 21);
    QTest::newRow("Label2(2)") << "Label2(2)" << "Frame1(1)" << QRect(86, 12, 31, 18);
    QTest::newRow("Label2(1)") << "Label2(1)" << "Frame1(1)" << QRect(75, 12, 10, 10);
    QTest::newRow("Label2(0)") << "Label2(0)" << "Frame1(1)" << QRect(15, 12, 54, 21);
    QTest::newRow("Label9") << "Label9" << "Frame1(1)" << QRect(17, 11, 103, 22);
    QTest::newRow("Frame1(0)") << "Frame1(0)" << "frmCtl" << QRect(2, -4, 133, 175);
    QTest::newRow("List3(2)") << "List3(2)" << "Frame1(0)" << QRect(114, 61, 15, 21);
    QTest::newRow("List3(1)") << "List3(1)" << "Frame1(0)" << QRect(98, 61, 15, 21);
    QTest::newRow("List3(0)") << "List3(0)" << "Frame1(0)" << QRect(82, 61, 15, 21);
    QTest::newRow("Command1(0)") << "Command1(0)" << "Frame1(0)" << QRect(7, 97, 123, 21);
    QTest::newRow("Picture1") << "Picture1" << "Frame1(0)" << QRect(71, 55, 11, 31);
    QTest::newRow("List2(4)") << "List2(4)" << "Frame1(0)" << QRect(58, 61, 31, 21);
    QTest::newRow("List2(2)") << "List2(2)" << "Frame1(0)" << QRect(32, 61, 31, 21);
    QTest::newRow("List2(0)") << "List2(0)" << "Frame1(0)" << QRect(6, 61, 31, 21);
    QTest::newRow("Label7") << "Label7" << "Frame1(0)" << QRect(95, 47, 24, 16);
    QTest::newRow("Label6") << "Label6" << "Frame1(0)" << QRect(16, 47, 47, 16);
    QTest::newRow("Label5") << "Label5" << "Frame1(0)" << QRect(15, 17, 102, 25);
    QTest::newRow("Label4") << "Label4" << "frmCtl" << QRect(358, 9, 90, 15);
    QTest::newRow("lblNextAnnouncement") << "lblNextAnnouncement" << "frmCtl" << QRect(452, 9, 138, 15);
    // keypad grid: 7 8 9 / 4 5 6 / 1 2 3 / 0 系統 区間; "0" is one pixel taller
    QTest::newRow("key 7") << "CommandButton1(7)" << "Frame1(1)" << QRect(22, 38, 30, 26);
    QTest::newRow("key 8") << "CommandButton1(8)" << "Frame1(1)" << QRect(54, 38, 30, 26);
    QTest::newRow("key 9") << "CommandButton1(9)" << "Frame1(1)" << QRect(86, 38, 30, 26);
    QTest::newRow("key 4") << "CommandButton1(4)" << "Frame1(1)" << QRect(22, 65, 30, 26);
    QTest::newRow("key 5") << "CommandButton1(5)" << "Frame1(1)" << QRect(54, 65, 30, 26);
    QTest::newRow("key 6") << "CommandButton1(6)" << "Frame1(1)" << QRect(86, 65, 30, 26);
    QTest::newRow("key 1") << "CommandButton1(1)" << "Frame1(1)" << QRect(22, 93, 30, 26);
    QTest::newRow("key 2") << "CommandButton1(2)" << "Frame1(1)" << QRect(54, 93, 30, 26);
    QTest::newRow("key 3") << "CommandButton1(3)" << "Frame1(1)" << QRect(86, 93, 30, 26);
    QTest::newRow("key 0") << "CommandButton1(0)" << "Frame1(1)" << QRect(22, 121, 30, 27);
    QTest::newRow("key 系統") << "CommandButton1(10)" << "Frame1(1)" << QRect(54, 121, 30, 26);
    QTest::newRow("key 区間") << "CommandButton1(11)" << "Frame1(1)" << QRect(86, 121, 30, 26);
    // clang-format on
}

void TestPanel::controlsStandAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    Fixture f;
    QWidget* widget = f.control(name);
    QVERIFY2(widget, qPrintable(name));
    // Comparing the parent pointers catches a control that sits at the right numbers but in the
    // wrong frame.
    QCOMPARE(widget->parentWidget(), f.control(parent));
    QCOMPARE(widget->geometry(), place);
}

// The rows with an empty caption matter too: the frames and digit readouts must start without
// text.
void TestPanel::captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("grpM_Tape") << "grpM_Tape" << QStringLiteral("音合使用不可");
    QTest::newRow("cmdTapeSet") << "cmdTapeSet" << QStringLiteral("調整");
    QTest::newRow("cmdTapeBack") << "cmdTapeBack" << QStringLiteral("戻し");
    QTest::newRow("cmdTapeNext") << "cmdTapeNext" << QStringLiteral("送り");
    QTest::newRow("cmdTapeStop") << "cmdTapeStop" << QStringLiteral("■");
    QTest::newRow("Check4") << "Check4" << QStringLiteral(">>");
    QTest::newRow("Command4") << "Command4" << QStringLiteral("設定...");
    QTest::newRow("Check2") << "Check2" << QStringLiteral("深夜料金");
    QTest::newRow("Label1(1)") << "Label1(1)" << QStringLiteral("0");
    QTest::newRow("Label3(1)") << "Label3(1)" << QStringLiteral("ｽｸﾛｰﾙ間隔");
    QTest::newRow("Label3(0)") << "Label3(0)" << QStringLiteral("ｽｸﾛｰﾙ速度");
    QTest::newRow("Label1(0)") << "Label1(0)" << QStringLiteral("1");
    QTest::newRow("Frame2") << "Frame2" << QStringLiteral("バックライト");
    QTest::newRow("Option4(2)") << "Option4(2)" << QStringLiteral("ON2");
    QTest::newRow("Option4(1)") << "Option4(1)" << QStringLiteral("ON1");
    QTest::newRow("Option4(0)") << "Option4(0)" << QStringLiteral("OFF");
    QTest::newRow("Command8") << "Command8" << QStringLiteral("ﾊﾞｰｼﾞｮﾝ");
    QTest::newRow("Check1") << "Check1" << QStringLiteral("表示消去");
    QTest::newRow("Command2(1)") << "Command2(1)" << QStringLiteral("データ送り");
    QTest::newRow("Command2(0)") << "Command2(0)" << QStringLiteral("データ戻し");
    QTest::newRow("Frame1(1)") << "Frame1(1)" << QString();
    QTest::newRow("key 0") << "CommandButton1(0)" << QStringLiteral("0");
    QTest::newRow("key 7") << "CommandButton1(7)" << QStringLiteral("7");
    QTest::newRow("key 9") << "CommandButton1(9)" << QStringLiteral("9");
    QTest::newRow("key 10") << "CommandButton1(10)" << QStringLiteral("系統");
    QTest::newRow("key 11") << "CommandButton1(11)" << QStringLiteral("区間");
    QTest::newRow("Command1(1)") << "Command1(1)" << QStringLiteral("リセット");
    QTest::newRow("Label2(2)") << "Label2(2)" << QString();
    QTest::newRow("Label2(1)") << "Label2(1)" << QStringLiteral("-");
    QTest::newRow("Label2(0)") << "Label2(0)" << QString();
    QTest::newRow("Frame1(0)") << "Frame1(0)" << QString();
    QTest::newRow("Command1(0)") << "Command1(0)" << QStringLiteral("リセット");
    QTest::newRow("Label7") << "Label7" << QStringLiteral("区間");
    // The space between the two characters is the full-width one, written as an escape because it
    // could not be told from an ordinary space in the source.
    QTest::newRow("Label6") << "Label6" << QStringLiteral("系\u3000統");
    QTest::newRow("Label5") << "Label5" << QStringLiteral("系統設定");
    QTest::newRow("Label4") << "Label4" << QStringLiteral("整理券プレビュー");
}

void TestPanel::captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Fixture f;
    QWidget* widget = f.control(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(captionOf(widget), caption);
}

// Each row names a palette role, or the marker for the background. Text colours sit in WindowText
// for labels, boxes and frames but in ButtonText for push buttons, so the role must suit the kind
// of control.
void TestPanel::colours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    // clang-format off
    const int Back = -1; // the filled background, whatever its role
    const QColor yellow(255, 255, 0);
    const QColor green(0, 192, 0);
    // The constants in these two comments hold blue, green and red from high to low. In 0080C0FF
    // blue is 80, green C0 and red FF, which gives (255, 192, 128); in 000080FF blue is 0, hence
    // (255, 128, 0).
    const QColor readout(255, 192, 128); // &H0080C0FF
    const QColor digits(255, 128, 0);    // &H000080FF
    QTest::newRow("tape group back") << "grpM_Tape" << Back << QColor(150, 150, 150);
    QTest::newRow("tape group text") << "grpM_Tape" << int(QPalette::WindowText) << yellow;
    QTest::newRow("tape back") << "cmdTapeBack" << int(QPalette::Button) << green;
    QTest::newRow("tape next") << "cmdTapeNext" << int(QPalette::Button) << green;
    QTest::newRow("late-night back") << "Check2" << Back << QColor(0, 0, 128);
    QTest::newRow("late-night text") << "Check2" << int(QPalette::WindowText) << QColor(255, 255, 192);
    QTest::newRow("speed readout back") << "Label1(0)" << Back << QColor(Qt::black);
    QTest::newRow("speed readout text") << "Label1(0)" << int(QPalette::WindowText) << readout;
    QTest::newRow("interval readout text") << "Label1(1)" << int(QPalette::WindowText) << readout;
    QTest::newRow("heading text") << "Label3(0)" << int(QPalette::WindowText) << QColor(Qt::white);
    QTest::newRow("backlight frame") << "Frame2" << int(QPalette::WindowText) << QColor(Qt::white);
    QTest::newRow("OFF text") << "Option4(0)" << int(QPalette::ButtonText) << QColor(Qt::black);
    QTest::newRow("ON1 text") << "Option4(1)" << int(QPalette::ButtonText) << QColor(255, 0, 0);
    QTest::newRow("ON2 text") << "Option4(2)" << int(QPalette::ButtonText) << QColor(0, 0, 255);
    QTest::newRow("data back") << "Command2(0)" << int(QPalette::Button) << yellow;
    QTest::newRow("data forward") << "Command2(1)" << int(QPalette::Button) << yellow;
    QTest::newRow("keypad frame") << "Frame1(1)" << Back << QColor(Qt::black);
    QTest::newRow("list frame") << "Frame1(0)" << Back << QColor(Qt::black);
    QTest::newRow("digit key") << "CommandButton1(5)" << int(QPalette::Button) << QColor(224, 224, 224);
    QTest::newRow("route key") << "CommandButton1(10)" << int(QPalette::Button) << yellow;
    QTest::newRow("section key") << "CommandButton1(11)" << int(QPalette::Button) << yellow;
    QTest::newRow("route digits") << "Label2(0)" << int(QPalette::WindowText) << digits;
    QTest::newRow("separator") << "Label2(1)" << int(QPalette::WindowText) << digits;
    QTest::newRow("section digits") << "Label2(2)" << int(QPalette::WindowText) << digits;
    QTest::newRow("separator back") << "Label2(1)" << Back << QColor(Qt::black);
    QTest::newRow("filler") << "Picture1" << Back << QColor(Qt::black);
    QTest::newRow("route heading") << "Label6" << int(QPalette::WindowText) << QColor(Qt::white);
    QTest::newRow("section heading") << "Label7" << int(QPalette::WindowText) << QColor(Qt::white);
    QTest::newRow("entry title") << "Label5" << int(QPalette::WindowText) << QColor(Qt::white);
    QTest::newRow("preview title") << "Label4" << int(QPalette::WindowText) << QColor(Qt::white);
    // clang-format on
}

void TestPanel::colours() {
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    Fixture f;
    QWidget* widget = f.control(name);
    QVERIFY2(widget, qPrintable(name));
    // Widgets differ in the role they fill their background with, so the marker is replaced by the
    // role this widget really uses. Filling must be on as well, or the colour would be set and
    // never painted.
    if (role < 0) {
        QVERIFY(widget->autoFillBackground());
        role = widget->backgroundRole();
    }
    // the designed colour, also for controls that start disabled
    QCOMPARE(widget->palette().color(QPalette::Active, QPalette::ColorRole(role)), colour);
}

// The odd sizes are whole pixels at 96 dots per inch: 15.75 points are 21 pixels, 14.25 are 19,
// 12.75 are 17 and 8.25 are 11.
void TestPanel::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    const QString pGothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    QTest::newRow("digit key") << "CommandButton1(3)" << pGothic << 15.75 << true;
    QTest::newRow("key 0") << "CommandButton1(0)" << pGothic << 15.75 << true;
    QTest::newRow("route key") << "CommandButton1(10)" << pGothic << 8.25 << false;
    QTest::newRow("section key") << "CommandButton1(11)" << pGothic << 8.25 << false;
    QTest::newRow("route digits") << "Label2(0)" << gothic << 14.25 << false;
    QTest::newRow("section digits") << "Label2(2)" << gothic << 14.25 << false;
    QTest::newRow("route list") << "List2(3)" << gothic << 12.75 << false;
    QTest::newRow("section list") << "List3(1)" << gothic << 12.75 << false;
    QTest::newRow("entry title") << "Label5" << pGothic << 14.25 << false;
}

void TestPanel::fonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    Fixture f;
    const QFont font = f.control(name)->font();
    // QFont reports the family that was asked for, not the one found on the system, so this passes
    // on machines without these Japanese fonts.
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
}

// Both names of a row must share a parent, since the test compares places in one child list. For
// controls that overlap, the order decides what is visible and which one receives a click.
void TestPanel::earlierListedSiblingLiesAbove_data() {
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("keypad over lists") << "Frame1(1)"
                                       << "Frame1(0)";
    QTest::newRow("tape group first") << "grpM_Tape"
                                      << "Check4";
    QTest::newRow("data buttons") << "Command2(1)"
                                  << "Command2(0)";
    QTest::newRow("frames over preview title") << "Frame1(0)"
                                               << "Label4";
    // The route lists are 31 pixels wide but stand 13 apart: list 0 starts at x = 6, list 2 at 32
    // and list 4 at 58. Each therefore covers all but 13 pixels of its left neighbour, provided
    // the higher index lies on top.
    QTest::newRow("route lists 4 over 3") << "List2(4)"
                                          << "List2(3)";
    QTest::newRow("route lists 1 over 0") << "List2(1)"
                                          << "List2(0)";
    // The last route list reaches from x = 58 to 88. The filler hides 71 to 81 and the first
    // section list the rest from 82, which again leaves 13 pixels of it in view.
    QTest::newRow("filler over route list") << "Picture1"
                                            << "List2(4)";
    QTest::newRow("section list over filler") << "List3(0)"
                                              << "Picture1";
    QTest::newRow("digit labels over box") << "Label2(0)"
                                           << "Label9";
    QTest::newRow("keys over reset") << "CommandButton1(11)"
                                     << "Command1(1)";
    QTest::newRow("backlight buttons") << "Option4(2)"
                                       << "Option4(0)";
    QTest::newRow("late-night over readout") << "Check2"
                                             << "Label1(0)";
    QTest::newRow("tape buttons") << "cmdTapeSet"
                                  << "cmdTapeStop";
}

void TestPanel::earlierListedSiblingLiesAbove() {
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    Fixture f;
    QWidget* above = f.control(upper);
    QWidget* below = f.control(lower);
    QCOMPARE(above->parentWidget(), below->parentWidget());
    // later in the parent's child list = drawn later = on top
    const QObjectList& siblings = above->parentWidget()->children();
    // Raising a widget moves it to the end of this list, so the comparison describes the order at
    // start, before any frame has been swapped.
    QVERIFY(siblings.indexOf(above) > siblings.indexOf(below));
}

void TestPanel::keypadKeysAreRounded_data() {
    QTest::addColumn<int>("index");
    for (int index : {0, 1, 5, 9, 10, 11})
        QTest::newRow(qPrintable(QString::number(index))) << index;
}

// The shape is read from the button's mask, outside which nothing is drawn and no click is taken.
void TestPanel::keypadKeysAreRounded() {
    QFETCH(int, index);
    Fixture f;
    const QRegion shape = f.panel.CommandButton1[index]->mask();
    // two pixels off the left, top and right, and the key's bottom below row 24
    QCOMPARE(shape.boundingRect(), QRect(QPoint(2, 2), QPoint(27, 24)));
    // The corner pixels of the bounding rectangle are missing while the pixel right beside the
    // first one is present, which makes the corners round. The rectangle is given by inclusive
    // corners, so it is 26 pixels wide and 23 high, and key 0 has the same shape although it is
    // one pixel taller.
    QVERIFY(!shape.contains(QPoint(2, 2)));
    QVERIFY(!shape.contains(QPoint(27, 24)));
    QVERIFY(shape.contains(QPoint(3, 2)));
    QVERIFY(shape.contains(QPoint(15, 13)));
}

void TestPanel::initialStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    // These wait for a route or a tape. isEnabled gives the effective state, so the tape buttons
    // would report false here merely because their group is disabled; the next test settles
    // whether they are disabled themselves.
    for (const char* name : {"Check1", "Command2(0)", "Command2(1)", "grpM_Tape", "cmdTapeSet",
                             "cmdTapeBack", "cmdTapeNext", "cmdTapeStop"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    for (const char* name : {"Check4", "Combo1", "Command4", "Command8", "Frame6", "Check2",
                             "HScroll1(0)", "HScroll1(1)", "Option4(0)", "Option4(2)", "Frame1(0)",
                             "Frame1(1)", "CommandButton1(0)", "CommandButton1(10)", "Command1(0)",
                             "Command1(1)", "List2(0)", "List3(2)", "picSeirikenPrev"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
}

void TestPanel::initialStates() {
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    Fixture f;
    QCOMPARE(f.control(name)->isEnabled(), enabled);
}

// Qt enables the children together with their parent unless they were disabled on their own
// account. Staying disabled here proves that these four buttons were, so loading a tape has to
// enable them one by one.
void TestPanel::tapeButtonsStayDisabledWhenTheGroupIsEnabled() {
    Fixture f;
    f.panel.grpM_Tape->setEnabled(true);
    for (QPushButton* button :
         {f.panel.cmdTapeNext, f.panel.cmdTapeBack, f.panel.cmdTapeStop, f.panel.cmdTapeSet})
        QVERIFY(!button->isEnabled());
}

void TestPanel::initialValuesAndChoices() {
    Fixture f;
    frmCtl& panel = f.panel;
    // Mode 0 means that the keypad frame is in front and mode 1 the lists, as the double-click
    // test shows.
    QCOMPARE(panel.EntryMode, int16_t(0));
    QVERIFY(panel.Option4[0]->isChecked());
    QVERIFY(!panel.Option4[1]->isChecked());
    QVERIFY(!panel.Option4[2]->isChecked());
    for (QAbstractButton* button : panel.Option4) {
        // The backlight choices look like push buttons but behave like radio buttons: they are
        // checkable, and checking one releases the others.
        QVERIFY(qobject_cast<QPushButton*>(button));
        QVERIFY(button->isCheckable());
    }
    // the backlight buttons exclude each other
    panel.Option4[2]->click();
    QVERIFY(panel.Option4[2]->isChecked());
    QVERIFY(!panel.Option4[0]->isChecked());

    QVERIFY(panel.Check1->isCheckable() && !panel.Check1->isChecked());
    QVERIFY(panel.Check4->isCheckable() && !panel.Check4->isChecked());
    QCOMPARE(panel.Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    QVERIFY(!panel.Check2->isChecked());
    // Both bars start at their smallest value. For the speed that is 1, not 0, which is also why
    // its readout starts as "1".
    QCOMPARE(panel.HScroll1[0]->scrollValue(), 1);
    QCOMPARE(panel.HScroll1[1]->scrollValue(), 0);
    // An alignment value also carries vertical flags, so the horizontal part is masked out before
    // comparing.
    QCOMPARE(panel.Label1[0]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(panel.Combo1->count(), 0);

    for (QListWidget* list : panel.List2) {
        QCOMPARE(list->count(), 10);
        QCOMPARE(list->item(0)->text(), QStringLiteral("0"));
        QCOMPARE(list->item(9)->text(), QStringLiteral("9"));
        // No digit may be preselected, so an untouched list can be told from one in which 0 was
        // chosen.
        QVERIFY(list->selectedItems().isEmpty());
    }
    for (QListWidget* list : panel.List3)
        QCOMPARE(list->count(), 10);

    QCOMPARE(panel.picSeirikenPrev->image().pixelColor(5, 5), QColor(Qt::white));
    QCOMPARE(panel.MnuHide->actions().size(), 1);
    QCOMPARE(panel.MnuHide->actions().constFirst(), panel.MnuHideCopy);
    QCOMPARE(panel.MnuHideCopy->text(), QStringLiteral("コピー(&C)"));
    QVERIFY(!panel.MnuHide->isVisible());
}

void TestPanel::closeAnsweredNoChangesNothingAndAsksAgain() {
    Fixture f;
    f.strip.SetChimei(QStringLiteral("市役所前"));
    // Folds the panel out first, so that the width of 594 checked below shows that a refused close
    // does not fold it in again.
    f.panel.Check4->setChecked(true);
    // One answer for each of the two attempts. The second attempt makes sure that the question is
    // asked anew and the first No is not remembered.
    f.messages.queueAnswer(MsgAnswer::No);
    f.messages.queueAnswer(MsgAnswer::No);

    // QWidget::close returns false when the close event was ignored, which is how a No keeps the
    // window open.
    QVERIFY(!f.panel.close());
    QVERIFY(f.panel.isVisible());
    QCOMPARE(f.strip.chimei(), QStringLiteral("市役所前"));
    QCOMPARE(f.endProgramCalls, 0);
    QCOMPARE(f.panel.width(), 594);

    QVERIFY(!f.panel.close());
    QCOMPARE(f.messages.shown().size(), 2);
    for (const Message& message : f.messages.shown()) {
        QCOMPARE(message.title, ExitTitle);
        QCOMPARE(message.text, ExitText);
        QCOMPARE(message.icon, MsgIcon::Question);
        QCOMPARE(message.buttons, MsgButtons::YesNo);
    }
    QVERIFY(f.panel.isVisible());
    QCOMPARE(f.endProgramCalls, 0);
}

void TestPanel::closeAnsweredYesClearsStripAndEnds() {
    Fixture f;
    f.strip.SetChimei(QStringLiteral("市役所前"));
    f.messages.queueAnswer(MsgAnswer::Yes);
    f.panel.close();
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown()[0].title, ExitTitle);
    QCOMPARE(f.messages.shown()[0].text, ExitText);
    QCOMPARE(f.strip.chimei(), QString());
    QVERIFY(f.app.soundEngine().isShutDown()); // the four slots closed
    // Exactly one call: the close must not lead to a second request to end the program.
    QCOMPARE(f.endProgramCalls, 1);
}

void TestPanel::doubleClickOnEmptyFrameSwapsEntryFrames() {
    Fixture f;
    frmCtl& panel = f.panel;
    const QPoint emptyPart(8, 130); // left of the keys, below the reset button of the lists
    // The frames have the same rectangle and this point is free of controls in both, so it serves
    // for clicking either frame and for asking which one is on top.
    const QPoint inFrames = panel.Frame1[1]->mapTo(&panel, emptyPart);
    // childAt returns the deepest visible widget at a point, which may be the frame itself or
    // something inside it. Either result means that the keypad frame is in front at the start.
    QVERIFY(panel.Frame1[1]->isAncestorOf(panel.childAt(inFrames)) ||
            panel.childAt(inFrames) == panel.Frame1[1]);

    QTest::mouseDClick(panel.Frame1[1], Qt::LeftButton, {}, emptyPart);
    // The mode and the stacking are two separate pieces of state. Each swap must change both, or
    // the keys would act on the frame that is hidden.
    QCOMPARE(panel.EntryMode, int16_t(1));
    QCOMPARE(panel.childAt(inFrames), panel.Frame1[0]);

    QTest::mouseDClick(panel.Frame1[0], Qt::LeftButton, {}, emptyPart);
    QCOMPARE(panel.EntryMode, int16_t(0));
    QCOMPARE(panel.childAt(inFrames), panel.Frame1[1]);

    // an index that names no frame changes nothing
    panel.Frame1_DblClick(2);
    panel.Frame1_DblClick(-1);
    QCOMPARE(panel.EntryMode, int16_t(0));
    QCOMPARE(panel.childAt(inFrames), panel.Frame1[1]);
}

void TestPanel::doubleClickOnFrameControlsDoesNotSwap() {
    Fixture f;
    frmCtl& panel = f.panel;
    QTest::mouseDClick(panel.CommandButton1[5], Qt::LeftButton, {}, QPoint(15, 13));
    // A label leaves mouse events to its parent by default, so the frame could receive this
    // double-click. It must still count as a click on a control and not on the empty part.
    QTest::mouseDClick(panel.Label9, Qt::LeftButton, {}, QPoint(3, 3));
    // The point is the empty part that swaps the frames with the left button, so here the button
    // alone makes the difference.
    QTest::mouseDClick(panel.Frame1[1], Qt::RightButton, {}, QPoint(8, 130));
    QCOMPARE(panel.EntryMode, int16_t(0));
    const QObjectList& siblings = panel.children();
    QVERIFY(siblings.indexOf(panel.Frame1[1]) > siblings.indexOf(panel.Frame1[0]));
}

// Each row moves one bar and leaves the other at its start value, 1 for the speed and 0 for the
// interval. The last two columns are what the strip must hold afterwards.
void TestPanel::scrollBarChangeUpdatesItsReadoutAndSendsBoth_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("speedReadout");
    QTest::addColumn<QString>("intervalReadout");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("wait");
    QTest::newRow("speed") << 0 << 150 << "150"
                           << "0" << 150 << 0;
    QTest::newRow("speed at left end") << 0 << 2000 << "2000"
                                       << "0" << 2000 << 0;
    QTest::newRow("interval") << 1 << 2500 << "1"
                              << "2500" << 1 << 2500;
    QTest::newRow("interval at left end") << 1 << 3000 << "1"
                                          << "3000" << 1 << 3000;
}

void TestPanel::scrollBarChangeUpdatesItsReadoutAndSendsBoth() {
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QString, speedReadout);
    QFETCH(QString, intervalReadout);
    QFETCH(int, speed);
    QFETCH(int, wait);
    Fixture f;
    // start from strip values that neither bar holds, so that both must be sent
    f.strip.setSpeed(7);
    f.strip.setScrollStartWait(777);
    // In the row that moves the interval to 2500, the strip's speed also has to go from 7 to 1,
    // the value of the bar that was not touched. Sending just the changed value would leave the 7.
    f.panel.HScroll1[index]->setScrollValue(value);
    QCOMPARE(f.panel.Label1[0]->text(), speedReadout);
    QCOMPARE(f.panel.Label1[1]->text(), intervalReadout);
    QCOMPARE(f.strip.Speed(), int16_t(speed));
    QCOMPARE(f.strip.ScrollStartWait(), wait);
}

void TestPanel::scrollBarsRunFromTheLargerLeftEnd() {
    Fixture f;
    ReversibleScrollBar* speed = f.panel.HScroll1[0];
    ReversibleScrollBar* interval = f.panel.HScroll1[1];
    // The points lie a few pixels inside each end and at half the bar's height of 12, so they hit
    // the arrows and not the track between them.
    const QPoint leftArrow(2, 6);
    const QPoint rightArrow(speed->width() - 3, 6);

    // at the right end: the right arrow cannot go further, the left arrow goes up
    QTest::mouseClick(speed, Qt::LeftButton, {}, rightArrow);
    QCOMPARE(speed->scrollValue(), 1);
    // The left arrow raises the value, the reverse of an ordinary horizontal bar. The readout has
    // to follow the arrows as it follows a value set by code.
    QTest::mouseClick(speed, Qt::LeftButton, {}, leftArrow);
    QCOMPARE(speed->scrollValue(), 2);
    QCOMPARE(f.panel.Label1[0]->text(), QStringLiteral("2"));
    QTest::mouseClick(speed, Qt::LeftButton, {}, rightArrow);
    QCOMPARE(speed->scrollValue(), 1);

    QTest::mouseClick(interval, Qt::LeftButton, {}, leftArrow);
    // The size of the step is left open for this bar; what matters is that the readout and the
    // strip agree with whatever value results.
    QVERIFY(interval->scrollValue() > 0);
    QCOMPARE(f.panel.Label1[1]->text(), QString::number(interval->scrollValue()));
    QCOMPARE(f.strip.ScrollStartWait(), interval->scrollValue());

    // the thumb stands at the right end: a click on the track left of it pages up
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(20, 6));
    // The speed was back at 1, so a single step would give 2. Anything above that shows that the
    // track click moved by a page.
    QVERIFY(speed->scrollValue() > 2);
    QCOMPARE(f.strip.Speed(), int16_t(speed->scrollValue()));
}

namespace {

// The style computes the rectangle purely from the option, so range, slider position, steps and
// direction all have to be copied from the bar. The bar's own method for filling the option is
// protected and cannot be called from here.
QRect scrollBarPart(const QScrollBar& bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    // Tells the style that the larger values lie on the left. Without it the thumb's rectangle
    // would come out mirrored.
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

} // namespace

// The place is the distance from the larger end divided by the range. An interval of 750 gives
// (3000 - 750) / 3000 = 0.75; a speed of 1000 gives 1000 / 1999, close enough to a half for the
// one-pixel tolerance.
void TestPanel::scrollBarThumbFollowsItsValue_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("place"); // of the thumb along the groove: 0 left, 1 right
    QTest::newRow("speed 2000 at the left end") << 0 << 2000 << 0.0;
    QTest::newRow("speed 1000 in the middle") << 0 << 1000 << 0.5;
    QTest::newRow("speed 1 at the right end") << 0 << 1 << 1.0;
    QTest::newRow("interval 3000 at the left end") << 1 << 3000 << 0.0;
    QTest::newRow("interval 750 three quarters") << 1 << 750 << 0.75;
    QTest::newRow("interval 0 at the right end") << 1 << 0 << 1.0;
}

void TestPanel::scrollBarThumbFollowsItsValue() {
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(double, place);
    Fixture f;
    ReversibleScrollBar* bar = f.panel.HScroll1[index];
    bar->setScrollValue(value);
    const QRect groove = scrollBarPart(*bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = scrollBarPart(*bar, QStyle::SC_ScrollBarSlider);
    // The thumb's left edge can travel the groove's width less the thumb's own. With a groove of
    // 70 pixels and a thumb of 10, the middle place is 30 pixels from the groove's start, not 35.
    const double expectedLeft = groove.left() + place * (groove.width() - thumb.width());
    // The style rounds to whole pixels, hence the tolerance of one.
    QVERIFY2(std::abs(thumb.left() - expectedLeft) <= 1.0,
             qPrintable(QStringLiteral("thumb at %1, expected %2").arg(thumb.left()).arg(expectedLeft)));
    // and what is drawn: the thumb's middle differs from the empty groove beside it
    const QImage drawn = bar->grab().toImage();
    const QPoint thumbMiddle = thumb.center();
    // Picks the end of the groove away from the thumb: the right end when the thumb stands in the
    // left half, otherwise the left end. A fixed point would lie under the thumb in some rows.
    const QPoint emptyGroove(place < 0.5 ? groove.right() - 2 : groove.left() + 2, thumbMiddle.y());
    // The rectangles above are computed from the bar's values, so they could be right while the
    // painting is not. Comparing two pixels of the grabbed picture covers what is actually drawn.
    QVERIFY(drawn.pixel(thumbMiddle) != drawn.pixel(emptyGroove));
}

void TestPanel::scrollBarThumbFollowsTheArrows_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("speed") << 0;
    QTest::newRow("interval") << 1;
}

void TestPanel::scrollBarThumbFollowsTheArrows() {
    QFETCH(int, index);
    Fixture f;
    ReversibleScrollBar* bar = f.panel.HScroll1[index];
    // The style calls this part the one that subtracts a line, but the names here go by its place
    // on the bar. On these reversed bars a click on it raises the value.
    const QRect leftArrow = scrollBarPart(*bar, QStyle::SC_ScrollBarSubLine);
    const QRect rightArrow = scrollBarPart(*bar, QStyle::SC_ScrollBarAddLine);
    const int startValue = bar->scrollValue();
    const QRect startThumb = scrollBarPart(*bar, QStyle::SC_ScrollBarSlider);

    // One click is one small step of a range of thousands, less than a pixel on this bar: the
    // thumb moves once the value has gone far enough for a pixel.
    const int clicks = 2 * (bar->maximum() - bar->minimum()) / bar->width() + 100;
    for (int i = 0; i < clicks && scrollBarPart(*bar, QStyle::SC_ScrollBarSlider) == startThumb;
         ++i)
        QTest::mouseClick(bar, Qt::LeftButton, {}, leftArrow.center());
    QVERIFY(bar->scrollValue() > startValue);
    QVERIFY(scrollBarPart(*bar, QStyle::SC_ScrollBarSlider).left() < startThumb.left());

    // The start value is the smallest one, at the right end, so the steps back cannot run past it
    // and the loop ends exactly there.
    while (bar->scrollValue() != startValue)
        QTest::mouseClick(bar, Qt::LeftButton, {}, rightArrow.center());
    QCOMPARE(scrollBarPart(*bar, QStyle::SC_ScrollBarSlider), startThumb);
}

// A click and setChecked both emit toggled, but setChecked does not emit clicked. The second row
// fails if the panel listens to clicks only.
void TestPanel::foldOut_data() {
    QTest::addColumn<bool>("byClick");
    QTest::newRow("click") << true;
    QTest::newRow("code") << false;
}

void TestPanel::foldOut() {
    QFETCH(bool, byClick);
    Fixture f;
    QPushButton* check4 = f.panel.Check4;
    const auto set = [&](bool ticked) {
        if (byClick)
            QTest::mouseClick(check4, Qt::LeftButton);
        else
            check4->setChecked(ticked);
    };

    set(true);
    QVERIFY(check4->isChecked());
    QCOMPARE(f.panel.size(), QSize(594, 173));
    // The size must be fixed again at the new width, not merely changed, or the unfolded panel
    // could be resized.
    QCOMPARE(f.panel.minimumSize(), f.panel.maximumSize());
    QCOMPARE(check4->text(), QStringLiteral("<<"));
    QCOMPARE(check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    QVERIFY(f.panel.rect().contains(f.panel.picSeirikenPrev->geometry()));

    set(false);
    QVERIFY(!check4->isChecked());
    QCOMPARE(f.panel.size(), QSize(353, 173));
    QCOMPARE(check4->text(), QStringLiteral(">>"));
    QCOMPARE(check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
    // The preview is not moved or hidden by folding in. It stays at x = 361, which lies outside a
    // panel 353 pixels wide.
    QVERIFY(!f.panel.rect().intersects(f.panel.picSeirikenPrev->geometry()));
}

// Unfolding adds 594 - 353 = 241 pixels on the right. The panel moves left by what the gap lacks:
// with a gap of 100 that is 141, and from 241 upwards it does not move at all.
void TestPanel::foldOutStaysOnTheScreen_data() {
    QTest::addColumn<int>("gapRight"); // pixels between the frame's right edge and the screen's
    QTest::addColumn<int>("expectedShift");
    QTest::newRow("at the bottom-right corner") << 0 << -241;
    QTest::newRow("partly fits") << 100 << -141;
    QTest::newRow("just fits") << 241 << 0;
    QTest::newRow("plenty of room") << 400 << 0;
}

void TestPanel::foldOutStaysOnTheScreen() {
    QFETCH(int, gapRight);
    QFETCH(int, expectedShift);
    Fixture f;
    const QRect area = f.panel.screen()->availableGeometry();
    const QSize frame = f.panel.frameGeometry().size();
    // QRect's right and bottom name the last pixel inside, so one is added to get the edge itself.
    // The frame's size is used because move places the window with its frame. On an area from 0 to
    // 1920 and a frame 353 wide, a gap of 100 gives x = 1467.
    f.panel.move(area.right() + 1 - gapRight - frame.width(), area.bottom() + 1 - frame.height());
    const QPoint before = f.panel.pos();

    QTest::mouseClick(f.panel.Check4, Qt::LeftButton);
    QCOMPARE(f.panel.width(), 594);
    // The shift is horizontal only, although the panel also touches the bottom edge: folding out
    // does not change the height.
    QCOMPARE(f.panel.pos(), before + QPoint(expectedShift, 0));
    QVERIFY(area.contains(f.panel.frameGeometry()));

    // folding in keeps the left edge where it now is
    QTest::mouseClick(f.panel.Check4, Qt::LeftButton);
    QCOMPARE(f.panel.width(), 353);
    // The panel does not go back to where it stood before, so repeated folding does not make it
    // wander.
    QCOMPARE(f.panel.pos(), before + QPoint(expectedShift, 0));
}

void TestPanel::rightButtonPopsUpCopyMenu() {
    Fixture f;
    PicturePreview* preview = f.panel.picSeirikenPrev;
    // The left button is tried first, so that the menu seen afterwards is known to come from the
    // right button and not from just any press.
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!f.panel.MnuHide->isVisible());
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(10, 10));

    QTest::mousePress(preview, Qt::RightButton, {}, QPoint(10, 10));
    // Visible already at the press, before any release. The handler also has to return while the
    // menu is open; one that waited for a choice would block the test here.
    QVERIFY(f.panel.MnuHide->isVisible());
    QCOMPARE(f.panel.MnuHide->pos(), preview->mapToGlobal(QPoint(10, 10)));
    // Closed by hand, as nothing was chosen and an open popup would hold on to the mouse input.
    f.panel.MnuHide->hide();
}

void TestPanel::copyPutsThePreviewOnTheClipboard() {
    Fixture f;
    QClipboard* clipboard = QApplication::clipboard();
    PicturePreview* preview = f.panel.picSeirikenPrev;

    // Puts text on the clipboard first, so that its absence afterwards proves that the copy
    // replaced the old content and did not just add a picture.
    clipboard->setText(QStringLiteral("前の内容"));
    f.panel.MnuHideCopy->trigger();
    QVERIFY(!clipboard->mimeData()->hasText());
    const QImage blank = clipboard->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(blank, solidImage(preview->size(), Qt::white));

    {
        // The inner block ends the painter before the picture is copied. A painter still active on
        // an image can hold it open and keep back what was drawn.
        QPainter painter(&preview->image());
        painter.fillRect(QRect(0, 0, 40, 20), QColor(200, 0, 0));
    }
    f.panel.MnuHideCopy->trigger();
    const QImage drawn = clipboard->image();
    QCOMPARE(drawn.size(), preview->size());
    // The first point lies inside the painted 40 by 20 rectangle and the second outside it, so the
    // copy must show the new drawing in its place and not one uniform colour.
    QCOMPARE(drawn.pixelColor(5, 5), QColor(200, 0, 0));
    QCOMPARE(drawn.pixelColor(100, 50), QColor(Qt::white));
}

void TestPanel::settingsButtonLocksBothWindowsAndResetsStrip() {
    Fixture f;
    frmOption& options = f.app.options();
    f.strip.SetChimei(QStringLiteral("市役所前"));
    bool ran = false;
    // The flags start with the opposite of what is expected, so a callback that never ran cannot
    // pass for a success.
    bool boardEnabled = true;
    bool panelEnabled = true;
    bool dialogShown = false;
    // The zero timer cannot fire before events are processed, which first happens inside the loop
    // of the dialog opened by the click below. The callback therefore sees the locked windows, and
    // its accept is what ends the dialog and lets the click return.
    QTimer::singleShot(0, &options, [&] {
        ran = true;
        boardEnabled = f.board.isEnabled();
        panelEnabled = f.panel.isEnabled();
        dialogShown = options.isVisible();
        options.accept();
    });

    QTest::mouseClick(f.panel.Command4, Qt::LeftButton);

    QVERIFY(ran);
    QVERIFY(dialogShown);
    QVERIFY(!boardEnabled);
    QVERIFY(!panelEnabled);
    // Both windows must be usable again once the dialog has closed; the values captured earlier
    // showed them locked during it.
    QVERIFY(f.board.isEnabled());
    QVERIFY(f.panel.isEnabled());
    QVERIFY(!options.isVisible());
    QVERIFY(!f.panel.Check1->isEnabled()); // still waiting for a route
    // no route set yet: the strip ends up empty
    QCOMPARE(f.strip.chimei(), QString());
}

// The options belong to the application; they stand above the panel, and once closed the
// driver's keys work on the panel again, wherever the window manager put the focus.
void TestPanel::closedOptionsGiveTheKeyboardBackToThePanel() {
    Fixture f;
    f.board.show();
    QVERIFY(showActive(f.panel));
    frmOption& options = f.app.options();
    QWindow* transientParent = nullptr;
    // Runs while the options are open. The transient parent is read at this point because it
    // describes the window as shown; it is what makes the window system keep the options above the
    // panel.
    QTimer::singleShot(0, &options, [&] {
        transientParent = options.windowHandle()->transientParent();
        // Has to be arranged before accept, because the board is meant to interfere at the moment
        // the options close.
        focusElsewhereOnClose(options, f.board);
        options.accept();
    });
    // Called directly instead of by a mouse click; it returns once the callback has accepted the
    // options.
    f.panel.Command4_Click();
    QCOMPARE(transientParent, f.panel.windowHandle());
    QVERIFY(becomesActive(f.panel));
}

void TestPanel::versionButtonLocksOnlyTheBoard() {
    Fixture f;
    // Again the opposites of the expected values: the board should be found disabled and the panel
    // enabled, unlike with the settings, which lock both.
    bool boardEnabled = true;
    bool panelEnabled = false;
    f.companion.duringVersionBox = [&] {
        boardEnabled = f.board.isEnabled();
        panelEnabled = f.panel.isEnabled();
    };

    QTest::mouseClick(f.panel.Command8, Qt::LeftButton);

    // The numbers come from BuildInfo, so a new version needs no change here. Lines end in a
    // carriage return and line feed, and the text has to match to the last break.
    const QString expected = QStringLiteral("型番：test_panel\r\nバージョン：%1.%2.%3\r\n\r\n")
                                 .arg(BuildInfo::Major)
                                 .arg(BuildInfo::Minor)
                                 .arg(BuildInfo::Revision) +
                             QStringLiteral("路線バス運賃表示器シミュレーション\r\n"
                                            "運転席の集中操作盤から表示器を操作できます\r\n"
                                            "音声合成：Open JTalk（名古屋工業大学、修正BSDライセンス）\r\n"
                                            "音声：HTS Voice「NIT ATR503 M001」（名古屋工業大学、CC BY 3.0）\r\n");
    QCOMPARE(f.companion.scripted.versionTexts, QStringList{expected});
    // A list with a single entry also proves that the box was opened once, with the panel as its
    // owner.
    QCOMPARE(f.companion.owners, QList<QWidget*>{&f.panel});
    QCOMPARE(f.companion.kinds, QList<int32_t>{1});
    QVERIFY(!boardEnabled);
    QVERIFY(panelEnabled);
    QVERIFY(f.board.isEnabled());
}

// The second row uses numbers of two and three digits, so padding, grouping or cutting to one
// digit would show.
void TestPanel::versionNumbersArePlainDecimals_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("4.0.12") << 4 << 0 << 12 << QStringLiteral("バージョン：4.0.12");
    QTest::newRow("10.20.300") << 10 << 20 << 300 << QStringLiteral("バージョン：10.20.300");
}

void TestPanel::versionNumbersArePlainDecimals() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, secondLine);
    // The text is built by a static function from its arguments alone, so no fixture is needed and
    // any model number or version can be tried.
    const QStringList lines = frmCtl::versionText(QStringLiteral("KNR-40A"), major, minor, revision)
                                  .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8); // six lines and the break that ends the last one
    QCOMPARE(lines[0], QStringLiteral("型番：KNR-40A"));
    QCOMPARE(lines[1], secondLine);
    // The empty line between the version and the description. Entries 3 to 6 are the fixed text,
    // which the version box test compares in full.
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[7], QString());
}

QTEST_MAIN(TestPanel)
#include "test_panel.moc"
