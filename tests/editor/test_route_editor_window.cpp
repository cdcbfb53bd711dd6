// The editor's window headless: its caption and unsaved marker, pasting and its refusals, the
// question before unsaved changes are closed, the question before a file that did not read is
// replaced, and the preview on the board that leaves the run as it was.
#include "EditorFiles.h"
#include "FareTableModel.h"
#include "FareTableView.h"
#include "RouteEditorWindow.h"
#include "RunFixture.h"
#include "StopTableModel.h"

#include "Cp932.h"
#include "SpeechText.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace EditorFiles;

namespace {

// Reads a text as the folder's readings file `yomi.csv` gives it, else not at all.
ReadingLookup::Reader folderReadings(const QString& tapeFolder) {
    // The file is read once, when the reader is made, and the reader answers from its own copy. A
    // later change of the file shows only through a reader made anew.
    const SpeechText::Readings readings =
        SpeechText::readingsFile(ReadingLookup::readingsFile(tapeFolder));
    return [readings](const QStringList& texts) {
        // One answer for each text, in the order asked; a text the file lacks gets an empty
        // optional, so the answers can be matched to the texts by position.
        std::vector<std::optional<QString>> answers;
        for (const QString& text : texts) {
            // The match is exact, and the first entry wins where a text stands in the file twice.
            const auto found =
                std::find_if(readings.begin(), readings.end(),
                             [&text](const auto& entry) { return entry.first == text; });
            answers.push_back(found == readings.end() ? std::nullopt
                                                      : std::optional(found->second));
        }
        return answers;
    };
}

// Writes the lines in CP932, replacing what the file held. The file is closed on return, so a
// reader made next sees the whole of it. An empty text counts as a failure, since no byte is
// written.
bool writeReadings(const QString& folder, const QString& lines) {
    QFile file(ReadingLookup::readingsFile(folder));
    return file.open(QIODevice::WriteOnly) && file.write(Cp932::fromUnicode(lines)) > 0;
}

// Finds no reading for any text but still returns one answer per text, so the tests that use it
// need no readings file.
ReadingLookup::Reader noReadings() {
    return [](const QStringList& texts) {
        return std::vector<std::optional<QString>>(size_t(texts.size()));
    };
}

Message question(const QString& text, MsgButtons buttons) {
    return {RouteEditorWindow::caption(), text, MsgIcon::Question, buttons};
}

// Compares field by field, so one QVERIFY pins title, text, icon and buttons together.
bool operator==(const Message& a, const Message& b) {
    return a.title == b.title && a.text == b.text && a.icon == b.icon && a.buttons == b.buttons;
}

} // namespace

// Each test function, and each row of its data, gets a new fixture and window from init() and
// drops them in cleanup(), so edits, undo steps and recorded messages do not carry over to the
// next.
class TestRouteEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() {
        // The window was built on the fixture's control and still ends its preview through it, so
        // it has to go before the fixture.
        window_.reset();
        fixture_.reset();
    }
    void captionCarriesRouteAndMarker();
    void pastesAndUndoesABlock();
    void refusesAPasteOfTheWrongShape_data();
    void refusesAPasteOfTheWrongShape();
    void marksARefusedCell();
    void checksAsItIsTyped();
    void asksBeforeClosingUnsavedChanges_data();
    void asksBeforeClosingUnsavedChanges();
    void asksBeforeReplacingAFileThatDidNotRead();
    void savesNothingWithoutAFareDataFolder();
    void previewLeavesTheRunAsItWas();
    void previewLeavesThePanelsTicketAsItWas_data();
    void previewLeavesThePanelsTicketAsItWas();
    void goesWhileItsTablesAreShown();
    void readingsFollowTheAnnouncementFolder();

private:
    QString path(const QString& name) const { return fixture_->dir.filePath(name); }
    void select(int top, int left, int bottom, int right);
    // Declared before the window, so the default destruction, which runs in reverse, also takes
    // the window first.
    std::unique_ptr<RunFixture> fixture_;
    std::unique_ptr<RouteEditorWindow> window_;
};

