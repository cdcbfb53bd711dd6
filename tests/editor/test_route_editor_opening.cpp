// The editor is opened from the board's right-click menu and by Ctrl+E on the board and on the
// panel, whichever of the two is active.
#include "BoardViewMenu.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "RouteEditorWindow.h"
#include "ScriptedCompanion.h"
#include "frmCtl.h"

#include <QTest>

class TestRouteEditorOpening : public QObject {
    Q_OBJECT
private slots:
    void init() {
        app_ = std::make_unique<FareDisplayApp>(messages_, companion_, quietSound());
        app_->startUp();
    }
    void cleanup() { app_.reset(); }
    void fromTheBoardsMenu();
    void byCtrlE_data();
    void byCtrlE();

private:
    RecordingMessageService messages_;
    ScriptedCompanion companion_;
    std::unique_ptr<FareDisplayApp> app_;
};

void TestRouteEditorOpening::fromTheBoardsMenu() {
    BoardViewMenu menu(app_->boardView(), &app_->board());
    QAction* entry = menu.actions().last();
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
    QWidget& window = onBoard ? static_cast<QWidget&>(app_->board()) : app_->panel();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(app_->routeEditor().isVisible(), 10000);
}

QTEST_MAIN(TestRouteEditorOpening)
#include "test_route_editor_opening.moc"
