/*
 * Drives the route list pane through its actions, the mouse and the keyboard, and compares what
 * follows: table cells, signals, messages and the bytes of the route files on disk. Most tests
 * build a PaneRun, queue the numbers and message answers the operation will ask for, trigger it,
 * then look at the results, so the queues must be filled before the trigger. Changes made to a
 * folder behind the pane's back are noticed only while events run, so those tests poll with a time
 * limit instead of comparing at once.
 */
#include "RecordingMessageService.h"
#include "RouteLibraryFixture.h"
#include "RouteListPane.h"
#include "ScriptedCompanion.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Caption expected on the questions and refusals of the pane; it is compared whole.
const QString Title = QStringLiteral("路線データの編集");

// Builds the tail that messages about one file end with: a CR LF, two spaces, the label and the
// path. It has to match byte for byte, because the tests compare complete message texts.
QString fileLine(const QString& path) {
    return QStringLiteral("\r\n  ファイル：") + path;
}

// The pane on the fixture's folders, shown, with numbers answered from a queue.
struct PaneRun {
    // Members are built in this order and destroyed in reverse: the pane is constructed from
    // messages and companion, so both must stand above it, and the fixture goes last of all.
    RouteLibraryFixture fixture;
    RecordingMessageService messages;
    ScriptedCompanion companion;
    RouteListPane pane{messages, companion};
    // Answers to the number question, taken from the front. An empty queue answers nullopt, which
    // the pane treats as a cancelled question.
    QList<std::optional<int>> numbers;
    // One entry for each number question asked, as label and suggestion, such as "新しい系統の番号: [7]".
    // An empty list proves that no number was asked for.
    QStringList labels;

    PaneRun() {
        // Takes the place of a dialog, so no test waits for input. The lambda reaches the queues
        // through this, which ties it to the one PaneRun it was made in.
        pane.setNumberQuestion([this](QWidget*, const QString& label, int suggested) {
            labels << QStringLiteral("%1 [%2]").arg(label).arg(suggested);
            return numbers.isEmpty() ? std::nullopt : numbers.takeFirst();
        });
        pane.setFolders(fixture.folders());
        // The view needs a size and has to be shown before its rows have rectangles that centreOf
        // can aim at.
        pane.resize(700, 400);
        pane.show();
    }
    // Finds the route by the text in column 0 and returns the texts of its whole row. A route that
    // is not listed gives an empty list, which tests use as "gone". Were a route listed twice, the
    // cells of both rows would be joined and the comparison would fail.
    QStringList row(int number) const {
        QStringList cells;
        for (int r = 0; r < pane.model()->rowCount(); ++r) {
            if (pane.model()->item(r, 0)->text() != QString::number(number))
                continue;
            for (int c = 0; c < pane.model()->columnCount(); ++c)
                cells << pane.model()->item(r, c)->text();
        }
        return cells;
    }
    // Selects the route as a side effect, then returns the middle of its current cell. The point
    // is in viewport coordinates, so mouse events must be sent to the viewport and not to the
    // view.
    QPoint centreOf(int number) {
        pane.selectRoute(number);
        return pane.view()->visualRect(pane.view()->currentIndex()).center();
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table for the test it is
// named after, which then runs once per row with a pane of its own.
class TestRouteListPane : public QObject {
    Q_OBJECT

private slots:
    void listShowsEveryRoute_data();
    void listShowsEveryRoute();
    void findingIsTheToolTip();
    void buttonsAndMenuHoldTheOperations();
    void clickAndEnterOpenDoubleClickSets();
    void listFollowsTheFolder();
    void listFollowsAFolderMadeLater_data();
    void listFollowsAFolderMadeLater();
    void newRouteTakesTheNumberAsked();
    void newRouteOverARouteAsksFirst();
    void duplicateAsksBeforeReplacing_data();
    void duplicateAsksBeforeReplacing();
    void renumberMovesTheChoice();
    void deleteWithoutTrashAsks_data();
    void deleteWithoutTrashAsks();
    void deleteRefusesAPipe();
    void heldRouteIsNeitherMovedNorDeleted();
    void withoutAFareDataFolderNothingIsWritten_data();
    void withoutAFareDataFolderNothingIsWritten();
};

void TestRouteListPane::listShowsEveryRoute_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("good") << 1 << QStringList{"1", "3", "駅前", "車庫", "あり", "正常"};
    QTest::newRow("no list") << 2 << QStringList{"2", "2", "北口", "南口", "なし", "正常"};
    // The file announces two stops but breaks off in the second, so the count and both stop names
    // stay blank instead of showing the part that could be read.
    QTest::newRow("cut short")
        << 3
        << QStringList{"3",
                       "",
                       "",
                       "",
                       "なし",
                       "指定した系統のデータが途中で切れています(データの数は2ですが、2件目が"
                       "不完全です)..."};
    // No fare file stands under this number, only an announcement list; the route is listed all
    // the same.
    QTest::newRow("list only") << 5
                               << QStringList{"5", "",     "",
                                              "",  "あり", "指定した系統のデータがありません..."};
}

void TestRouteListPane::listShowsEveryRoute() {
    QFETCH(int, number);
    PaneRun run;
    QStringList headers;
    for (int c = 0; c < run.pane.model()->columnCount(); ++c)
        headers << run.pane.model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"系統", "停留所数", "始発", "終着", "放送", "状態"}));
    // QTEST fetches the expected value from the "cells" column itself, so that column needs no
    // QFETCH.
    QTEST(run.row(number), "cells");
    // Route 4 is a named pipe. Where the fixture could not make one, the list is one row shorter.
    QCOMPARE(run.pane.model()->rowCount(), run.fixture.pipeMade() ? 6 : 5);
}