void TestRouteEditorWindow::init() {
    fixture_ = std::make_unique<RunFixture>();
    // The files must be in place before openRoute(2) reads them. The sample route has 45 stops,
    // and the row numbers used in the tests rely on that.
    QVERIFY(buildRoute(fixture_->dir.path(), 2, sampleSource("2.fares.csv"),
                       sampleSource("2.tape.csv")));
    // Whatever folder the window asks for, it gets the reader that knows no readings.
    window_ = std::make_unique<RouteEditorWindow>(fixture_->control,
                                                  [](const QString&) { return noReadings(); });
    window_->show();
    window_->openRoute(2);
}

// Selects a block by zero-based rows and columns, both ends included: select(0, 0, 2, 1) takes 3
// rows by 2 columns.
void TestRouteEditorWindow::select(int top, int left, int bottom, int right) {
    FareTableView& view = window_->fareView();
    FareTableModel& model = window_->fareModel();
    // The current cell is set first because setting it changes the selection as well; the block is
    // then selected in place of that one cell.
    view.setCurrentIndex(model.index(top, left));
    view.selectionModel()->select(
        QItemSelection(model.index(top, left), model.index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

void TestRouteEditorWindow::captionCarriesRouteAndMarker() {
    // The [*] is Qt's place for the unsaved marker. windowTitle() returns it as it stands,
    // modified or not, so the marker itself is checked through isWindowModified().
    QCOMPARE(window_->windowTitle(), "路線データの編集 - 系統2[*]");
    QVERIFY(!window_->isWindowModified());
    QVERIFY(window_->fareModel().setData(window_->fareModel().index(3, 0), "500", Qt::EditRole));
    QVERIFY(window_->isWindowModified());
    // Undoing the only edit brings the document back to its unchanged state, which takes the
    // marker away without a save.
    window_->document().undoStack().undo();
    QVERIFY(!window_->isWindowModified());
}

void TestRouteEditorWindow::pastesAndUndoesABlock() {
    const std::vector<DataRec> before = window_->document().stops();
    // With one cell selected, the pasted text sets the size: 2 rows by 3 columns from row 10,
    // column 2 fill rows 10 to 11 and columns 2 to 4.
    select(10, 2, 10, 2);
    QCOMPARE(window_->fareView().pasteText("1\t2\t3\n4\t5\t6\n"), std::nullopt);
    QCOMPARE(window_->fareModel().index(11, 4).data().toString(), "6");
    // The record counts its columns from one and the model from zero, so model column 2 is col(3)
    // and model column 4 is col(5).
    QCOMPARE(window_->document().stops()[10].col(3), int16_t(1));
    // The paste leaves its whole block selected: one cell was selected before, and six are copied
    // out now.
    QCOMPARE(window_->fareView().selectedText(), "1\t2\t3\n4\t5\t6\n");
    // One value fills the whole selection.
    select(0, 0, 2, 1);
    QCOMPARE(window_->fareView().pasteText("9"), std::nullopt);
    QCOMPARE(window_->fareView().selectedText(), "9\t9\n9\t9\n9\t9\n");
    // Each paste is a single undo step although it set six cells, so two undos bring back the
    // stops as they were.
    window_->document().undoStack().undo();
    window_->document().undoStack().undo();
    QCOMPARE(window_->document().stops(), before);
    QCOMPARE(window_->fareModel().index(11, 4).data().toString(),
             QString::number(before[11].col(5)));
}

void TestRouteEditorWindow::refusesAPasteOfTheWrongShape_data() {
    QTest::addColumn<QRect>("selection"); // left, top, width, height
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The table has 45 rows and 40 columns here. From column 38 two columns are left, and the text
    // needs three.
    QTest::newRow("past the last ticket")
        << QRect(38, 0, 1, 1) << "1\t2\t3\n"
        << "貼り付けるデータ(1行×3列)が表からはみ出します(ここからは45行×2列まで)";
    // Row 44 is the last, so only one row is left for two lines.
    QTest::newRow("past the last stop")
        << QRect(0, 44, 1, 1) << "1\n2\n"
        << "貼り付けるデータ(2行×1列)が表からはみ出します(ここからは1行×40列まで)";
    // The text would fit into the table from the first cell. It is refused because a selection of
    // several cells takes only its own shape or a single value.
    QTest::newRow("another shape than the selection")
        << QRect(0, 0, 2, 2) << "1\t2\t3\n"
        << "選択範囲(2行×2列)と貼り付けるデータ(1行×3列)の形が違います";
    // The first line has two values and the second one, so the text has no shape to compare with
    // the table at all.
    QTest::newRow("ragged") << QRect(0, 0, 1, 1) << "1\t2\n3\n"
                            << "貼り付けるデータの2行目は1列あります(1行目は2列です。"
                               "長方形の範囲をコピーして下さい)";
}

void TestRouteEditorWindow::refusesAPasteOfTheWrongShape() {
    QFETCH(QRect, selection);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::vector<DataRec> before = window_->document().stops();
    // QRect's bottom() and right() are the last row and column inside it, as select() expects:
    // QRect(0, 0, 2, 2) becomes select(0, 0, 1, 1).
    select(selection.top(), selection.left(), selection.bottom(), selection.right());
    QCOMPARE(window_->fareView().pasteText(text), std::optional<QString>(message));
    // A refusal is whole: no cell is filled as far as the text would reach, and no empty step is
    // left to undo.
    QCOMPARE(window_->document().stops(), before);
    QCOMPARE(window_->document().undoStack().count(), 0);
}

void TestRouteEditorWindow::marksARefusedCell() {
    FareTableModel& model = window_->fareModel();
    const QModelIndex cell = model.index(5, 1);
    const QString fare = cell.data().toString();
    // setData() reports the refusal with false, yet the model keeps the typed text for display,
    // apart from the document's value.
    QVERIFY(!model.setData(cell, "70000", Qt::EditRole));
    const QString problem = "70000 は16ビットの範囲(-32768～32767)を超えています";
    // What was typed stays in its cell, marked, and the message says why.
    QCOMPARE(cell.data().toString(), "70000");
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), problem);
    QVERIFY(cell.data(Qt::BackgroundRole).isValid());
    QCOMPARE(fixture_->messages.shown().size(), 1);
    QCOMPARE(fixture_->messages.shown()[0].text, problem);
    // The document still holds the old fare; only the model shows 70000. Model column 1 is col(2)
    // of the record.
    QCOMPARE(window_->document().stops()[5].col(2), int16_t(fare.toInt()));
    QVERIFY(model.setData(cell, "700", Qt::EditRole));
    QCOMPARE(cell.data().toString(), "700");
    // An accepted value replaces the refused text and takes the mark away with it.
    QVERIFY(!cell.data(Qt::ToolTipRole).isValid());
}

void TestRouteEditorWindow::checksAsItIsTyped() {
    QTableView& view = window_->stopView();
    view.setFocus();
    // The view puts its editor into the viewport as a child, and findChild() returns the first
    // line edit there. An earlier editor therefore has to be destroyed before the next one is
    // opened.
    const auto typing = [&view](int column) {
        view.edit(view.model()->index(2, column));
        return view.viewport()->findChild<QLineEdit*>();
    };
    QLineEdit* ticket = typing(StopTableModel::Ticket);
    QVERIFY(ticket);
    ticket->selectAll();
    // The keys arrive one by one, so the check runs on 7, 70, 700 and 7000 before it meets 70000,
    // the first value above 32767.
    QTest::keyClicks(ticket, "70000");
    QCOMPARE(ticket->toolTip(), "70000 は16ビットの範囲(-32768～32767)を超えています");
    // This leaves 7000, which is in range, so the warning goes while the editor is still open.
    QTest::keyClick(ticket, Qt::Key_Backspace);
    QCOMPARE(ticket->toolTip(), QString());
    QTest::keyClick(ticket, Qt::Key_Escape);
    // Escape only schedules the editor's deletion. Without this the next findChild() could return
    // the old line edit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor

    QLineEdit* name = typing(StopTableModel::Name);
    QVERIFY(name);
    name->insert(QStringLiteral("😀"));
    QCOMPARE(name->toolTip(), "地名の「😀」(1文字目)はCP932(シフトJIS)で表せません");
    // Nothing is taken before Return.
    QCOMPARE(window_->document().undoStack().count(), 0);
}

void TestRouteEditorWindow::asksBeforeClosingUnsavedChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("保存") << int(MsgAnswer::Save) << true << true;
    QTest::newRow("破棄") << int(MsgAnswer::Discard) << true << false;
    QTest::newRow("キャンセル") << int(MsgAnswer::Cancel) << false << false;
}

