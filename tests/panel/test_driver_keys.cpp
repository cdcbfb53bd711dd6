// The driver's keyboard on the control panel and on the board: each key triggers its button's
// action as a click does, and nothing while the action is disabled or its button out of reach;
// Space and Enter never press a focused button; a text field keeps its keys; the tooltips name
// the keys.
#include "DriverActions.h"
#include "DriverKeys.h"
#include "RouteFixture.h"

#include "BoardView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

namespace {

// The action `button` shows.
DriverAction& actionOf(RouteFixture& f, const QAbstractButton& button) {
    // The lookup goes by object name, such as "Command2(1)". A button without an action ends the
    // whole test program, since a reference cannot express "none".
    DriverAction* action = f.app.driverActions().forButton(button.objectName());
    if (!action)
        qFatal("no action for %s", qPrintable(button.objectName()));
    return *action;
}

// Enables the action of `button` and every control the button lies in, as a route set and a
// loaded tape would.
DriverAction& enableWithItsFrames(RouteFixture& f, QAbstractButton& button) {
    // The action, the tape group and the enclosing frames are enabled separately because in Qt a
    // widget counts as disabled while any of its ancestors is. The tape group is switched on for
    // other buttons as well, which spares the callers a distinction.
    DriverAction& action = actionOf(f, button);
    action.setEnabled(true);
    f.app.driverActions().tapeGroup().setEnabled(true);
    // Starts at the button itself and climbs until it meets the window, which is left as it is.
    for (QWidget* widget = &button; widget && !widget->isWindow(); widget = widget->parentWidget())
        widget->setEnabled(true);
    return action;
}

// Searches all levels below the panel and returns null for an unknown name.
QAbstractButton* buttonNamed(const frmCtl& panel, const QString& name) {
    return panel.findChild<QAbstractButton*>(name);
}

// The last constructor argument marks the event as a repeat, which QTest's own key functions offer
// no way to do. The event is delivered before the function returns, so it can live on the stack.
void sendAutoRepeatedPress(QWidget& target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&target, &press);
}

// A key stroke to `window` (the panel or the board) triggers the action of `button` once, and
// nothing once the action is disabled.
void checkKeyPressesItsButtonUnlessDisabled(QWidget& (*window)(RouteFixture&)) {
    // QFETCH reads the row of the test that is running, so it works in this shared helper too. A
    // failing check leaves just the helper, which is enough because the tests do nothing after
    // calling it.
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, entryFrameInFront);
    QFETCH(QString, button);
    RouteFixture f;
    // Sending the other frame to the back brings this one to the front.
    f.panel.Frame1_DblClick(1 - entryFrameInFront);
    QAbstractButton* target = buttonNamed(f.panel, button);
    QVERIFY(target);
    DriverAction& action = enableWithItsFrames(f, *target);
    const bool checkedBefore = target->isChecked();
    // Two spies tell the routes apart: a key has to reach the action directly, while a simulated
    // click on the button would also emit clicked.
    QSignalSpy triggers(&action, &DriverAction::triggered);
    QSignalSpy clicks(target, &QAbstractButton::clicked);

    QTest::keyClick(&window(f), Qt::Key(key), modifiers);
    QCOMPARE(triggers.count(), 1);
    QCOMPARE(clicks.count(), 0); // the action itself, not a click on its button
    // A checkable button must have flipped and a plain one must stay unchecked. For an unchecked
    // Check1 this reads true != false, so checked is expected; for a digit key it reads false !=
    // false, so unchecked.
    QCOMPARE(target->isChecked(), target->isCheckable() != checkedBefore);

    // Disabled, the action is disabled on its button too, and its key does nothing.
    action.setEnabled(false);
    QVERIFY(!target->isEnabled());
    QTest::keyClick(&window(f), Qt::Key(key), modifiers);
    QCOMPARE(triggers.count(), 1);
    // The state is still the one after the first stroke. A second trigger would have flipped a
    // checkable button back.
    QCOMPARE(target->isChecked(), target->isCheckable() != checkedBefore);
}

// Handed over as a function, not as a widget, because the fixture that owns the window is created
// inside the helper, after the test has named the window it wants.
QWidget& panelOf(RouteFixture& f) {
    return f.panel;
}

