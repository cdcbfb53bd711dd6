// The panel's caption says where the bus is, the stop n of N and its name, and a label of the
// panel the announcement the tape's "送り" reads next, both kept right after every change of the
// run.
#include "DriverActions.h"
#include "ElidingLabel.h"
#include "RouteFixture.h"
#include "ScriptedSpeechEngine.h"

namespace {

FareDisplayApp::SpeechEngineFactory speakingEngine(QStringList& log) {
    return [&log](SoundEngine&) { return std::make_unique<ScriptedSpeechEngine>(log, true); };
}

struct SpeechLog {
    QStringList log;
};

// Route 1 of four stops with a tape of three entries (the second steps the fares), route 2 of
// three stops with a tape of as many entries, route 3 of two stops without a tape.
struct CaptionFixture : SpeechLog, RouteFixture {
    CaptionFixture() : RouteFixture(speakingEngine(log)) {
        writeRoute(QStringLiteral("1"), makeRoute(4));
        writeTape(
            QStringLiteral("1tp.csv"),
            {u"\"ご乗車ありがとうございます。\",0,1"_qs, u"\"次は、停留所2です。\",1,1"_qs,
             u"\"この先、揺れますのでご注意ください。お立ちのお客様はつり革におつかまりください。\",0,1"_qs});
        writeRoute(QStringLiteral("2"), makeRoute(3));
        writeTape(QStringLiteral("2tp.csv"),
                  {u"\"二番の一\",0,1"_qs, u"\"二番の二\",0,1"_qs, u"\"二番の三\",0,1"_qs});
        writeRoute(QStringLiteral("3"), makeRoute(2));
    }
    void writeTape(const QString& name, const QStringList& lines) {
        writeFile(name, Cp932::fromUnicode(lines.join(QStringLiteral("\r\n")) + "\r\n"));
    }

