// The editor is opened from the board's right-click menu and by Ctrl+E on the board and on the
// panel, whichever of the two is active.
#include "BoardViewMenu.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "RouteEditorWindow.h"
#include "RouteListPane.h"
#include "ScriptedCompanion.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

// The tests run the whole program object with scripted answers and a silent sound, and reach the
// route editor as a user would: from the board's menu, by key or through the route list. They then
// check the editor, the messages shown and the route set on the board. A new program is started
// for each test row and destroyed after it, while the message recorder and the companion live on
// through the run. Tests that count messages therefore clear the recorder first and queue their
// answers before the action that asks.
class TestRouteEditorOpening : public QObject {
    Q_OBJECT
private slots:
    void init() {
        app_ = std::make_unique<FareDisplayApp>(messages_, companion_, quietSound());
        app_->startUp();
    }
    // The program goes before the next init builds another, while the services it was given still
    // exist.
    void cleanup() { app_.reset(); }
    void fromTheBoardsMenu();
    void byCtrlE_data();
    void byCtrlE();
    void endingTheProgramAsksAboutUnsavedChanges_data();
    void endingTheProgramAsksAboutUnsavedChanges();
    void theRouteListOpensAndSetsRoutes();
    void theEditorFollowsTheOptionsFolders();
    void aNewUsersFirstRoute_data();
    void aNewUsersFirstRoute();

private:
    RecordingMessageService messages_;
    ScriptedCompanion companion_;
    // Declared after the two services, so it is destroyed before them should it still exist when
    // the test object goes.
    std::unique_ptr<FareDisplayApp> app_;
};

void TestRouteEditorOpening::fromTheBoardsMenu() {
    BoardViewMenu menu(app_->boardView(), &app_->board());
    // Before the help's two entries, which end the menu.
    const QList<QAction*> entries = menu.actions();
    QVERIFY(entries.size() >= 3);
    // Counted from the end, so entries added at the top of the menu do not shift it. The size
    // check above keeps the index from going negative.
    QAction* entry = entries[entries.size() - 3];
    QCOMPARE(entry->text(), "路線データの編集...");
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    entry->trigger();
    QVERIFY(app_->routeEditor().isVisible());
    QCOMPARE(app_->routeEditor().windowTitle(), "路線データの編集");
}

void TestRouteEditorOpening::byCtrlE_data() {
    QTest::addColumn<bool>("onBoard");
    QTest::newRow("board") << true;
    QTest::newRow("panel") << false;
}

void TestRouteEditorOpening::byCtrlE() {
    QFETCH(bool, onBoard);
    // The board and the panel are of different classes, so one side is cast to give both a common
    // type.
    QWidget& window = onBoard ? static_cast<QWidget&>(app_->board()) : app_->panel();
    window.activateWindow();
    // Shortcuts normally work in the active window alone, and activation may come later than the
    // request, so the key is sent after waiting for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    // Polls while events are processed, as the editor need not be visible as soon as the key event
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(app_->routeEditor().isVisible(), 10000);
}

void TestRouteEditorOpening::endingTheProgramAsksAboutUnsavedChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("破棄") << int(MsgAnswer::Discard) << true;
    QTest::newRow("キャンセル") << int(MsgAnswer::Cancel) << false;
}

void TestRouteEditorOpening::endingTheProgramAsksAboutUnsavedChanges() {
    QFETCH(int, answer);
    QFETCH(bool, ends);
    bool ended = false;
    // Stands in for really ending the program, which would stop the test. The flag records whether
    // the end was reached.
    app_->setEndProgramAction([&ended] { ended = true; });
    QTemporaryDir dir;
    QFile fares(dir.filePath("4.hy3"));
    QVERIFY(fares.open(QIODevice::WriteOnly));
    fares.write(Hy3File::write(std::vector<DataRec>(3)));
    // Closed before the editor opens the route, so that the buffered bytes are in the file by
    // then.
    fares.close();
    app_->options().setFareDataFolder(dir.path());
    RouteEditorWindow& editor = app_->routeEditor();
    editor.openRoute(4);
    QCOMPARE(editor.document().stops().size(), size_t(3));
    QCOMPARE(editor.document().setField(0, RouteDocument::NameField, "駅前"), std::nullopt);
    messages_.clear();
    // Answers are used in the order queued. The first agrees to end the program, the second
    // answers the question about unsaved changes, which is why that text is expected at index 1.
    messages_.queueAnswer(MsgAnswer::Yes);
    messages_.queueAnswer(MsgAnswer(answer));
    // QWidget::close returns false when the window refuses to close, as it must after a cancel.
    QCOMPARE(app_->panel().close(), ends);
    QCOMPARE(ended, ends);
    QCOMPARE(messages_.shown().size(), 2);
    QCOMPARE(messages_.shown()[1].text, "系統4の変更は保存されていません。保存しますか？");
}

// The list of the options' folder at the editor's left: activating a route opens it in the
// editor, a double-click sets it on the board as the panel's keys would.
void TestRouteEditorOpening::theRouteListOpensAndSetsRoutes() {
    QTemporaryDir dir;
    for (const char* name : {"4.hy3", "7.hy3"}) {
        QFile fares(dir.filePath(name));
        QVERIFY(fares.open(QIODevice::WriteOnly));
        // The file is closed by its destructor at the end of each pass, before the folder is read.
        fares.write(Hy3File::write(std::vector<DataRec>(3)));
    }
    app_->options().setFareDataFolder(dir.path());
    RouteEditorWindow& editor = app_->routeEditor();
    auto* list = editor.findChild<RouteListPane*>();
    QVERIFY(list);
    QCOMPARE(list->model()->rowCount(), 2);
    // The list's signals are emitted directly in place of mouse clicks, so this covers what the
    // program does with them, not how the list raises them.
    emit list->routeOpenRequested(7);
    QCOMPARE(editor.document().route(), 7);
    // Route 7 is open in the editor at this point. Another route can be set without being opened
    // first.
    emit list->routeSetRequested(4);
    QVERIFY(app_->run().routeSet());
    QCOMPARE(app_->run().KeitoStr(), "4");
    QCOMPARE(app_->run().Kukan(), int16_t(1));
}