QWidget& boardOf(RouteFixture& f) {
    return f.board;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data". The fixture is
// built anew in each run, so keyed digits, checked boxes and the current stop do not carry over.
class TestDriverKeys : public QObject {
    Q_OBJECT
private slots:
    void keyPressesItsButtonUnlessDisabled_data();
    void keyPressesItsButtonUnlessDisabled();
    void theBoardTakesTheSameKeys_data();
    void theBoardTakesTheSameKeys();
    void keysDriveARoute();
    void keysDriveARouteOnTheFullScreenBoard();
    void displayClearLocksTheDriverKeys();
    void keypadKeysPassToTheListsWhileTheListFrameIsInFront();
    void heldKeyPressesOnce();
    void combinationsWithControlKeysAreNotDriverKeys_data();
    void combinationsWithControlKeysAreNotDriverKeys();
    void spaceAndEnterDoNotPressTheFocusedButton_data();
    void spaceAndEnterDoNotPressTheFocusedButton();
    void aTextFieldKeepsItsKeys();
    void tooltipsNameTheKeys_data();
    void tooltipsNameTheKeys();
    void tooltipKeepsItsTextAboveTheKey();
};

void TestDriverKeys::keyPressesItsButtonUnlessDisabled_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("entryFrameInFront");
    QTest::addColumn<QString>("button");

    // These values are also the indexes of the two entry frames. The helper double-clicks frame 1
    // - value, so Keypad sends frame 0 to the back and Lists sends frame 1.
    constexpr int Keypad = 1;
    constexpr int Lists = 0;
    for (int digit = 0; digit <= 9; ++digit) {
        const QString button = QStringLiteral("CommandButton1(%1)").arg(digit);
        QTest::addRow("%d", digit)
            << int(Qt::Key_0 + digit) << Qt::KeyboardModifiers{} << Keypad << button;
        // A digit on the numeric keypad has the same key code as on the main row and differs by
        // the keypad modifier, so both must lead to the same button.
        QTest::addRow("keypad %d", digit)
            << int(Qt::Key_0 + digit) << Qt::KeyboardModifiers(Qt::KeypadModifier) << Keypad
            << button;
    }
    const Qt::KeyboardModifiers none;
    // clang-format off
    QTest::newRow("K") << int(Qt::Key_K) << none << Keypad << "CommandButton1(10)";
    // Shift does not turn a letter into another key, unlike Ctrl and Alt, which are tested further
    // down.
    QTest::newRow("shift K") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ShiftModifier) << Keypad << "CommandButton1(10)";
    QTest::newRow("S") << int(Qt::Key_S) << none << Keypad << "CommandButton1(11)";
    QTest::newRow("Return, keypad") << int(Qt::Key_Return) << none << Keypad << "Command1(1)";
    QTest::newRow("keypad Enter, keypad") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << Keypad << "Command1(1)";
    // Return and Enter belong to the reset button of whichever frame is in front: index 1 with the
    // keypad, index 0 with the lists. The button of the covered frame must not react.
    QTest::newRow("Return, lists") << int(Qt::Key_Return) << none << Lists << "Command1(0)";
    QTest::newRow("keypad Enter, lists") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << Lists << "Command1(0)";
    QTest::newRow("Right") << int(Qt::Key_Right) << none << Keypad << "Command2(1)";
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << Keypad << "Command2(1)";
    QTest::newRow("Left") << int(Qt::Key_Left) << none << Keypad << "Command2(0)";
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << Keypad << "Command2(0)";
    QTest::newRow("N") << int(Qt::Key_N) << none << Keypad << "cmdTapeNext";
    QTest::newRow("B") << int(Qt::Key_B) << none << Keypad << "cmdTapeBack";
    QTest::newRow(".") << int(Qt::Key_Period) << none << Keypad << "cmdTapeStop";
    // Check2 and Check1 are checkable, so these two rows exercise the flipping part of the
    // helper's comparison.
    QTest::newRow("L") << int(Qt::Key_L) << none << Keypad << "Check2";
    QTest::newRow("C") << int(Qt::Key_C) << none << Keypad << "Check1";
    // clang-format on
}

void TestDriverKeys::keyPressesItsButtonUnlessDisabled() {
    checkKeyPressesItsButtonUnlessDisabled(panelOf);
}

void TestDriverKeys::theBoardTakesTheSameKeys_data() {
    // Reuses the panel's rows, so a key added there is demanded of the board as well.
    keyPressesItsButtonUnlessDisabled_data();
}