// The state cell shows just the first line of a finding; the tool tip carries the remedy after it
// as well.
void TestRouteListPane::findingIsTheToolTip() {
    PaneRun run;
    run.pane.selectRoute(3);
    // The row is taken from the selection, so the test does not depend on the order of the list.
    const int row = run.pane.view()->currentIndex().row();
    QCOMPARE(run.pane.model()->item(row, RouteListPane::StateColumn)->toolTip(),
             QStringLiteral("指定した系統のデータが途中で切れています(データの数は2ですが、2件目が"
                            "不完全です)...\r\n  解決法：運賃データを作り直して下さい."));
}

void TestRouteListPane::buttonsAndMenuHoldTheOperations() {
    PaneRun run;
    QStringList buttons;
    for (const QToolButton* button : run.pane.findChildren<QToolButton*>())
        buttons << button->text();
    // One list serves for both the buttons and the menu, so texts and order must agree between
    // them.
    const QStringList expected{"新規", "複製...", "番号の変更...", "削除", "GTFSから取り込み..."};
    QCOMPARE(buttons, expected);
    QStringList menu;
    for (const QAction* action : run.pane.view()->actions())
        menu << action->text();
    QCOMPARE(menu, expected);
    // Under this policy Qt builds the context menu from the view's own actions, which makes the
    // list just compared the menu itself.
    QCOMPARE(run.pane.view()->contextMenuPolicy(), Qt::ActionsContextMenu);
    // Nothing chosen yet: only what needs no route.
    QVERIFY(run.pane.newAction()->isEnabled());
    QVERIFY(!run.pane.duplicateAction()->isEnabled());
    QVERIFY(!run.pane.deleteAction()->isEnabled());
    run.pane.selectRoute(2);
    QVERIFY(run.pane.duplicateAction()->isEnabled());
    QVERIFY(run.pane.renumberAction()->isEnabled());
    QVERIFY(run.pane.deleteAction()->isEnabled());
}

void TestRouteListPane::clickAndEnterOpenDoubleClickSets() {
    PaneRun run;
    // Mouse events are aimed at a window on the screen, so the test waits until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&run.pane));
    QSignalSpy opened(&run.pane, &RouteListPane::routeOpenRequested);
    QSignalSpy set(&run.pane, &RouteListPane::routeSetRequested);
    // centreOf has already selected route 2 when the click arrives. A count of 1 therefore also
    // shows that selecting alone does not ask for the route to be opened.
    QTest::mouseClick(run.pane.view()->viewport(), Qt::LeftButton, {}, run.centreOf(2));
    QCOMPARE(opened.count(), 1);
    // takeFirst empties the spy again, so the next count starts from 0.
    QCOMPARE(opened.takeFirst().at(0).toInt(), 2);
    run.pane.selectRoute(1);
    QTest::keyClick(run.pane.view(), Qt::Key_Return);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.takeFirst().at(0).toInt(), 1);
    // Neither the single click nor Enter may set the route; that is left to the double click.
    QCOMPARE(set.count(), 0);
    QTest::mouseDClick(run.pane.view()->viewport(), Qt::LeftButton, {}, run.centreOf(2));
    QCOMPARE(set.count(), 1);
    QCOMPARE(set.takeFirst().at(0).toInt(), 2);
}

