// The table of driver actions without a window: which key triggers which action, which actions
// the run enables, and that a disabled action ignores its key and its trigger.
#include "BoardModel.h"
#include "Cp932.h"
#include "DriverActions.h"
#include "Hy3File.h"
#include "RecordingMessageService.h"
#include "RunControl.h"
#include "RunFixture.h"
#include "RunModel.h"
#include "mdlM_Tape.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Id = DriverActions::Id;

// The actions over the route logic, with a two-stop route 1 in a scratch folder.
struct Actions : RunFixture {
    // The base class has already made the folder and pointed the options at it. Two stops are the
    // fewest that let a step forward change the current stop.
    Actions() {
        std::vector<DataRec> records(2);
        for (int e = 0; e < 2; ++e)
            records[size_t(e)].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("停%1").arg(e));
        writeRoute(QStringLiteral("1"), records);
    }
    // Calls the route logic directly. Triggering a reset action would not do, as the callback
    // given to actions only notes the request.
    void setRoute() { control.setRoute({QStringLiteral("1"), QString()}, nullptr); }

    // Declared before actions, whose callback appends to it.
    QList<bool> routeSets; // true: from the keypad
    DriverActions actions{control, [] { return nullptr; },
                          [this](bool keypad) { routeSets.append(keypad); }};
};

} // namespace

// Each test function builds its own Actions, so no route, entry or switched state passes from one
// row to the next.
class TestDriverActions : public QObject {
    Q_OBJECT
private slots:
    void keysMapToTheirActions_data();
    void keysMapToTheirActions();
    void captionsAndButtons();
    void rulesFollowTheRun_data();
    void rulesFollowTheRun();
    void aDisabledActionIgnoresItsKeyAndItsTrigger_data();
    void aDisabledActionIgnoresItsKeyAndItsTrigger();
    void aStateActionTurnsItsStateOver();
};

// Digits, K and S belong to the keypad and are expected to do nothing while the lists are in
// front. Return and Enter work in both cases but lead to different reset actions.
void TestDriverActions::keysMapToTheirActions_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypadInFront");
    QTest::addColumn<int>("action"); // -1: no action takes the key
    for (int digit = 0; digit <= 9; ++digit) {
        // Relies on the digit keys and the digit actions both being numbered in sequence: 5 is
        // Key_0 + 5 and has to find Digit0 + 5.
        QTest::addRow("%d", digit) << int(Qt::Key_0 + digit) << true << int(Id::Digit0) + digit;
        QTest::addRow("%d, lists in front", digit) << int(Qt::Key_0 + digit) << false << -1;
    }
    // clang-format off
    QTest::newRow("K") << int(Qt::Key_K) << true << int(Id::RouteKey);
    QTest::newRow("S") << int(Qt::Key_S) << true << int(Id::SectionKey);
    QTest::newRow("K, lists in front") << int(Qt::Key_K) << false << -1;
    QTest::newRow("Return, keypad") << int(Qt::Key_Return) << true << int(Id::ResetKeypad);
    // Qt reports the Enter of the number pad under a code of its own, so both keys need an entry
    // in the table.
    QTest::newRow("Enter, keypad") << int(Qt::Key_Enter) << true << int(Id::ResetKeypad);
    QTest::newRow("Return, lists") << int(Qt::Key_Return) << false << int(Id::ResetLists);
    QTest::newRow("Enter, lists") << int(Qt::Key_Enter) << false << int(Id::ResetLists);
    QTest::newRow("Right") << int(Qt::Key_Right) << true << int(Id::DataForward);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false << int(Id::DataForward);
    QTest::newRow("Left") << int(Qt::Key_Left) << true << int(Id::DataBack);
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false << int(Id::DataBack);
    QTest::newRow("N") << int(Qt::Key_N) << true << int(Id::TapeNext);
    QTest::newRow("B") << int(Qt::Key_B) << true << int(Id::TapeBack);
    QTest::newRow(".") << int(Qt::Key_Period) << true << int(Id::TapeStop);
    QTest::newRow("L") << int(Qt::Key_L) << true << int(Id::LateNight);
    QTest::newRow("C") << int(Qt::Key_C) << false << int(Id::DisplayClear);
    QTest::newRow("Space") << int(Qt::Key_Space) << true << -1;
    QTest::newRow("A") << int(Qt::Key_A) << true << -1;
    // clang-format on
}

