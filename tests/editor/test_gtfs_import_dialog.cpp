/*
 * Works the GTFS import dialog through its widgets and compares it with what hy3tool prints and
 * writes for the same feed. Each test builds a DialogRun with its own temporary library, recorded
 * messages and scripted folder choice, and lists a feed in it. Listing ends with the listed
 * signal, and rows, preview and proposed number are looked at after that. Tests that need the real
 * feeds skip themselves when the files are absent.
 */
#include "GtfsImportDialog.h"
#include "RecordingMessageService.h"
#include "RouteLibrary.h"
#include "RouteLibraryFixture.h"
#include "ScriptedCompanion.h"
#include "ToolRun.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString SampleFeed = QStringLiteral(KNR_SOURCE_DIR "/samples/gtfs");
const QString RealFeeds = QStringLiteral(KNR_REAL_FEEDS);
const QString Hy3Tool = QStringLiteral(KNR_HY3TOOL);

// Drops empty lines, so a final newline or blank lines in the tool's output do not count as a
// difference: "a\n\nb\n" gives a and b.
QStringList lines(const QString& text) {
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// The dialog over a library of two empty folders, the feed listed.
struct DialogRun {
    // The order of these members matters. The library takes its paths from dir, and the dialog is
    // handed the library, messages and companion, so it is built last and destroyed first.
    QTemporaryDir dir;
    RouteLibrary library{{dir.filePath("fare"), dir.filePath("tape")}};
    RecordingMessageService messages;
    ScriptedCompanion companion;
    GtfsImportDialog dialog{library, messages, companion};

    DialogRun() {
        QDir(dir.path()).mkpath("fare");
        QDir(dir.path()).mkpath("tape");
    }
    // Returns whether listing ended, not whether the feed was readable: a missing feed also ends
    // with the signal and reports through the findings.
    bool list(const QString& feed) {
        // Connected before openFeed, so that a signal sent during that call is counted too. The
        // wait alone sees just those that come later.
        QSignalSpy listed(&dialog, &GtfsImportDialog::listed);
        dialog.openFeed(feed);
        return listed.wait(60000) || listed.count() == 1;
    }
    QStringList listedLines() const {
        QStringList shown;
        for (int row = 0; row < dialog.routeList()->count(); ++row)
            shown << dialog.routeList()->item(row)->text();
        return shown;
    }
};

} // namespace

class TestGtfsImportDialog : public QObject {
    Q_OBJECT

private slots:
    void listsAsTheToolLists_data();
    void listsAsTheToolLists();
    void previewShowsStopsAndFares();
    void numberWithoutAShortNumberIsTheFirstFree();
    void importWritesWhatTheToolWrites();
    void importAsksBeforeReplacing_data();
    void importAsksBeforeReplacing();
    void feedIsChosenThroughTheCompanion();
    void longFeedIsReadOffTheGuiThread();
};

void TestGtfsImportDialog::listsAsTheToolLists_data() {
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("tickets"); // as `--tickets` takes it; empty: automatic
    QTest::newRow("sample") << SampleFeed << QString();
    // A feed that cannot be opened must give the same complaint in the dialog as on the tool's
    // error output.
    QTest::newRow("missing") << QStringLiteral("/nonexistent/feed.zip") << QString();
    for (const char* real : {"chiibus.zip", "gifu.zip", "towada.zip"})
        QTest::newRow(real) << RealFeeds + u'/' + QString::fromLatin1(real) << QString();
    QTest::newRow("towada by stop") << RealFeeds + QStringLiteral("/towada.zip") << "stop";
    QTest::newRow("sample by section") << SampleFeed << "section";
}

void TestGtfsImportDialog::listsAsTheToolLists() {
    QFETCH(QString, feed);
    QFETCH(QString, tickets);
    // Limited to paths under the real feeds' folder, so the deliberately missing path still runs.
    if (feed.startsWith(RealFeeds) && !QFileInfo::exists(feed))
        QSKIP("the real feeds are not here");
    DialogRun run;
    QStringList arguments{"gtfs", feed, "--list"};
    // For an empty rule, the dialog keeps its default and the tool gets no --tickets, so both
    // choose automatically. Otherwise the rule must be set before listing starts.
    if (!tickets.isEmpty()) {
        arguments << "--tickets" << tickets;
        run.dialog.setTicketRule(tickets == u"stop" ? GtfsImport::TicketRule::ByStop
                                                    : GtfsImport::TicketRule::BySection);
    }
    QVERIFY(run.list(feed));
    const ToolRun tool = runTool(Hy3Tool, arguments);
    QCOMPARE(run.listedLines(), lines(tool.outText()));
    // Routes come from the tool's standard output, findings from its error output.
    QCOMPARE(lines(run.dialog.findingsText()->toPlainText()), lines(tool.err));
    QVERIFY(!run.dialog.isListing());
    // The dialog is not shown in this test, so isVisible() would be false in any case. isHidden()
    // tells whether the indicator itself was hidden.
    QVERIFY(run.dialog.busyIndicator()->isHidden());
}