// The folders changed in the options while the editor is open: its list shows the new folder's
// routes at the options' "OK", not only at the editor's next opening.
void TestRouteEditorOpening::theEditorFollowsTheOptionsFolders() {
    QTemporaryDir first;
    QTemporaryDir second;
    // One route in each folder with a different number, so the number and not the row count shows
    // which folder is listed.
    for (const QString& path : {first.filePath("4.hy3"), second.filePath("9.hy3")}) {
        QFile fares(path);
        QVERIFY(fares.open(QIODevice::WriteOnly));
        fares.write(Hy3File::write(std::vector<DataRec>(3)));
    }
    app_->options().setFareDataFolder(first.path());
    app_->showRouteEditor();
    auto* list = app_->routeEditor().findChild<RouteListPane*>();
    QVERIFY(list);
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->item(0)->text(), "4");

    app_->options().setFareDataFolder(second.path());
    // Accepting is what the "OK" button does. The list must follow from this alone, without the
    // editor being shown again.
    app_->options().accept();
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->item(0)->text(), "9");
}

void TestRouteEditorOpening::aNewUsersFirstRoute_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("set");
    QTest::newRow("保存") << int(MsgAnswer::Save) << true;
    QTest::newRow("キャンセル") << int(MsgAnswer::Cancel) << false;
}

// A new user's way from an empty folder: the editor opened from the board's menu before any
// route says what to do; "新規", two stops typed in, and a double-click on the list with the
// edits unsaved asks to save them first, so that the board shows what was typed.
void TestRouteEditorOpening::aNewUsersFirstRoute() {
    QFETCH(int, answer);
    QFETCH(bool, set);
    QTemporaryDir dir;
    // Both folders are the same empty one, so the saved route goes into the scratch folder.
    app_->options().setFareDataFolder(dir.path());
    app_->options().setTapeDataFolder(dir.path());
    BoardViewMenu menu(app_->boardView(), &app_->board());
    const QList<QAction*> entries = menu.actions();
    entries[entries.size() - 3]->trigger();
    RouteEditorWindow& editor = app_->routeEditor();
    // A child widget counts as visible only while its window is shown, so the checks on the hint
    // and the tabs wait for the window.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* hint = editor.findChild<QLabel*>("lblHint");
    QVERIFY(hint && hint->isVisible());
    QVERIFY(!editor.tabs().isVisible());
    QCOMPARE(
        hint->text(),
        QStringLiteral("系統が開かれていません。\n\n"
                       "左の一覧の系統をクリックすると、ここで編集できます"
                       "(ダブルクリックで表示器に設定します)。\n"
                       "新しい系統は一覧の下の「新規」で作れます。"
                       "GTFS-JP のデータからは「GTFSから取り込み...」で作れます。\n\n"
                       "一覧には、オプションで選んだ運賃データのフォルダー(%1)の系統が出ます。")
            .arg(QDir::toNativeSeparators(dir.path())));

    auto* list = editor.findChild<RouteListPane*>();
    // Replaces the question for the new route's number, which would otherwise wait for a user. It
    // accepts the number suggested, which must be 1 in an empty folder.
    list->setNumberQuestion(
        [](QWidget*, const QString&, int suggested) { return std::optional(suggested); });
    list->newAction()->trigger();
    QCOMPARE(editor.document().route(), 1);
    QVERIFY(editor.tabs().isVisible());
    QVERIFY(!hint->isVisible());
    RouteDocument& route = editor.document();
    // A new route already has one stop, so the first name needs no insertion and a single
    // insertion makes two stops.
    QCOMPARE(route.setField(0, RouteDocument::NameField, "駅前"), std::nullopt);
    QCOMPARE(route.insertStop(1), std::nullopt);
    QCOMPARE(route.setField(1, RouteDocument::NameField, "車庫"), std::nullopt);
    QCOMPARE(route.setField(1, RouteDocument::FirstColumnField, "210"), std::nullopt);

    messages_.clear();
    messages_.queueAnswer(MsgAnswer(answer));
    // The route asked for is the one being edited, so the question about saving must come before
    // it is set.
    emit list->routeSetRequested(1);
    QCOMPARE(messages_.shown().size(), 1);
    QCOMPARE(messages_.shown()[0].text, "系統1の変更は保存されていません。保存しますか？");
    QCOMPARE(app_->run().routeSet(), set);
    // Saving clears the modified mark. A cancel keeps the edits unsaved and sets no route.
    QCOMPARE(editor.isWindowModified(), !set);
    if (set) {
        QCOMPARE(app_->boardModel().stripName(), "駅前");
        // The running program counts stops from 1, so its row 2 is the editor's stop 1, where 210
        // was typed.
        QCOMPARE(app_->run().data().row(2).col(1), int16_t(210));
    }
}

QTEST_MAIN(TestRouteEditorOpening)
#include "test_route_editor_opening.moc"
