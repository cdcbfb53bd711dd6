// The remote pages' way into the driver's actions, without the service: a press is the
// action's own trigger (refused while the panel has it disabled, never for a name outside the
// table), and the state the pages show is the run's model as it stands. With the message
// reader, the pairing token and the --remote argument.
#include "Cp932.h"
#include "DriverActions.h"
#include "PairingToken.h"
#include "RemoteActions.h"
#include "RemoteMessage.h"
#include "RemoteOptions.h"
#include "RouteData.h"
#include "RunFixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

using Press = RemoteActions::Press;

// The actions over the route logic, with a five-stop route 1 in a scratch folder; the lists'
// reset and the keypad's set the keyed-in route as the panel does.
struct Bridge : RunFixture {
    Bridge() { writeRoute(QStringLiteral("1"), makeRoute(5)); }
    // The flag is not needed: both resets set the route from the digits keyed in so far.
    void setKeyedRoute(bool) {
        control.setRoute({run.entry().routeDigits(), run.entry().sectionDigits()}, nullptr);
    }
    DriverActions actions{control, [] { return nullptr; },
                          [this](bool keypad) { setKeyedRoute(keypad); }};
    RemoteActions remote{actions, run, tape};
};

// Finds an action's entry in the state by name. A name not there gives an empty object, whose
// checked and enabled read as false, so a check for true fails on it.
QJsonObject actionState(const QJsonObject& state, const QString& name) {
    for (const QJsonValue& value : state.value(QStringLiteral("actions")).toArray()) {
        if (value[QStringLiteral("name")].toString() == name)
            return value.toObject();
    }
    return {};
}

} // namespace

class TestRemoteActions : public QObject {
    Q_OBJECT
private slots:
    void keyingInAndResetSetTheRouteAsTheKeysDo() {
        Bridge b;
        // The keys build route digits 1 and section digits 2; reset then hands them to the run,
        // which stands at row 2. The steps after that go to 3 and back to 2.
        for (const char* name : {"route", "digit-1", "section", "digit-2", "reset"})
            QCOMPARE(b.remote.press(QLatin1String(name)), Press::Done);
        QCOMPARE(b.run.KeitoStr(), QStringLiteral("1"));
        QCOMPARE(b.run.Kukan(), int16_t(2));
        QCOMPARE(b.run.currentRow(), int16_t(2));
        QCOMPARE(b.remote.press(QStringLiteral("data-forward")), Press::Done);
        QCOMPARE(b.run.currentRow(), int16_t(3));
        QCOMPARE(b.remote.press(QStringLiteral("data-back")), Press::Done);
        QCOMPARE(b.run.currentRow(), int16_t(2));
    }

    void aDisabledActionIsRefusedAndNothingHappens() {
        Bridge b;
        // Before any route set the panel has stepping disabled.
        QVERIFY(!b.actions.action(DriverActions::DataForward).isEnabled());
        // The spy sits on the action itself, so the test shows that a refused press does not reach
        // the trigger, not just that press() says so.
        QSignalSpy triggers(&b.actions.action(DriverActions::DataForward),
                            &DriverAction::triggered);
        QCOMPARE(b.remote.press(QStringLiteral("data-forward")), Press::Disabled);
        QCOMPARE(triggers.count(), 0);
        QVERIFY(b.sounds.isEmpty());

        // Under display clear the keypad is locked.
        b.control.setRoute({QStringLiteral("1"), QString()}, nullptr);
        // With a route set this press is done. From then on digit-5 must leave the section digits
        // empty, and data-forward must leave the run at row 1, where a route set without a section
        // begins.
        QCOMPARE(b.remote.press(QStringLiteral("display-clear")), Press::Done);
        QVERIFY(b.run.displayClear());
        QCOMPARE(b.remote.press(QStringLiteral("digit-5")), Press::Disabled);
        QCOMPARE(b.run.entry().sectionDigits(), QString());
        QCOMPARE(b.remote.press(QStringLiteral("data-forward")), Press::Disabled);
        QCOMPARE(b.run.currentRow(), int16_t(1));
    }