void TestRouteEditorWindow::asksBeforeClosingUnsavedChanges() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    const QByteArray before = readAll(path("2.hy3"));
    QCOMPARE(window_->document().setField(0, RouteDocument::FirstColumnField, "777"), std::nullopt);
    // The answer has to be queued first: the question is asked inside close(), which returns only
    // after it is answered.
    fixture_->messages.queueAnswer(MsgAnswer(answer));
    QCOMPARE(window_->close(), closes);
    QCOMPARE(fixture_->messages.shown().size(), 1);
    QVERIFY(
        fixture_->messages.shown()[0] ==
        question("系統2の変更は保存されていません。保存しますか？", MsgButtons::SaveDiscardCancel));
    QCOMPARE(window_->isVisible(), !closes);
    // The file may differ from its earlier bytes only when the changes were to be saved; after
    // discarding or cancelling it is the same byte for byte.
    QCOMPARE(readAll(path("2.hy3")) != before, saved);
    QCOMPARE(window_->isWindowModified(), !closes);
    // Closed without its changes, it asks nothing more.
    fixture_->messages.clear();
    if (closes) {
        window_->show();
        QVERIFY(window_->close());
        QVERIFY(fixture_->messages.shown().isEmpty());
    }
}

void TestRouteEditorWindow::asksBeforeReplacingAFileThatDidNotRead() {
    const QByteArray damaged("\"次は、駅前です。\",1\r\n"); // its chime flag missing
    writeAll(path("2tp.csv"), damaged);
    // init() opened the route while its list was still good. Opening it again makes the document
    // learn that the list does not read.
    window_->openRoute(2);
    // Only a fare is changed, but a save writes the list as well, so the question about the list
    // comes up all the same.
    QCOMPARE(window_->document().setField(0, RouteDocument::FirstColumnField, "777"), std::nullopt);
    const QByteArray fares = readAll(path("2.hy3"));
    fixture_->messages.queueAnswer(MsgAnswer::No);
    QVERIFY(!window_->save());
    const QString text =
        QStringLiteral("%1 は読み込めなかったファイルです(1件目の放送文が読めません"
                       "(欄が足りないか、数が16ビットの整数ではありません))。\n"
                       "上書きすると、読めなかった部分は失われます。上書きしますか？")
            .arg(QDir::toNativeSeparators(path("2tp.csv")));
    QCOMPARE(fixture_->messages.shown().size(), 1);
    QVERIFY(fixture_->messages.shown()[0] ==
            (Message{RouteEditorWindow::caption(), text, MsgIcon::Exclamation, MsgButtons::YesNo}));
    QCOMPARE(readAll(path("2tp.csv")), damaged);
    // The refusal covers both files: the fare data, which did read, is not written ahead of the
    // list.
    QCOMPARE(readAll(path("2.hy3")), fares);
    fixture_->messages.queueAnswer(MsgAnswer::Yes);
    QVERIFY(window_->save());
    QVERIFY(readAll(path("2.hy3")) != fares);
    QVERIFY(!window_->isWindowModified());
}