void TestDriverKeys::theBoardTakesTheSameKeys() {
    checkKeyPressesItsButtonUnlessDisabled(boardOf);
}

void TestDriverKeys::keysDriveARouteOnTheFullScreenBoard() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("12"), makeRoute(4));
    BoardView& view = f.app.boardView();
    f.board.show();
    view.chooseFullScreen(QGuiApplication::primaryScreen());
    // The board has no keypad of its own. The strokes key in route 12 and section 2 on the panel's
    // controls, and Enter applies them, so the strip shows stop 2.
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_1, Qt::Key_2, Qt::Key_S, Qt::Key_2, Qt::Key_Enter})
        QTest::keyClick(&f.board, key);
    QCOMPARE(f.stripName(), stopName(2));
    QTest::keyClick(&f.board, Qt::Key_Right);
    QCOMPARE(f.stripName(), stopName(3));
    QTest::keyClick(&f.board, Qt::Key_C);
    QVERIFY(f.panel.Check1->isChecked());

    // The board's own keys stay its own.
    QTest::keyClick(&f.board, Qt::Key_Escape);
    QVERIFY(!view.isFullScreen());
    // Ctrl+= goes one scale up only where the larger board fits the screen's work area.
    QTest::keyClick(&f.board, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(view.windowedScale(), view.scaleFits(1.5) ? 1.5 : 1.0);
    // Sets the larger scale outright, because the shortcut before may have changed nothing on a
    // small screen. Without this the minus key would have no step to go down.
    view.chooseScale(1.5);
    QTest::keyClick(&f.board, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(view.windowedScale(), 1.0);
    QTest::keyClick(&f.board, Qt::Key_F11);
    QVERIFY(view.isFullScreen());
    // Still checked after the board's own keys, so none of them reached the display-clear action
    // as well.
    QVERIFY(f.panel.Check1->isChecked());
}

void TestDriverKeys::keysDriveARoute() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("12"), makeRoute(4));
    // K starts the route digits and S the section digits. Until Return nothing is applied; the
    // strokes just fill the two readouts.
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_1, Qt::Key_2, Qt::Key_S, Qt::Key_2})
        QTest::keyClick(&f.panel, key);
    QCOMPARE(f.panel.Label2[0]->text(), QStringLiteral("12"));
    QCOMPARE(f.panel.Label2[2]->text(), QStringLiteral("2"));
    const SoundRequest reset{f.options.ResetSound(), QStringLiteral("S1"), 0, 0};
    // Five strokes give five equal sound requests, one per key, including K and S.
    QCOMPARE(f.sounds, QList<SoundRequest>(5, reset));

    QTest::keyClick(&f.panel, Qt::Key_Return);
    // The index counts from 0 and the stops from 1, so section 2 is index 1.
    QCOMPARE(f.data.NowIdx, int16_t(1));
    QCOMPARE(f.stripName(), stopName(2));
    QCOMPARE(f.cell(40), QVariant(fareOf(2, 40)));

    QTest::keyClick(&f.panel, Qt::Key_Right);
    QCOMPARE(f.stripName(), stopName(3));
    QTest::keyClick(&f.panel, Qt::Key_PageDown);
    QCOMPARE(f.stripName(), stopName(4));
    QTest::keyClick(&f.panel, Qt::Key_Left);
    QCOMPARE(f.stripName(), stopName(3));
    QTest::keyClick(&f.panel, Qt::Key_PageUp);
    QCOMPARE(f.data.NowIdx, int16_t(1));
    QCOMPARE(f.stripName(), stopName(2));

    QTest::keyClick(&f.panel, Qt::Key_L);
    QVERIFY(f.panel.Check2->isChecked());
    // The late-night box doubles the fare on display at once, without a new reset or a change of
    // stop.
    QCOMPARE(f.cell(40), QVariant(2 * fareOf(2, 40)));
}