void TestRouteListPane::listFollowsTheFolder() {
    PaneRun run;
    run.pane.selectRoute(2);
    // The file is written straight into the folder, without the pane, so the list has to find out
    // by itself.
    RouteLibraryFixture::put(run.fixture.farePath(44),
                             Hy3File::write(RouteLibraryFixture::stops({"甲", "乙"})));
    QTRY_COMPARE_WITH_TIMEOUT(run.row(44), (QStringList{"44", "2", "甲", "乙", "なし", "正常"}),
                              10000);
    QFile::remove(run.fixture.farePath(44));
    QTRY_COMPARE_WITH_TIMEOUT(run.row(44), QStringList(), 10000);
    // Route 2 stays chosen although the list changed twice around it.
    QCOMPARE(run.pane.currentRoute(), std::optional(2));
}

void TestRouteListPane::listFollowsAFolderMadeLater_data() {
    QTest::addColumn<bool>("thereAtFirst");
    QTest::newRow("made after the list") << false;
    QTest::newRow("removed and made again") << true;
}

// A folder that is not there when the list is given it is listed once it is made, as is one
// made again after it was removed; two levels of it missing, and nothing reopened.
void TestRouteListPane::listFollowsAFolderMadeLater() {
    QFETCH(bool, thereAtFirst);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("later/fares"));
    const auto putRoute = [&folder](int number) {
        RouteLibraryFixture::put(QStringLiteral("%1/%2.hy3").arg(folder).arg(number),
                                 Hy3File::write(RouteLibraryFixture::stops({"甲", "乙"})));
    };
    if (thereAtFirst) {
        QVERIFY(QDir().mkpath(folder));
        putRoute(3);
    }
    RecordingMessageService messages;
    ScriptedCompanion companion;
    RouteListPane pane(messages, companion);
    // Both folders are the same path, and still a route in it must give one row, not two.
    pane.setFolders({folder, folder});
    QCOMPARE(pane.model()->rowCount(), thereAtFirst ? 1 : 0);
    if (thereAtFirst) {
        // Removing the parent takes both levels away, so neither the folder nor the one above it
        // is left to follow.
        QVERIFY(QDir(root.filePath(QStringLiteral("later"))).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(pane.model()->rowCount(), 0, 10000);
    }
    // No events run between making the folder and writing the route, so the file may already be
    // there when the pane first hears of the folder. It must be listed even then.
    QVERIFY(QDir().mkpath(folder));
    putRoute(5);
    QTRY_COMPARE_WITH_TIMEOUT(pane.model()->rowCount(), 1, 10000);
    QCOMPARE(pane.model()->item(0)->text(), "5");
}

void TestRouteListPane::newRouteTakesTheNumberAsked() {
    PaneRun run;
    QSignalSpy opened(&run.pane, &RouteListPane::routeOpenRequested);
    // A single answer for two triggers: the first makes route 7, the second finds the queue empty
    // and counts as cancelled.
    run.numbers << 7;
    run.pane.newAction()->trigger();
    QCOMPARE(run.labels, QStringList{"新しい系統の番号: [7]"});
    QCOMPARE(run.messages.shown().size(), 0);
    // A new route holds one unnamed stop. A section has to be below the number of stops, and 1 is
    // not below 1, so even the first section is reported as too large.
    QCOMPARE(run.row(7),
             (QStringList{"7", "1", "", "", "なし", "指定した区間はデータの数よりも多いです..."}));
    QCOMPARE(run.pane.currentRoute(), std::optional(7));
    QCOMPARE(opened.count(), 1);
    // Cancelled: nothing.
    run.pane.newAction()->trigger();
    // One row more than the fixture's 6 or 5, from the first trigger; the cancelled one adds none.
    QCOMPARE(run.pane.model()->rowCount(), run.fixture.pipeMade() ? 7 : 6);
}

void TestRouteListPane::newRouteOverARouteAsksFirst() {
    PaneRun run;
    const QByteArray old = RouteLibraryFixture::bytesOf(run.fixture.farePath(1));
    // Number 1 is taken, so the question about overwriting must come, and after No the bytes of
    // the file have to be the old ones.
    run.numbers << 1;
    run.messages.queueAnswer(MsgAnswer::No);
    run.pane.newAction()->trigger();
    QCOMPARE(run.messages.shown().size(), 1);
    const Message& asked = run.messages.shown().first();
    QCOMPARE(asked.title, Title);
    QCOMPARE(asked.text, QStringLiteral("系統1のファイルがすでにあります。上書きしますか?") +
                             fileLine(run.fixture.farePath(1)));
    QCOMPARE(asked.icon, MsgIcon::Question);
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QCOMPARE(RouteLibraryFixture::bytesOf(run.fixture.farePath(1)), old);
}