void TestDriverActions::keysMapToTheirActions() {
    QFETCH(int, key);
    QFETCH(bool, keypadInFront);
    QFETCH(int, action);
    Actions f;
    f.actions.setKeypadInFront(keypadInFront);
    const DriverAction* found = f.actions.forKey(key);
    // Compares addresses: forKey has to return the very object that action gives for the id, or
    // null where the row says -1.
    QCOMPARE(found ? &*found : nullptr,
             action < 0 ? nullptr : &f.actions.action(DriverActions::Id(action)));
}

// Pins the order of the whole table, which other tests count on when they turn an id into a
// number. Both resets have the same caption, so only their button names tell them apart.
void TestDriverActions::captionsAndButtons() {
    Actions f;
    QStringList captions;
    QStringList buttons;
    for (const auto& action : f.actions.all()) {
        captions << action->caption();
        buttons << action->buttonName();
    }
    QCOMPARE(captions,
             (QStringList{"0",        "1",        "2",          "3",          "4",    "5",
                          "6",        "7",        "8",          "9",          "系統", "区間",
                          "リセット", "リセット", "データ送り", "データ戻し", "送り", "戻し",
                          "■",        "深夜料金", "表示消去",   "OFF",        "ON1",  "ON2"}));
    // Skips the ten digits and starts at the action captioned 系統.
    QCOMPARE(buttons.mid(10),
             (QStringList{"CommandButton1(10)", "CommandButton1(11)", "Command1(1)", "Command1(0)",
                          "Command2(1)", "Command2(0)", "cmdTapeNext", "cmdTapeBack", "cmdTapeStop",
                          "Check2", "Check1", "Option4(0)", "Option4(1)", "Option4(2)"}));
    QCOMPARE(f.actions.action(Id::DataForward).keyNames(), (QStringList{"→", "Page Down"}));
    // Return and Enter both trigger this action, yet it names a single key.
    QCOMPARE(f.actions.action(Id::ResetKeypad).keyNames(), QStringList{"Enter"});
}

// Lists the disabled ids in rising order, because the test collects them by counting up from 0 and
// compares the lists as they are.
void TestDriverActions::rulesFollowTheRun_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<int>>("disabled");
    // The fixture writes no tape data, and these three are disabled in all four rows.
    const QList<int> tape{Id::TapeNext, Id::TapeBack, Id::TapeStop};
    QTest::newRow("start") << "start"
                           << (QList<int>{Id::DataForward, Id::DataBack} + tape +
                               QList<int>{Id::DisplayClear});
    QTest::newRow("route set") << "route set" << tape;
    // Display clear disables the sixteen ids from Digit0 to DataBack, then the tape actions and
    // late night. It stays enabled itself, as otherwise it could not be turned off again, and so
    // do the backlights.
    QList<int> clear;
    for (int id = Id::Digit0; id <= Id::DataBack; ++id)
        clear << id;
    QTest::newRow("display clear") << "display clear" << (clear + tape + QList<int>{Id::LateNight});
    QTest::newRow("display clear off") << "display clear off" << tape;
}

void TestDriverActions::rulesFollowTheRun() {
    QFETCH(QString, state);
    QFETCH(QList<int>, disabled);
    Actions f;
    // The state's name decides the steps: every state but "start" sets the route, both "display
    // clear" states trigger the action once, and "display clear off" triggers it a second time.
    if (state != QStringLiteral("start"))
        f.setRoute();
    if (state.startsWith(QStringLiteral("display clear")))
        f.actions.action(Id::DisplayClear).trigger();
    if (state == QStringLiteral("display clear off"))
        f.actions.action(Id::DisplayClear).trigger();
    QList<int> found;
    for (int id = 0; id < Id::Count; ++id) {
        if (!f.actions.action(DriverActions::Id(id)).isEnabled())
            found << id;
    }
    QCOMPARE(found, disabled);
}