void TestDriverKeys::displayClearLocksTheDriverKeys() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(4));
    // With an empty section the route starts at its first stop, which the index 0 and the stop
    // name below confirm.
    f.setRoute(QStringLiteral("1"), QString());
    QTest::keyClick(&f.panel, Qt::Key_C);
    QVERIFY(f.panel.Check1->isChecked());
    QCOMPARE(f.stripName(), QString());
    // Kept for comparison, because K followed by 5 would alter this readout if the keypad were not
    // locked.
    const QString routeKeyedIn = f.panel.Label2[0]->text();

    // The data buttons, the keypad and the late-night box are locked: their keys do nothing.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_K, Qt::Key_5, Qt::Key_L, Qt::Key_Return})
        QTest::keyClick(&f.panel, key);
    QCOMPARE(f.data.NowIdx, int16_t(0));
    QCOMPARE(f.stripName(), QString());
    QCOMPARE(f.panel.Label2[0]->text(), routeKeyedIn);
    QVERIFY(!f.panel.Check2->isChecked());

    // C has to stay live while the others are locked, since it is the way out. The next Right then
    // leads from stop 1 to stop 2, so the Right pressed during the lock was dropped and not saved
    // up.
    QTest::keyClick(&f.panel, Qt::Key_C);
    QVERIFY(!f.panel.Check1->isChecked());
    QCOMPARE(f.stripName(), stopName(1));
    QTest::keyClick(&f.panel, Qt::Key_Right);
    QCOMPARE(f.stripName(), stopName(2));
}

void TestDriverKeys::keypadKeysPassToTheListsWhileTheListFrameIsInFront() {
    RouteFixture f;
    // Double-clicking frame 1 sends the keypad back and brings the lists forward.
    f.panel.Frame1_DblClick(1);
    QSignalSpy keypadClicks(&actionOf(f, *f.panel.CommandButton1[3]), &DriverAction::triggered);
    QListWidget& list = *f.panel.List2[4];
    list.setFocus();

    // A Qt list jumps to the item that starts with the typed character. Finding "3" current proves
    // that the key reached the list and was not swallowed on the way.
    QTest::keyClick(&list, Qt::Key_3);
    QCOMPARE(keypadClicks.count(), 0);
    QCOMPARE(f.panel.Label2[0]->text(), QString());
    QVERIFY(list.currentItem());
    QCOMPARE(list.currentItem()->text(), QStringLiteral("3"));
}

void TestDriverKeys::heldKeyPressesOnce() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(4));
    f.setRoute(QStringLiteral("1"), QString());
    // One press and two repeats. If repeats counted, three steps from stop 1 would end at stop 4,
    // and the route is long enough to show that.
    QTest::keyPress(&f.panel, Qt::Key_Right);
    sendAutoRepeatedPress(f.panel, Qt::Key_Right);
    sendAutoRepeatedPress(f.panel, Qt::Key_Right);
    QTest::keyRelease(&f.panel, Qt::Key_Right);
    QCOMPARE(f.stripName(), stopName(2));
}

void TestDriverKeys::combinationsWithControlKeysAreNotDriverKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "CommandButton1(10)";
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << "Command2(1)";
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "Check1";
}

void TestDriverKeys::combinationsWithControlKeysAreNotDriverKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, button);
    RouteFixture f;
    QAbstractButton* target = buttonNamed(f.panel, button);
    // The action is enabled first; otherwise a count of 0 would merely show that the button was
    // disabled.
    QSignalSpy triggers(&enableWithItsFrames(f, *target), &DriverAction::triggered);
    QTest::keyClick(&f.panel, Qt::Key(key), modifiers);
    QCOMPARE(triggers.count(), 0);
}

// Space and Enter would normally press a focused button or box in some styles and dialogs. The
// rows cover plain buttons, checkable ones, a tape button and a backlight button.
void TestDriverKeys::spaceAndEnterDoNotPressTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("Space on data back") << "Command2(0)" << int(Qt::Key_Space);
    QTest::newRow("Return on data back") << "Command2(0)" << int(Qt::Key_Return);
    QTest::newRow("Enter on data back") << "Command2(0)" << int(Qt::Key_Enter);
    QTest::newRow("Space on a keypad key") << "CommandButton1(5)" << int(Qt::Key_Space);
    QTest::newRow("Space on display clear") << "Check1" << int(Qt::Key_Space);
    QTest::newRow("Return on display clear") << "Check1" << int(Qt::Key_Return);
    QTest::newRow("Space on late-night fare") << "Check2" << int(Qt::Key_Space);
    QTest::newRow("Space on tape back") << "cmdTapeBack" << int(Qt::Key_Space);
    QTest::newRow("Space on a backlight button") << "Option4(1)" << int(Qt::Key_Space);
}

