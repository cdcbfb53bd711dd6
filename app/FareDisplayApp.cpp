#include "FareDisplayApp.h"

#include "BoardMirror.h"
#include "BoardView.h"
#include "DriverActions.h"
#include "Form1.h"
#include "FreedMemory.h"
#include "HelpWindow.h"
#include "PanelPicture.h"
#include "RemoteActions.h"
#include "RemoteModule.h"
#include "RemoteServer.h"
#include "RemoteSettings.h"
#include "RemoteWindow.h"
#include "RouteEditorWindow.h"
#include "RouteListPane.h"
#include "RunControl.h"
#include "SeirikenNumbers.h"
#include "TerminationSignal.h"
#include "Wait.h"
#include "WindowShape.h"
#include "frmCtl.h"
#include "frmOption.h"
#include "mdlSndAPI.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

namespace {

// Qt blends and scales large images on the global pool's threads, at the first paints mostly:
// idle this long they end (Qt's own default is 30 s), and their stacks go with them.
constexpr int IdleImageThreadMs = 1000;
// This long after the board's first paint the start's work (the panel's paint too) is done and
// its image threads have ended: the memory freed on the way goes back to the system, once.
constexpr int StartSettledMs = 2000;

void giveBackWhatTheStartFrees(Form1& board) {
    QThreadPool::globalInstance()->setExpiryTimeout(IdleImageThreadMs);
    QObject::connect(
        &board, &Form1::firstPainted, &board,
        [] { QTimer::singleShot(StartSettledMs, [] { FreedMemory::giveBack(); }); },
        Qt::SingleShotConnection);
}

} // namespace

FareDisplayApp::FareDisplayApp(MessageService& messages, Companion& companion,
                               const SoundEngineOptions& soundOptions)
    : messages_(messages), companion_(companion), soundEngine_(soundOptions),
      sound_(std::make_unique<mdlSndAPI>(soundEngine_)), pause_(&Wait::sleepMs),
      clock_(&QDateTime::currentDateTime),
      runControl_(std::make_unique<RunControl>(RunServices{
          run_, boardModel_, tape_, messages_, [this] { return optionStore_.runOptions(); },
          [this] { return optionStore_.stopOptions(); },
          [this](const QString& file, const QString& slot, int16_t wait, int16_t pause) {
              PlaySoundFile(file, slot, wait, pause);
          },
          [this](int ms) { pauseMs(ms); }, [this] { return now(); }})),
      driverActions_(std::make_unique<DriverActions>(
          *runControl_, [this]() -> QWidget* { return &panel(); },
          [this](bool keypad) { panel().Command1_Click(keypad ? 1 : 0); })),
      board_(std::make_unique<Form1>(companion, boardModel_, run_)),
      endProgram_([] { QCoreApplication::exit(0); }) {
    board_->imgRes[0] = PanelPicture::builtIn();
    boardView_ = new BoardView(*board_);
    offerRouteEditor();
    offerHelp();
}

void FareDisplayApp::offerRouteEditor() {
    editRouteAction_ = new QAction(QStringLiteral("路線データの編集..."), board_.get());
    editRouteAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QObject::connect(editRouteAction_, &QAction::triggered, board_.get(),
                     [this] { showRouteEditor(); });
    // A shortcut works only in a window that holds its action: the board gets it here, the panel
    // in panel().
    board_->addAction(editRouteAction_);
    boardView_->addMenuEntry(editRouteAction_);
}

void FareDisplayApp::offerHelp() {
    helpKey_ = new QAction(QStringLiteral("ヘルプ"), board_.get());
    helpKey_->setShortcut(QKeySequence(Qt::Key_F1));
    helpKey_->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(helpKey_, &QAction::triggered, board_.get(), [this] { help().showGuide(); });
    board_->addAction(helpKey_);
    auto* keys = new QAction(QStringLiteral("キー一覧"), board_.get());
    QObject::connect(keys, &QAction::triggered, board_.get(), [this] { help().showKeys(); });
    boardView_->addMenuEntry(helpKey_);
    boardView_->addMenuEntry(keys);
}

HelpWindow& FareDisplayApp::help() {
    if (!help_)
        help_ = std::make_unique<HelpWindow>();
    return *help_;
}