// With no fare data folder the routes are those of the working folder, as the route set reads
// them: a route there is saved in place, but no route is made there.
void TestRouteEditorWindow::savesNothingWithoutAFareDataFolder() {
    // The working folder belongs to the whole process, so it is kept here and put back before the
    // results of the saves are checked.
    const QString oldFolder = QDir::currentPath();
    QDir::setCurrent(fixture_->dir.path());
    fixture_->options.FareDataFolder.clear();
    fixture_->options.TapeDataFolder.clear();
    window_->openRoute(2);
    // The 45 stops show that the route was found through the working folder, both options being
    // empty.
    QCOMPARE(window_->document().stops().size(), size_t(45));
    QCOMPARE(window_->document().setField(0, RouteDocument::FirstColumnField, "777"), std::nullopt);
    const QByteArray fares = readAll(path("2.hy3"));
    const bool savedInPlace = window_->save();
    // Route 8 has no file, so it opens without stops; the inserted stop gives the save something
    // to write.
    window_->openRoute(8);
    QCOMPARE(window_->document().insertStop(0), std::nullopt);
    const bool madeNew = window_->save();
    QDir::setCurrent(oldFolder);
    QVERIFY(savedInPlace);
    QVERIFY(readAll(path("2.hy3")) != fares);
    QVERIFY(!madeNew);
    const QString text = QStringLiteral(
        "運賃データのフォルダーが指定されていないため、系統のファイルを書き込めません。"
        "何も変更していません...\r\n  解決法：オプションの「運賃データ(*.hy3)のある"
        "フォルダー：」にフォルダーを指定して下さい.");
    // One message in all: saving route 2 in place raised none, and only the refusal for route 8 is
    // recorded.
    QCOMPARE(fixture_->messages.shown().size(), 1);
    QVERIFY(fixture_->messages.shown()[0] ==
            (Message{RouteEditorWindow::caption(), text, MsgIcon::Exclamation, MsgButtons::Ok}));
    QVERIFY(!QFileInfo::exists(path("8.hy3")));
    // The refused route keeps its change as unsaved, so it can still be saved once a folder is
    // chosen.
    QVERIFY(window_->isWindowModified());
}