void TestRouteListPane::duplicateAsksBeforeReplacing_data() {
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("はい") << MsgAnswer::Yes << true;
    QTest::newRow("いいえ") << MsgAnswer::No << false;
}

void TestRouteListPane::duplicateAsksBeforeReplacing() {
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, replaced);
    PaneRun run;
    // Both files are read before the copy, since a replaced target can only be recognised by the
    // bytes of its source.
    const QByteArray source = RouteLibraryFixture::bytesOf(run.fixture.farePath(1));
    const QByteArray target = RouteLibraryFixture::bytesOf(run.fixture.farePath(2));
    run.pane.selectRoute(1);
    run.numbers << 2;
    run.messages.queueAnswer(answer);
    run.pane.duplicateAction()->trigger();
    QCOMPARE(run.labels, QStringList{"系統1の複製先の番号: [7]"});
    QCOMPARE(run.messages.shown().size(), 1);
    QCOMPARE(run.messages.shown().first().text,
             QStringLiteral("系統2のファイルがすでにあります。上書きしますか?") +
                 fileLine(run.fixture.farePath(2)));
    QCOMPARE(RouteLibraryFixture::bytesOf(run.fixture.farePath(2)), replaced ? source : target);
    // The choice moves to the copy when it was made and stays on the source when it was refused.
    QCOMPARE(run.pane.currentRoute(), std::optional(replaced ? 2 : 1));
}

void TestRouteListPane::renumberMovesTheChoice() {
    PaneRun run;
    QSignalSpy removed(&run.pane, &RouteListPane::routeRemoved);
    QSignalSpy opened(&run.pane, &RouteListPane::routeOpenRequested);
    run.pane.selectRoute(1);
    run.numbers << 30;
    run.pane.renumberAction()->trigger();
    // Unlike a copy, a renumbered route is offered its present number.
    QCOMPARE(run.labels, QStringList{"系統1の新しい番号: [1]"});
    QCOMPARE(run.row(1), QStringList());
    // The announcement column still says あり, so the list has moved to the new number together with
    // the fare file.
    QCOMPARE(run.row(30), (QStringList{"30", "3", "駅前", "車庫", "あり", "正常"}));
    QCOMPARE(run.pane.currentRoute(), std::optional(30));
    // Listeners hear of both halves of the move: 1 is reported as removed and 30 is asked to be
    // opened.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(0).toInt(), 1);
    QCOMPARE(opened.last().at(0).toInt(), 30);
}

void TestRouteListPane::deleteWithoutTrashAsks_data() {
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("はい") << MsgAnswer::Yes << true;
    QTest::newRow("いいえ") << MsgAnswer::No << false;
}

void TestRouteListPane::deleteWithoutTrashAsks() {
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, deleted);
    PaneRun run;
    // A trash that fails every time forces the pane to ask about deleting for good, and keeps the
    // test away from the user's real trash.
    run.pane.library().setTrashCan([](const QString&) { return std::nullopt; });
    QSignalSpy removed(&run.pane, &RouteListPane::routeRemoved);
    run.pane.selectRoute(2);
    run.messages.queueAnswer(answer);
    run.pane.deleteAction()->trigger();
    QCOMPARE(run.messages.shown().size(), 1);
    const Message& asked = run.messages.shown().first();
    QCOMPARE(asked.text,
             QStringLiteral("系統2のファイルをごみ箱に移せません。完全に削除しますか?") +
                 fileLine(run.fixture.farePath(2)));
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QCOMPARE(QFileInfo::exists(run.fixture.farePath(2)), !deleted);
    QCOMPARE(run.row(2).isEmpty(), deleted);
    // The signal follows the outcome: after No the route is still there and nothing may be
    // reported as removed.
    QCOMPARE(removed.count(), deleted ? 1 : 0);
}

void TestRouteListPane::deleteRefusesAPipe() {
    PaneRun run;
    if (!run.fixture.pipeMade())
        QSKIP("no named pipe here");
    // The kind is compared before and after, so a pipe that was replaced by an ordinary file would
    // be noticed too.
    const QString before = SpecialPaths::kindOf(run.fixture.farePath(4));
    run.pane.selectRoute(4);
    run.pane.deleteAction()->trigger();
    // One message with an OK button alone: the deletion is refused outright, not offered as a
    // question.
    QCOMPARE(run.messages.shown().size(), 1);
    const Message& refused = run.messages.shown().first();
    QCOMPARE(refused.title, Title);
    QCOMPARE(refused.text,
             QStringLiteral("通常のファイルではない名前(パイプや装置、循環するリンクなど)は"
                            "変更しません...") +
                 fileLine(run.fixture.farePath(4)));
    QCOMPARE(refused.icon, MsgIcon::Exclamation);
    QCOMPARE(refused.buttons, MsgButtons::Ok);
    QCOMPARE(SpecialPaths::kindOf(run.fixture.farePath(4)), before);
}