RouteEditorWindow& FareDisplayApp::routeEditor() {
    // Both the editor and its list must be set before followDataFolders runs, since it uses the
    // two without a check. The editor is also the context of the connections, so they end with it.
    if (!routeEditor_) {
        routeEditor_ = std::make_unique<RouteEditorWindow>(*runControl_);
        routeList_ = new RouteListPane(messages_, companion_);
        QObject::connect(routeList_, &RouteListPane::routeSetRequested, routeEditor_.get(),
                         [this](int route) {
                             // The board shows what the files hold: unsaved edits first.
                             if (routeEditor_->maySetOnBoard(route))
                                 setRouteAsKeyed(route);
                         });
        routeEditor_->setRouteList(routeList_);
        followDataFolders();
        // An open editor follows the folders chosen in the options at once.
        QObject::connect(&options(), &QDialog::accepted, routeEditor_.get(),
                         [this] { followDataFolders(); });
    }
    return *routeEditor_;
}

bool FareDisplayApp::routeEditorMayClose() {
    // An editor that was never made has nothing unsaved, so it does not stand in the way;
    // otherwise the editor decides.
    return !routeEditor_ || routeEditor_->maySetAside();
}

void FareDisplayApp::followDataFolders() {
    const RunOptions options = runControl_->services().options();
    routeList_->setFolders({options.FareDataFolder, options.TapeDataFolder});
    routeEditor_->followFolders();
}

// The keys a driver presses for the route: "系統", its digits, "区間" (cleared: the first
// section), then "リセット" on the panel.
void FareDisplayApp::setRouteAsKeyed(int route) {
    runControl_->pressKey(RouteEntry::RouteKey);
    // Route 12 presses 1 and then 2. The number must not be negative, as a minus sign is no digit
    // key.
    for (const QChar digit : QString::number(route))
        runControl_->pressKey(digit.digitValue());
    runControl_->pressKey(RouteEntry::SectionKey);
    panel().Command1_Click(1);
}

void FareDisplayApp::showRouteEditor() {
    RouteEditorWindow& editor = routeEditor();
    followDataFolders(); // the options may have changed them since
    // The route on the board is the one an author most likely wants to change.
    if (editor.isHidden() && run_.routeSet())
        editor.openRoute(DataIo::routeName(run_.KeitoStr()).toInt());
    editor.show();
    editor.raise();
    editor.activateWindow();
}

FareDisplayApp::~FareDisplayApp() {
    // Before the run it previews on.
    routeEditor_.reset();
    stopRemote();
}

void FareDisplayApp::stopRemote() {
    if (remoteWindow_)
        remoteWindow_->showService(nullptr);
    remote_.reset();
}

bool FareDisplayApp::startRemote(const RemoteOptions& options) {
    stopRemote();
    if (!remoteActions_) {
        remoteActions_ = std::make_unique<RemoteActions>(*driverActions_, run_, tape_);
        boardMirror_ = std::make_unique<BoardMirror>(*board_, companion_, boardModel_, run_);
    }
    remote_ = RemoteModule::makeServer(*remoteActions_, *boardMirror_, options, &soundEngine_);
    if (!remote_) {
        std::fprintf(stderr, "%s\n", RemoteModule::missingText().toLocal8Bit().constData());
        if (remoteWindow_)
            remoteWindow_->showModuleMissing();
        return false;
    }
    const bool started = remote_->start();
    if (!started)
        remote_.reset();
    if (remoteWindow_) {
        if (started)
            remoteWindow_->showService(remote_.get());
        else
            remoteWindow_->showStartFailure(options.port);
    }
    return started;
}

RemoteWindow& FareDisplayApp::remoteWindow() {
    if (!remoteWindow_) {
        remoteWindow_ = new RemoteWindow(&panel());
        remoteWindow_->setSettings(RemoteSettings::load(
            iniIo_.location().sibling(QStringLiteral(".remote.ini")).loadPath()));
        remoteWindow_->showService(remote_.get());
        QObject::connect(remoteWindow_, &RemoteWindow::settingsChanged,
                         [this](const RemoteSettings& settings) { applyRemoteSettings(settings); });
        QObject::connect(remoteWindow_, &RemoteWindow::newTokenAsked, [this] {
            if (!remote_)
                return;
            remote_->renewToken();
            remoteWindow_->showService(remote_.get());
        });
    }
    return *remoteWindow_;
}

void FareDisplayApp::applyRemoteSettings(const RemoteSettings& settings) {
    settings.save(iniIo_.location().sibling(QStringLiteral(".remote.ini")).savePath());
    if (settings.enabled) {
        startRemote(settings.options);
        return;
    }
    stopRemote();
}

frmOption& FareDisplayApp::options() {
    return optionStore_.dialog();
}

frmCtl& FareDisplayApp::panel() {
    if (!panel_) {
        panel_ = std::make_unique<frmCtl>(*this);
        board_->setControlPanel(panel_.get());
        // Both actions come from the constructor's offer calls, so panel() must not be called
        // before those have run.
        panel_->addAction(helpKey_);
        panel_->addAction(editRouteAction_);
    }
    return *panel_;
}