void TestGtfsImportDialog::previewShowsStopsAndFares() {
    DialogRun run;
    QVERIFY(run.list(SampleFeed));
    run.dialog.routeList()->setCurrentRow(2); // route 12: five stops
    const QTableWidget* preview = run.dialog.preview();
    QCOMPARE(preview->rowCount(), 5);
    // One column for the stop name, one for the ticket number, then five more for this route of
    // five stops.
    QCOMPARE(preview->columnCount(), 2 + 5);
    QCOMPARE(preview->horizontalHeaderItem(0)->text(), QStringLiteral("停留所"));
    QCOMPARE(preview->horizontalHeaderItem(1)->text(), QStringLiteral("整理券"));
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("港駅前"));
    QCOMPARE(preview->item(4, 0)->text(), QStringLiteral("山手台"));
    QCOMPARE(preview->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(preview->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Checked besides the edit triggers, which belong to the table: the cell itself must not be
    // editable either.
    QVERIFY(!(preview->item(3, 2)->flags() & Qt::ItemIsEditable));
    QCOMPARE(run.dialog.numberBox()->value(), 12);
    QVERIFY(run.dialog.chosenText()->text().contains(QStringLiteral("R12")));
}

void TestGtfsImportDialog::numberWithoutAShortNumberIsTheFirstFree() {
    const QString feed = RealFeeds + QStringLiteral("/chiibus.zip"); // names like "赤坂"
    if (!QFileInfo::exists(feed))
        QSKIP("the real feeds are not here");
    DialogRun run;
    // Occupies number 1, so the first free one is 2.
    QVERIFY(run.library.create(1).done());
    QVERIFY(run.list(feed));
    QVERIFY(run.dialog.routeList()->item(0)->text().startsWith(QStringLiteral("番号なし: ")));
    QCOMPARE(run.dialog.numberBox()->value(), 2);
}

void TestGtfsImportDialog::importWritesWhatTheToolWrites() {
    QTemporaryDir toolOut;
    for (int row = 0; row < 3; ++row) {
        // A new library for each row keeps it empty, so no question about replacing files comes up
        // and no message is expected.
        DialogRun run;
        QVERIFY(run.list(SampleFeed));
        run.dialog.routeList()->setCurrentRow(row);
        const int number = 20 + row;
        // Must follow the choice of the row, since choosing one puts the route's own number in the
        // box, such as 12 for R12.
        run.dialog.numberBox()->setValue(number);
        QSignalSpy imported(&run.dialog, &GtfsImportDialog::imported);
        QVERIFY(run.dialog.importChosen());
        // Counted right after the call with no event loop in between, so the import has to finish
        // inside importChosen.
        QCOMPARE(imported.count(), 1);
        QCOMPARE(imported.first().at(0).toInt(), number);
        QCOMPARE(run.messages.shown().size(), 0);

        // The sample lists three rows: R11 in direction 0, R11 in direction 1, and R12 in
        // direction 0.
        const QString route = row < 2 ? QStringLiteral("R11") : QStringLiteral("R12");
        const QString direction = row == 1 ? QStringLiteral("1") : QStringLiteral("0");
        const ToolRun tool =
            runTool(Hy3Tool, {"gtfs", SampleFeed, route, toolOut.path(), "--direction", direction,
                              "--route-number", QString::number(number)});
        // Checked before the files, because bytesOf gives an empty array for a file it cannot open
        // and two absent files would compare equal.
        QCOMPARE(tool.exitCode, 0);
        const QString name = QString::number(number);
        QCOMPARE(RouteLibraryFixture::bytesOf(run.library.fareFilePath(number)),
                 RouteLibraryFixture::bytesOf(toolOut.filePath(name + ".hy3")));
        QCOMPARE(RouteLibraryFixture::bytesOf(run.library.tapeFilePath(number)),
                 RouteLibraryFixture::bytesOf(toolOut.filePath(name + "tp.csv")));
        QCOMPARE(QFileInfo(run.library.tapeFilePath(number)).fileName(), name + "tp.csv");
    }
}

void TestGtfsImportDialog::importAsksBeforeReplacing_data() {
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("はい") << MsgAnswer::Yes << true;
    QTest::newRow("いいえ") << MsgAnswer::No << false;
}

void TestGtfsImportDialog::importAsksBeforeReplacing() {
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, replaced);
    DialogRun run;
    // Puts a fare file, but no announcement file, where the first listed route, number 11, would
    // go.
    QVERIFY(run.library.create(11).done());
    // Kept from before the import, to tell afterwards whether the file was overwritten.
    const QByteArray old = RouteLibraryFixture::bytesOf(run.library.fareFilePath(11));
    QVERIFY(run.list(SampleFeed));
    QCOMPARE(run.dialog.numberBox()->value(), 11);
    // Queued ahead, because the question is asked while importChosen runs.
    run.messages.queueAnswer(answer);
    QCOMPARE(run.dialog.importChosen(), replaced);
    QCOMPARE(run.messages.shown().size(), 1);
    const Message& asked = run.messages.shown().first();
    QCOMPARE(asked.title, QStringLiteral("GTFSから取り込み"));
    QCOMPARE(asked.text, QStringLiteral("系統11のファイルがすでにあります。上書きしますか?"
                                        "\r\n  ファイル：") +
                             run.library.fareFilePath(11));
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    // After いいえ the old bytes must remain, and no announcement file may appear next to them.
    QCOMPARE(RouteLibraryFixture::bytesOf(run.library.fareFilePath(11)) != old, replaced);
    QCOMPARE(QFileInfo::exists(run.library.tapeFilePath(11)), replaced);
}