void TestRouteListPane::heldRouteIsNeitherMovedNorDeleted() {
    PaneRun run;
    QList<int> asked;
    // A release that returns false means that the route is still held; the calls are recorded to
    // show when the pane asks.
    run.pane.setRouteRelease([&asked](int route) {
        asked << route;
        return false;
    });
    run.pane.selectRoute(1);
    run.numbers << 31;
    run.pane.renumberAction()->trigger();
    run.pane.deleteAction()->trigger();
    // Both operations ask for the release of route 1, and they do so first: no number was asked
    // for and no message shown, so the queued 31 was never used.
    QCOMPARE(asked, (QList<int>{1, 1}));
    QCOMPARE(run.labels, QStringList());
    QCOMPARE(run.messages.shown().size(), 0);
    QVERIFY(QFileInfo::exists(run.fixture.farePath(1)));
    QVERIFY(!run.pane.library().occupied(31));
}

void TestRouteListPane::withoutAFareDataFolderNothingIsWritten_data() {
    QTest::addColumn<QString>("folder"); // under the working folder; empty: none set
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("labels"); // the numbers asked for
    QTest::addColumn<QString>("message");    // WORK: the working folder
    const QString unset = QStringLiteral(
        "運賃データのフォルダーが指定されていないため、系統のファイルを書き込めません。"
        "何も変更していません...\r\n  解決法：オプションの「運賃データ(*.hy3)のある"
        "フォルダー：」にフォルダーを指定して下さい.");
    // With no folder set, each of these is refused before any number is asked for, hence the empty
    // label list.
    for (const char* action : {"新規", "複製...", "番号の変更...", "GTFSから取り込み..."})
        QTest::addRow("none set: %s", action) << "" << action << QStringList() << unset;
    // 1.hy3 is an ordinary file in the working folder, so no folder can be made beneath it,
    // whatever the user's rights. This shows only after the number was given; 1 is suggested
    // because the fare folder holds no routes.
    QTest::newRow("cannot be made: 新規")
        << "1.hy3/fares"
        << "新規" << QStringList{"新しい系統の番号: [1]"}
        << "運賃データのフォルダーを作れませんでした。何も変更していません...\r\n  "
           "フォルダー：WORK/1.hy3/fares\r\n  解決法：オプションの「運賃データ(*.hy3)の"
           "あるフォルダー：」に書き込めるフォルダーを指定して下さい.";
}

// With no fare data folder the list shows the routes of the working folder, as the route set
// finds them, but no operation writes there: each says why, and the folder stays as it was.
void TestRouteListPane::withoutAFareDataFolderNothingIsWritten() {
    QFETCH(QString, folder);
    QFETCH(QString, action);
    QFETCH(QStringList, labels);
    QFETCH(QString, message);
    QTemporaryDir working;
    RouteLibraryFixture::put(working.filePath(QStringLiteral("1.hy3")),
                             Hy3File::write(RouteLibraryFixture::stops({"甲", "乙"})));
    const QString oldFolder = QDir::currentPath();
    // An unset folder falls back on the current one, so the process moves there for the operation.
    // It moves back before the first comparison, because a failing QCOMPARE returns at once and
    // would leave later tests in a folder that has been removed.
    QDir::setCurrent(working.path());
    PaneRun run;
    run.pane.library().setTrashCan([](const QString&) { return std::nullopt; });
    run.pane.setFolders({folder.isEmpty() ? QString() : working.filePath(folder), QString()});
    run.pane.selectRoute(1);
    run.numbers << 7;
    for (QAction* offered : run.pane.view()->actions())
        if (offered->text() == action)
            offered->trigger();
    QDir::setCurrent(oldFolder);
    QCOMPARE(run.labels, labels);
    QCOMPARE(run.messages.shown().size(), 1);
    const Message& told = run.messages.shown().first();
    QCOMPARE(told.title, Title);
    QCOMPARE(told.text, QString(message).replace(QStringLiteral("WORK"), working.path()));
    QCOMPARE(told.icon, MsgIcon::Exclamation);
    QCOMPARE(told.buttons, MsgButtons::Ok);
    // Hidden entries are listed too, so a leftover temporary file or a half-made folder would fail
    // the test.
    QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("1.hy3")});
}

// The pane is a widget, so this main creates a full QApplication. The moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRouteListPane)
#include "test_route_list_pane.moc"