void FareDisplayApp::startUp() {
    // The program ends through the panel's close sequence alone, never because a window closed
    // or hid (the panel is a tool window, which Qt's last-window rule does not count).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    giveBackWhatTheStartFrees(*board_);
    board_->DegitInit();
    DefaultSet();
    showAndPlaceWindows();
    WindowShape::setRoundRectRegion(board_.get(), 1, 1);
    board_->update();
    board_->show();
    iniIo_.LoadIni();
    boardView_->applyKeptChoice(iniIo_.location().sibling(QStringLiteral(".ini")));
    const RemoteSettings remote =
        RemoteSettings::load(iniIo_.location().sibling(QStringLiteral(".remote.ini")).loadPath());
    if (remote.enabled)
        startRemote(remote.options);
}

void FareDisplayApp::DefaultSet() {
    optionStore_.setTicketNumberDefaults();
    // One built-in panel picture serves all three backlight states.
    board_->setPicture(board_->imgRes[0]);
    board_->imgRes[1] = board_->imgRes[0];
    board_->imgRes[2] = board_->imgRes[0];
    optionStore_.SetProp();
}

void FareDisplayApp::showAndPlaceWindows() {
    frmCtl& controlPanel = panel();
    paintAfterTheBoard(controlPanel);
    controlPanel.show();
    WindowShape::raiseWithoutMove(&controlPanel);
    board_->move(0, 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    WindowShape::moveFrameToBottomRight(&controlPanel, area);
}

// The panel is shown first, and its first paint (many fonts and controls) would come before the
// board's: it waits for the board's, or a moment should the board not be painted at once (a
// window out of sight is not painted).
void FareDisplayApp::paintAfterTheBoard(QWidget& window) {
    window.setUpdatesEnabled(false);
    // Once: enabling updates repaints the whole window.
    auto paintNow = [&window] {
        if (!window.updatesEnabled())
            window.setUpdatesEnabled(true);
    };
    QObject::connect(board_.get(), &Form1::firstPainted, &window, paintNow,
                     Qt::SingleShotConnection);
    constexpr int LongestWaitMs = 250;
    QTimer::singleShot(LongestWaitMs, &window, paintNow);
}

// The global function of the same name does the work. Without the leading colons the name would
// find this method, which takes only two arguments.
void FareDisplayApp::SeirikenNumSet(int16_t scheme, bool addZero) {
    ::SeirikenNumSet(boardModel_, messages_, board_.get(), scheme, addZero);
}

void FareDisplayApp::PlaySoundFile(const QString& fileName, const QString& slotName,
                                   int16_t waitForEnd, int16_t pauseMs) {
    // The observer hears of the request before it is played, so it is told whatever comes of the
    // playing.
    if (soundObserver_)
        soundObserver_({fileName, slotName, waitForEnd, pauseMs});
    sound_->PlaySoundFile(fileName, slotName, waitForEnd, pauseMs);
}

void FareDisplayApp::pauseMs(int ms) {
    // With no pause function set, the wait is skipped and the caller goes straight on.
    if (pause_)
        pause_(ms);
}

QDateTime FareDisplayApp::now() const {
    // With no clock function set, the system's time is used.
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

QString FareDisplayApp::currentStopName() const {
    return run_.currentStopName();
}

void FareDisplayApp::endProgram() {
    // Set before the exit is asked for: the aboutToQuit handler then skips its save, so a caller
    // that wants the settings kept must save them before calling this.
    ending_ = true;
    if (endProgram_)
        endProgram_();
}

void FareDisplayApp::saveOnEveryExit() {
    // The board is the context of all three connections, so none of them fires after it is gone.
    QObject* whileTheBoardLives = board_.get();
    // No one may be there to click a message box: a failed save is told on the error output.
    constexpr auto unattended = mdlIniIo::FailureReport::ErrorOutput;
    QObject::connect(&TerminationSignal::instance(), &TerminationSignal::received,
                     whileTheBoardLives, [this] {
                         // A first signal saves and then ends the program; a signal that comes
                         // while it is already ending does not save again.
                         if (!ending_)
                             iniIo_.SaveIni(unattended);
                         endProgram();
                     });
    // The session may yet be cancelled: this save ends nothing.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, whileTheBoardLives,
                     [this](QSessionManager&) { iniIo_.SaveIni(unattended); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, whileTheBoardLives, [this] {
        // Catches an exit that did not pass through endProgram(). After a cancelled session
        // ending_ is still false, so the later real exit saves once more.
        if (!ending_) {
            ending_ = true;
            iniIo_.SaveIni(unattended);
        }
    });
}