    // A caption shown in the state or a button's name does not work as a name to press, case
    // counts, and the digits end at 9. Unknown is kept apart from Disabled, the answer for a name
    // in the table that cannot be pressed now.
    void namesOutsideTheTableAreUnknown_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("the lists' reset") << QStringLiteral("reset-lists");
        QTest::newRow("a backlight") << QStringLiteral("backlight-on1");
        QTest::newRow("a caption") << QStringLiteral("データ送り");
        QTest::newRow("a button's name") << QStringLiteral("Command2(1)");
        QTest::newRow("case") << QStringLiteral("Data-Forward");
        QTest::newRow("digit 10") << QStringLiteral("digit-10");
    }
    void namesOutsideTheTableAreUnknown() {
        QFETCH(QString, name);
        Bridge b;
        QCOMPARE(b.remote.press(name), Press::Unknown);
    }

    // A press passes no wanted value, it toggles: the first turns late night on, the second off.
    // The state read in between must agree with the run.
    void checkableActionsTurnTheirStateOver() {
        Bridge b;
        QCOMPARE(b.remote.press(QStringLiteral("late-night")), Press::Done);
        QVERIFY(b.run.lateNight());
        QVERIFY(
            actionState(b.remote.state(), QStringLiteral("late-night"))[QStringLiteral("checked")]
                .toBool());
        QCOMPARE(b.remote.press(QStringLiteral("late-night")), Press::Done);
        QVERIFY(!b.run.lateNight());
    }

    void theStateIsTheActionTableAndTheRun() {
        Bridge b;
        b.control.setRoute({QStringLiteral("1"), QStringLiteral("3")}, nullptr);
        const QJsonObject state = b.remote.state();
        QCOMPARE(state[QStringLiteral("type")].toString(), QStringLiteral("state"));
        QCOMPARE(state[QStringLiteral("route")].toString(), QStringLiteral("1"));
        QCOMPARE(state[QStringLiteral("section")].toInt(), 3);
        QCOMPARE(state[QStringLiteral("stop")].toInt(), 3);
        QCOMPARE(state[QStringLiteral("count")].toInt(), 5);
        QCOMPARE(state[QStringLiteral("stopName")].toString(), QStringLiteral("停留所3"));
        QCOMPARE(state[QStringLiteral("next")].toString(), QString());

        const QJsonArray actions = state[QStringLiteral("actions")].toArray();
        QStringList captions;
        for (const QJsonValue& action : actions)
            captions.append(action[QStringLiteral("caption")].toString());
        // Compared in order, so this pins the places of the twenty captions as well as their text.
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(captions, (QStringList{"0",    "1",    "2",        "3",          "4",
                                        "5",    "6",    "7",        "8",          "9",
                                        "系統", "区間", "リセット", "データ送り", "データ戻し",
                                        "送り", "戻し", "■",        "深夜料金",   "表示消去"}));
        // Every action's enabled state is the table's.
        for (const QJsonValue& action : actions) {
            const QString name = action[QStringLiteral("name")].toString();
            bool found = false;
            for (const auto& entry : b.actions.all()) {
                // The table holds the actions in the order of their ids, so an entry's distance
                // from the start is its id: 0 for the first, 2 for the third. entry has to be a
                // reference, as the address of a copy would not lie in the table.
                const auto id = DriverActions::Id(&entry - b.actions.all().data());
                if (RemoteActions::nameOf(id) == name) {
                    QCOMPARE(action[QStringLiteral("enabled")].toBool(), entry->isEnabled());
                    found = true;
                }
            }
            // Fails, and prints the name, when the state holds an action whose name nameOf() gives
            // for no entry of the table.
            QVERIFY2(found, qPrintable(name));
        }
    }

    void everyChangeOfAnEnabledStateOrTheRunIsTold() {
        Bridge b;
        QSignalSpy told(&b.remote, &RemoteActions::stateChanged);
        // Enabling the group, with nothing done to the run, must be told too. At least one signal
        // is asked for, since a single change may reach several actions.
        b.actions.tapeGroup().setEnabled(true);
        QVERIFY(told.count() >= 1); // the tape's three buttons
        told.clear();
        b.control.setRoute({QStringLiteral("1"), QString()}, nullptr);
        QVERIFY(told.count() >= 1);
        QVERIFY(
            actionState(b.remote.state(), QStringLiteral("data-forward"))[QStringLiteral("enabled")]
                .toBool());
        told.clear();
        // The key goes to the run directly, not through press(), and must still be told, exactly
        // once. With route 1 set the digit lands in the section.
        b.run.pressEntryKey(3);
        QCOMPARE(told.count(), 1);
        QCOMPARE(b.remote.state()[QStringLiteral("entrySection")].toString(), QStringLiteral("3"));
    }

    // The message reader: what it takes and what it refuses.
    void messagesAreReadOrRefused_data() {
        using Kind = RemoteMessage::Kind;
        using Refusal = RemoteMessage::Refusal;
        // Kind and refusal travel as int, and the results of read() are cast the same way for the
        // comparison.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("soundOn");
        // The defaults are what a message must hold when it has no such part: an empty action, an
        // invalid QSize and sound off. Refused rows use them too, so a refusal must not hand out
        // half-read values.
        auto row = [](const char* name, QByteArray bytes, Kind kind, Refusal refusal,
                      QString action = {}, QSize size = {}, bool soundOn = false) {
            QTest::newRow(name) << bytes << int(kind) << int(refusal) << action << size << soundOn;
        };
        row("press", "{\"type\":\"press\",\"action\":\"data-forward\"}", Kind::Press, Refusal::None,
            QStringLiteral("data-forward"));
        row("press, any order", "{\"action\":\"digit-1\",\"type\":\"press\"}", Kind::Press,
            Refusal::None, QStringLiteral("digit-1"));
        row("view", "{\"type\":\"view\",\"width\":1280,\"height\":720}", Kind::View, Refusal::None,
            {}, QSize(1280, 720));
        // Takes the largest width and the smallest height that pass; the next two rows go one past
        // with 4097 and 0.
        row("view, largest", "{\"type\":\"view\",\"width\":4096,\"height\":1}", Kind::View,
            Refusal::None, {}, QSize(4096, 1));
        row("view too wide", "{\"type\":\"view\",\"width\":4097,\"height\":720}", Kind::Refused,
            Refusal::Malformed);
        row("view of 0", "{\"type\":\"view\",\"width\":0,\"height\":720}", Kind::Refused,
            Refusal::Malformed);
        // A size has to be a whole JSON number: 12.5 is not rounded, and the text "12" in the next
        // row is not converted.
        row("view, fraction", "{\"type\":\"view\",\"width\":12.5,\"height\":720}", Kind::Refused,
            Refusal::Malformed);
        row("view, text", "{\"type\":\"view\",\"width\":\"12\",\"height\":720}", Kind::Refused,
            Refusal::Malformed);
        row("sound on", "{\"type\":\"sound\",\"on\":true}", Kind::Sound, Refusal::None, {}, {},
            true);
        row("sound off", "{\"on\":false,\"type\":\"sound\"}", Kind::Sound, Refusal::None);
        // Only a JSON boolean will do for on; neither 1 nor the text "true" is converted.
        row("sound, number", "{\"type\":\"sound\",\"on\":1}", Kind::Refused, Refusal::Malformed);
        row("sound, text", "{\"type\":\"sound\",\"on\":\"true\"}", Kind::Refused,
            Refusal::Malformed);
        row("sound without on", "{\"type\":\"sound\"}", Kind::Refused, Refusal::Malformed);
        // One key too many makes the message malformed even when the rest is right; press has the
        // same rule below.
        row("sound, more keys", "{\"type\":\"sound\",\"on\":true,\"rate\":8000}", Kind::Refused,
            Refusal::Malformed);
        row("press without action", "{\"type\":\"press\"}", Kind::Refused, Refusal::Malformed);
        row("press, empty action", "{\"type\":\"press\",\"action\":\"\"}", Kind::Refused,
            Refusal::Malformed);
        row("press, number", "{\"type\":\"press\",\"action\":3}", Kind::Refused,
            Refusal::Malformed);
        row("press, more keys", "{\"type\":\"press\",\"action\":\"reset\",\"token\":\"x\"}",
            Kind::Refused, Refusal::Malformed);
        // A text that names no known type has a refusal of its own, while a missing type counts as
        // malformed.
        row("unknown type", "{\"type\":\"eval\",\"action\":\"reset\"}", Kind::Refused,
            Refusal::UnknownType);
        row("no type", "{\"action\":\"reset\"}", Kind::Refused, Refusal::Malformed);
        row("array", "[{\"type\":\"press\",\"action\":\"reset\"}]", Kind::Refused,
            Refusal::Malformed);
        row("not JSON", "press reset", Kind::Refused, Refusal::Malformed);
        row("cut short", "{\"type\":\"press\",\"action\":\"res", Kind::Refused, Refusal::Malformed);
        row("empty", "", Kind::Refused, Refusal::Malformed);
        const QByteArray padded = "{\"type\":\"press\",\"action\":\"reset\"}";
        // JSON allows blanks after the object, so the padding changes the length and not the
        // meaning. The object has 33 bytes, and MaxBytes - 33 blanks bring it exactly to the
        // limit; one blank more is refused for its size alone.
        row("at the limit", padded + QByteArray(RemoteMessage::MaxBytes - padded.size(), ' '),
            Kind::Press, Refusal::None, QStringLiteral("reset"));
        row("one past the limit",
            padded + QByteArray(RemoteMessage::MaxBytes + 1 - padded.size(), ' '), Kind::Refused,
            Refusal::Oversized);
    }
    void messagesAreReadOrRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(int, refusal);
        QFETCH(QString, action);
        QFETCH(QSize, size);
        QFETCH(bool, soundOn);
        const RemoteMessage message = RemoteMessage::read(bytes);
        QCOMPARE(int(message.kind), kind);
        QCOMPARE(int(message.refusal), refusal);
        QCOMPARE(message.action, action);
        QCOMPARE(message.size, size);
        QCOMPARE(message.soundOn, soundOn);
    }

    // Tries the 32 characters whole, one short, one long, empty and with the last one changed.
    // After renew() the same object must refuse the text it took before.
    void aTokenMatchesItselfAloneAndARenewalRevokesIt() {
        PairingToken token;
        const QString first = token.text();
        QCOMPARE(first.size(), 32);
        QVERIFY(token.matches(first));
        QVERIFY(!token.matches(first.left(31)));
        QVERIFY(!token.matches(first + u'0'));
        QVERIFY(!token.matches(QString()));
        QString oneOff = first;
        // Turns 0 into 1 and another character into 0, so the last one differs whatever it was.
        oneOff[31] = oneOff[31] == u'0' ? u'1' : u'0';
        QVERIFY(!token.matches(oneOff));
        token.renew();
        QVERIFY(token.text() != first);
        QVERIFY(!token.matches(first));
        QVERIFY(PairingToken().text() != PairingToken().text());
    }

    // wrong marks a --remote whose port cannot be used, and asked is then false. 65536 is one past
    // the largest port; 0 is refused although it is a number. --remotely is a different option, so
    // it is neither asked nor wrong. port is compared only where asked is true.
    void theRemoteArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("wrong");
        QTest::addColumn<int>("port");
        QTest::newRow("none") << QStringList{"KNR-40A"} << false << false << 0;
        QTest::newRow("default") << QStringList{"KNR-40A", "--remote"} << true << false << 8440;
        QTest::newRow("port") << QStringList{"KNR-40A", "--remote=9000"} << true << false << 9000;
        QTest::newRow("port 0") << QStringList{"KNR-40A", "--remote=0"} << false << true << 0;
        QTest::newRow("too large")
            << QStringList{"KNR-40A", "--remote=65536"} << false << true << 0;
        QTest::newRow("not a number")
            << QStringList{"KNR-40A", "--remote=abc"} << false << true << 0;
        QTest::newRow("empty") << QStringList{"KNR-40A", "--remote="} << false << true << 0;
        QTest::newRow("another option")
            << QStringList{"KNR-40A", "--remotely"} << false << false << 0;
    }
    void theRemoteArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, asked);
        QFETCH(bool, wrong);
        QFETCH(int, port);
        bool wrongRead = false;
        const std::optional<RemoteOptions> options =
            RemoteOptions::fromArguments(arguments, wrongRead);
        QCOMPARE(options.has_value(), asked);
        QCOMPARE(wrongRead, wrong);
        if (options) {
            QCOMPARE(int(options->port), port);
            // Neither --remote nor --remote=9000 may turn this on.
            QVERIFY(!options->allowNetwork);
        }
    }
};

// The tests need no GUI, just a QCoreApplication. The .moc include after this line is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRemoteActions)
#include "test_remote_actions.moc"