// Each row pairs an action with a function that reads the one value it changes, as text, so that
// digits, numbers and switches go through the same test. The lambdas are wrapped in std::function
// because a column has a single type.
void TestDriverActions::aDisabledActionIgnoresItsKeyAndItsTrigger_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<std::function<QString(Actions&)>>("state");
    // After the route is set, a digit key shows up in the section digits, so that is where the
    // digit row looks.
    auto entry = [](Actions& f) { return f.run.entry().sectionDigits(); };
    auto stop = [](Actions& f) { return QString::number(f.run.NowIdx()); };
    QTest::newRow("digit") << int(Id::Digit0) + 5 << std::function<QString(Actions&)>(entry);
    QTest::newRow("data forward") << int(Id::DataForward) << std::function<QString(Actions&)>(stop);
    QTest::newRow("late night") << int(Id::LateNight)
                                << std::function<QString(Actions&)>([](Actions& f) {
                                       return QString::number(f.run.lateNight());
                                   });
    QTest::newRow("display clear")
        << int(Id::DisplayClear) << std::function<QString(Actions&)>([](Actions& f) {
               return QString::number(f.run.displayClear());
           });
    QTest::newRow("backlight") << int(Id::BacklightOn2)
                               << std::function<QString(Actions&)>([](Actions& f) {
                                      return QString::number(f.board.backlight());
                                  });
    QTest::newRow("reset") << int(Id::ResetKeypad)
                           << std::function<QString(Actions&)>(
                                  [](Actions& f) { return QString::number(f.routeSets.size()); });
}

void TestDriverActions::aDisabledActionIgnoresItsKeyAndItsTrigger() {
    QFETCH(int, action);
    QFETCH(std::function<QString(Actions&)>, state);
    Actions f;
    // With a route set, all the actions in the rows are enabled by the run's own rules, so
    // setEnabled below is what blocks them.
    f.setRoute();
    DriverAction& target = f.actions.action(DriverActions::Id(action));
    const QString before = state(f);
    target.setEnabled(false);
    QSignalSpy triggers(&target, &DriverAction::triggered);
    QVERIFY(!target.trigger());
    QCOMPARE(state(f), before);
    QCOMPARE(triggers.count(), 0);

    // The same trigger now has to work and change the value. Without this half, an action that
    // does nothing, or a state function that reads the wrong value, would pass.
    target.setEnabled(true);
    QVERIFY(target.trigger());
    QCOMPARE(triggers.count(), 1);
    QVERIFY(state(f) != before);
}

// Late night turns over with each trigger: on after the first, off after the second. It is
// therefore off when the disabled part begins, and setChecked(true) makes a visible change.
void TestDriverActions::aStateActionTurnsItsStateOver() {
    Actions f;
    f.setRoute();
    DriverAction& lateNight = f.actions.action(Id::LateNight);
    QVERIFY(lateNight.isCheckable());
    QVERIFY(lateNight.trigger());
    QVERIFY(f.run.lateNight());
    QVERIFY(lateNight.trigger());
    QVERIFY(!f.run.lateNight());

    // Set from its control (the settings file), the state is written even while disabled.
    lateNight.setEnabled(false);
    QVERIFY(!lateNight.trigger());
    lateNight.setChecked(true);
    QVERIFY(f.run.lateNight());

    // A backlight is only turned on: triggered again it stays.
    DriverAction& on2 = f.actions.action(Id::BacklightOn2);
    QVERIFY(on2.trigger());
    // The second trigger still returns true, so it counts as carried out even though the backlight
    // stays at 2.
    QVERIFY(on2.trigger());
    QCOMPARE(f.board.backlight(), 2);
    QVERIFY(on2.isChecked());
    // The three backlights exclude one another: with ON2 on, OFF must not be shown as checked.
    QVERIFY(!f.actions.action(Id::BacklightOff).isChecked());
}

QTEST_MAIN(TestDriverActions)
#include "test_driver_actions.moc"