void TestRouteEditorWindow::previewLeavesTheRunAsItWas() {
    RunFixture& f = *fixture_;
    QVERIFY(f.control.setRoute({QStringLiteral("2"), QStringLiteral("1")}, nullptr));
    f.control.step(1);
    const int16_t nowIdx = f.run.NowIdx();
    const BoardModel::Cell runCell = f.board.cell(1);
    const QString runName = f.board.stripName();

    // The run counts its rows from one and the document from zero: row(21) is the same stop as
    // stops()[20].
    const int16_t fareBefore = f.run.data().row(21).col(1);
    QCOMPARE(window_->document().setField(20, RouteDocument::FirstColumnField, "1234"),
             std::nullopt);
    // The preview follows the current row of the stop table, so its tab is shown and row 20 chosen
    // before the preview is switched on.
    window_->tabs().setCurrentIndex(0);
    window_->stopView().setCurrentIndex(window_->stopView().model()->index(20, 0));
    window_->previewAction().setChecked(true);
    QCOMPARE(f.board.cell(1).number, 1234);
    QCOMPARE(f.board.stripName(), window_->document().stops()[20].Chimei());
    // An edit of the stop shown shows at once.
    QCOMPARE(window_->document().setField(20, RouteDocument::FirstColumnField, "1250"),
             std::nullopt);
    QCOMPARE(f.board.cell(1).number, 1250);
    QCOMPARE(f.run.NowIdx(), nowIdx);

    window_->previewAction().setChecked(false);
    QCOMPARE(f.board.cell(1), runCell);
    QCOMPARE(f.board.stripName(), runName);
    QCOMPARE(f.run.NowIdx(), nowIdx);
    // The run's table keeps the route as it was set: the edit is the editor's alone.
    QCOMPARE(f.run.data().row(21).col(1), fareBefore);
}

void TestRouteEditorWindow::previewLeavesThePanelsTicketAsItWas_data() {
    QTest::addColumn<bool>("routeSet");
    QTest::addColumn<bool>("displayClear");
    // Without a route nothing has been drawn, so the preview has to leave the ticket empty again.
    QTest::newRow("before any route") << false << false;
    QTest::newRow("a route running") << true << false;
    QTest::newRow("under display clear") << true << true;
}