void TestDriverKeys::spaceAndEnterDoNotPressTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(4));
    f.setRoute(QStringLiteral("1"), QString());
    // Moves to stop 2, so that data back has somewhere to go. From the first stop a wrongly
    // pressed button might leave the strip unchanged and go unnoticed.
    f.forward();
    QAbstractButton* target = buttonNamed(f.panel, button);
    QSignalSpy triggers(&enableWithItsFrames(f, *target), &DriverAction::triggered);
    target->setFocus();
    QSignalSpy clicks(target, &QAbstractButton::clicked);

    // The window system sends a key stroke to the control that has the focus.
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(triggers.count(), 0);
    QVERIFY(!target->isChecked());
    // Checked for Space alone: Return and Enter are themselves driver keys for the reset button,
    // so they may act on the route even though the focused button stays untouched.
    if (key == Qt::Key_Space)
        QCOMPARE(f.stripName(), stopName(2));
}

void TestDriverKeys::aTextFieldKeepsItsKeys() {
    RouteFixture f;
    auto* field = new QLineEdit(&f.panel);
    field->show();
    field->setFocus();
    QSignalSpy keypadClicks(&actionOf(f, *f.panel.CommandButton1[10]), &DriverAction::triggered);

    // Each of these keys has a driver action too: K and the digits belong to the keypad, Left to
    // data back and the period to tape stop. Left puts the cursor before the 2, so the period
    // lands there and the text reads "K1.2".
    QTest::keyClicks(field, QStringLiteral("K12"));
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Period);
    QCOMPARE(field->text(), QStringLiteral("K1.2"));
    QCOMPARE(keypadClicks.count(), 0);
    QCOMPARE(f.panel.Label2[0]->text(), QString());
    // Keypad presses request a sound, so an empty list also rules out the digits 1 and 2, which
    // the spy on K would miss.
    QCOMPARE(f.sounds, QList<SoundRequest>{});
}

void TestDriverKeys::tooltipsNameTheKeys_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tooltip");
    for (int digit = 0; digit <= 9; ++digit)
        QTest::addRow("%d", digit) << QStringLiteral("CommandButton1(%1)").arg(digit)
                                   << QStringLiteral("キー: %1").arg(digit);
    // clang-format off
    QTest::newRow("系統") << "CommandButton1(10)" << "キー: K";
    QTest::newRow("区間") << "CommandButton1(11)" << "キー: S";
    QTest::newRow("keypad リセット") << "Command1(1)" << "キー: Enter";
    QTest::newRow("lists リセット") << "Command1(0)" << "キー: Enter";
    QTest::newRow("データ送り") << "Command2(1)" << "キー: → / Page Down";
    QTest::newRow("データ戻し") << "Command2(0)" << "キー: ← / Page Up";
    QTest::newRow("送り") << "cmdTapeNext" << "キー: N";
    QTest::newRow("戻し") << "cmdTapeBack" << "キー: B";
    QTest::newRow("■") << "cmdTapeStop" << "キー: .";
    QTest::newRow("深夜料金") << "Check2" << "キー: L";
    QTest::newRow("表示消去") << "Check1" << "キー: C";
    // A button without a key gets no key line: the tape adjust button has an empty tooltip, and
    // the fold-out button keeps just its own text.
    QTest::newRow("no key: 調整") << "cmdTapeSet" << "";
    QTest::newRow("no key: >>") << "Check4" << "整理券プレビューを開きます";
    // clang-format on
}

void TestDriverKeys::tooltipsNameTheKeys() {
    QFETCH(QString, button);
    QFETCH(QString, tooltip);
    RouteFixture f;
    QCOMPARE(buttonNamed(f.panel, button)->toolTip(), tooltip);
}

void TestDriverKeys::tooltipKeepsItsTextAboveTheKey() {
    RouteFixture f;
    // Declared after the fixture and therefore destroyed before it, while the actions used by the
    // key handling still exist.
    QWidget panel;
    auto* button = new QPushButton(QStringLiteral("表示消去"), &panel);
    button->setObjectName(QStringLiteral("Check1"));
    // Has to be set before DriverKeys is constructed, as the constructor adds the key line below
    // the text it finds. The button is matched by its object name, so a bare widget will do as the
    // panel.
    button->setToolTip(QStringLiteral("表示器を消します"));
    new DriverKeys(panel, f.app.driverActions());
    QCOMPARE(button->toolTip(), QStringLiteral("表示器を消します\nキー: C"));
}

QTEST_MAIN(TestDriverKeys)
#include "test_driver_keys.moc"