void TestGtfsImportDialog::feedIsChosenThroughTheCompanion() {
    DialogRun run;
    run.companion.folderAnswer = SampleFeed;
    // Set up before the click, which starts the listing.
    QSignalSpy listed(&run.dialog, &GtfsImportDialog::listed);
    const auto buttons = run.dialog.findChildren<QPushButton*>();
    // Finds the button by its label, so a changed label fails at the check below instead of
    // dereferencing end().
    const auto folder = std::find_if(buttons.begin(), buttons.end(), [](QPushButton* b) {
        return b->text() == QStringLiteral("フォルダー...");
    });
    QVERIFY(folder != buttons.end());
    (*folder)->click();
    // Comparing the whole list also proves that the folder was asked for exactly once.
    QCOMPARE(run.companion.folderPrompts,
             QStringList{QStringLiteral("GTFSフィードのフォルダーを選んで下さい")});
    QVERIFY(listed.wait(60000) || listed.count() == 1);
    QCOMPARE(run.dialog.feedPath()->text(), SampleFeed);
    QCOMPARE(run.dialog.routeList()->count(), 3);
}

void TestGtfsImportDialog::longFeedIsReadOffTheGuiThread() {
    const QString feed = RealFeeds + QStringLiteral("/towada.zip");
    if (!QFileInfo::exists(feed))
        QSKIP("the real feeds are not here");
    DialogRun run;
    // isVisible() is true just for a widget whose window is shown, and the indicator is tested
    // that way below.
    run.dialog.show();
    QSignalSpy listed(&run.dialog, &GtfsImportDialog::listed);
    bool tickedWhileListing = false;
    QTimer tick;
    // Notes a tick just while listing is under way, so ticks after the end prove nothing by
    // themselves.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (run.dialog.isListing())
            tickedWhileListing = true;
    });
    run.dialog.openFeed(feed);
    // openFeed must return with the work still running, the indicator up and importing disabled.
    QVERIFY(run.dialog.isListing());
    QVERIFY(run.dialog.busyIndicator()->isVisible());
    QVERIFY(!run.dialog.importButton()->isEnabled());
    // A timer of the GUI thread runs while the feed is read: the dialog answers meanwhile.
    tick.start(0);
    QVERIFY(listed.wait(60000) || listed.count() == 1);
    // Waiting for the signal runs the event loop. Had the reading blocked this thread, no tick
    // could have come during it.
    QVERIFY(tickedWhileListing);
    QVERIFY(run.dialog.routeList()->count() > 0);
    QVERIFY(run.dialog.busyIndicator()->isHidden());
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included here, after the
// definition.
QTEST_MAIN(TestGtfsImportDialog)
#include "test_gtfs_import_dialog.moc"