// The panel's ticket preview as the panel draws it: cleared, then the stop's ticket drawn when
// the preview is chosen in the options.
void TestRouteEditorWindow::previewLeavesThePanelsTicketAsItWas() {
    QFETCH(bool, routeSet);
    QFETCH(bool, displayClear);
    RunFixture& f = *fixture_;
    f.options.stop.UseTicketPreview = true;
    // Shared: the window's end, after the test, still ends its preview through the painter.
    const auto shown = std::make_shared<QString>();
    const QString& ticket = *shown;
    // This painter records the text in place of drawing: row number and stop name, or nothing when
    // the option is off. Each call replaces the last, so the string is what the panel would show
    // now.
    f.control.setTicketPainter([shown](int16_t row, const DataRec& stop, const StopOptions& o) {
        *shown =
            o.UseTicketPreview ? QStringLiteral("%1 %2").arg(row).arg(stop.Chimei()) : QString();
    });
    if (routeSet) {
        QVERIFY(f.control.setRoute({QStringLiteral("2"), QStringLiteral("1")}, nullptr));
        f.control.step(1);
    }
    f.control.setDisplayClear(displayClear);
    const QString before = ticket;
    // Display clear does not empty the ticket: in the third row a route is set and the ticket is
    // there all the same.
    QCOMPARE(before.isEmpty(), !routeSet);

    window_->tabs().setCurrentIndex(0);
    window_->stopView().setCurrentIndex(window_->stopView().model()->index(20, 0));
    window_->previewAction().setChecked(true);
    // The painter is given the row counted from one, so stop index 20 gives 21.
    QCOMPARE(ticket, QStringLiteral("21 %1").arg(window_->document().stops()[20].Chimei()));
    window_->previewAction().setChecked(false);
    QCOMPARE(ticket, before);
    // The strip, unlike the ticket, is blank under display clear as well as without a route:
    // blank, filled and blank for the three rows.
    QVERIFY(f.board.stripName().isEmpty() == (!routeSet || displayClear));
}

void TestRouteEditorWindow::goesWhileItsTablesAreShown() {
    // Laid out and painted, then destroyed: its tables, hidden as they go, must not ask the route
    // they showed after it has gone.
    window_->tabs().setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCoreApplication::processEvents();
    // There is nothing to compare: the test passes when this destruction ends without a crash, and
    // cleanup() then finds the pointer empty.
    window_.reset();
}

// The readings of the stops come from the options' announcement folder as it is now: another
// folder chosen, or its readings file changed, and the readings shown follow.
void TestRouteEditorWindow::readingsFollowTheAnnouncementFolder() {
    RunFixture& f = *fixture_;
    QTemporaryDir other;
    QVERIFY(writeReadings(f.dir.path(), QStringLiteral("中田,イチ\r\n")));
    QVERIFY(writeReadings(other.path(), QStringLiteral("中田,ニイ\r\n")));
    // A window of its own, since window_ was built with a lookup that finds nothing. It is
    // declared after the temporary folder and so is destroyed before it.
    RouteEditorWindow window(f.control, folderReadings);
    window.show();
    window.openRoute(2);
    const QModelIndex reading = window.stopView().model()->index(20, StopTableModel::Reading);
    QCOMPARE(window.document().stops()[20].Chimei(), "中田");
    // The readings may arrive after the route is opened, so the cell is polled for up to ten
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(reading.data().toString(), "イチ", 10000);

    f.options.TapeDataFolder = other.path();
    // The window is told to look at the options again, without the route being reopened.
    window.followFolders();
    QTRY_COMPARE_WITH_TIMEOUT(reading.data().toString(), "ニイ", 10000);

    // Changed in place (another length: a time stamp may not tell): read again at the opening.
    QVERIFY(writeReadings(other.path(), QStringLiteral("中田,サンサン\r\n")));
    window.openRoute(2);
    QTRY_COMPARE_WITH_TIMEOUT(reading.data().toString(), "サンサン", 10000);
}

// Starts a QApplication, which the widgets need, and runs the private slots as tests.
QTEST_MAIN(TestRouteEditorWindow)
#include "test_route_editor_window.moc"