    // One event of the run, as the driver brings it about: "route R[/S]", "forward", "back",
    // "next", "tape back", "clear" (display clear turned over), "refused" (a route without data).
    void run(const QString& event) {
        DriverActions& actions = app.driverActions();
        if (event.startsWith(QStringLiteral("route "))) {
            const QStringList entry = event.mid(6).split(u'/');
            setRoute(entry[0], entry.value(1));
        } else if (event == QStringLiteral("forward")) {
            actions.action(DriverActions::DataForward).trigger();
        } else if (event == QStringLiteral("back")) {
            actions.action(DriverActions::DataBack).trigger();
        } else if (event == QStringLiteral("next")) {
            actions.action(DriverActions::TapeNext).trigger();
        } else if (event == QStringLiteral("tape back")) {
            actions.action(DriverActions::TapeBack).trigger();
        } else if (event == QStringLiteral("clear")) {
            actions.action(DriverActions::DisplayClear).trigger();
        } else if (event == QStringLiteral("refused")) {
            setRoute(QStringLiteral("9"), QString());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
    }
};

} // namespace

class TestPanelCaption : public QObject {
    Q_OBJECT
private slots:
    void captionFollowsTheRun_data();
    void captionFollowsTheRun();
    void longAnnouncementIsCutAtItsEnd();
    void announcementCoversNoControl();
};

void TestPanelCaption::captionFollowsTheRun_data() {
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("next"); // the whole text of the next announcement's label

    const QString welcome = u"次: ご乗車ありがとうございます。"_qs;
    const QString second = u"次: 次は、停留所2です。"_qs;
    const QString long3 =
        u"次: この先、揺れますのでご注意ください。お立ちのお客様はつり革におつかまりください。"_qs;
    const QString end = u"次: なし"_qs;
    // clang-format off
    QTest::newRow("before any route") << QStringList{} << u"集中操作盤"_qs << QString();
    QTest::newRow("route set") << QStringList{"route 1"} << u"集中操作盤 - 1/4 停留所1"_qs << welcome;
    QTest::newRow("route set at a section") << QStringList{"route 1/3"} << u"集中操作盤 - 3/4 停留所3"_qs << welcome;
    QTest::newRow("data forward") << QStringList{"route 1", "forward"} << u"集中操作盤 - 2/4 停留所2"_qs << welcome;
    QTest::newRow("data back") << QStringList{"route 1/3", "back"} << u"集中操作盤 - 2/4 停留所2"_qs << welcome;
    QTest::newRow("data forward at the last stop") << QStringList{"route 1/3", "forward", "forward"} << u"集中操作盤 - 4/4 停留所4"_qs << welcome;
    QTest::newRow("tape forward") << QStringList{"route 1", "next"} << u"集中操作盤 - 1/4 停留所1"_qs << second;
    QTest::newRow("tape forward that steps the fares") << QStringList{"route 1", "next", "next"} << u"集中操作盤 - 2/4 停留所2"_qs << long3;
    QTest::newRow("tape at its end") << QStringList{"route 1", "next", "next", "next"} << u"集中操作盤 - 2/4 停留所2"_qs << end;
    QTest::newRow("tape back") << QStringList{"route 1", "next", "next", "tape back"} << u"集中操作盤 - 2/4 停留所2"_qs << second;
    QTest::newRow("display clear") << QStringList{"route 1", "forward", "clear"} << u"集中操作盤 - 表示消去中 2/4 停留所2"_qs << welcome;
    QTest::newRow("display clear released") << QStringList{"route 1", "forward", "clear", "clear"} << u"集中操作盤 - 2/4 停留所2"_qs << welcome;
    QTest::newRow("route without a tape") << QStringList{"route 3"} << u"集中操作盤 - 1/2 停留所1"_qs << QString();
    QTest::newRow("route changed to one with a tape as long") << QStringList{"route 1", "route 2"} << u"集中操作盤 - 1/3 停留所1"_qs << u"次: 二番の一"_qs;
    QTest::newRow("same route again, tape from its start") << QStringList{"route 1", "next", "route 1"} << u"集中操作盤 - 1/4 停留所1"_qs << welcome;
    QTest::newRow("refused route keeps the last") << QStringList{"route 1", "forward", "refused"} << u"集中操作盤 - 2/4 停留所2"_qs << welcome;
    // clang-format on
}

void TestPanelCaption::captionFollowsTheRun() {
    QFETCH(QStringList, events);
    QFETCH(QString, caption);
    QFETCH(QString, next);
    CaptionFixture f;
    for (const QString& event : events)
        f.run(event);
    QCOMPARE(f.panel.windowTitle(), caption);
    QCOMPARE(f.panel.lblNextAnnouncement->fullText(), next);
    QCOMPARE(f.panel.lblNextAnnouncement->toolTip(), next);
}

// The label shows the start of a long announcement, cut with "…" where its width ends, and the
// whole of it in its tooltip; a short one whole.
void TestPanelCaption::longAnnouncementIsCutAtItsEnd() {
    CaptionFixture f;
    ElidingLabel& label = *f.panel.lblNextAnnouncement;
    f.run(QStringLiteral("route 2"));
    QCOMPARE(label.text(), u"次: 二番の一"_qs);
    f.run(QStringLiteral("route 1"));
    f.run(QStringLiteral("next"));
    f.run(QStringLiteral("next"));
    const QString whole = label.fullText();
    const QString shown = label.text();
    QVERIFY2(shown.endsWith(u'…'), qPrintable(shown));
    QVERIFY2(whole.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(shown.size() < whole.size());
    QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= label.contentsRect().width());
    QCOMPARE(label.toolTip(), whole);
}

// The label lies in the fold-out beside the preview's heading, over no other control, and is
// out of sight while the preview is folded in.
void TestPanelCaption::announcementCoversNoControl() {
    CaptionFixture f;
    const QWidget* label = f.panel.lblNextAnnouncement;
    QCOMPARE(label->parentWidget(), &f.panel);
    for (const QWidget* control : f.panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != label && !control->isWindow())
            QVERIFY2(!control->geometry().intersects(label->geometry()),
                     qPrintable(control->objectName()));
    }
    QVERIFY(label->geometry().left() >= frmCtl::FoldedInWidth);
    QVERIFY(label->geometry().right() < frmCtl::FoldedOutWidth);
}

QTEST_MAIN(TestPanelCaption)
#include "test_panel_caption.moc"
