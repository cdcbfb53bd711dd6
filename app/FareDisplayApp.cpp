#include "FareDisplayApp.h"

#include "BoardView.h"
#include "DriverActions.h"
#include "Form1.h"
#include "PanelPicture.h"
#include "RunControl.h"
#include "SeirikenNumbers.h"
#include "TerminationSignal.h"
#include "Wait.h"
#include "WindowShape.h"
#include "frmCtl.h"
#include "frmOption.h"
#include "mdlSndAPI.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>

FareDisplayApp::FareDisplayApp(MessageService& messages, Companion& companion,
                               const SoundEngineOptions& soundOptions)
    : messages_(messages), companion_(companion), soundEngine_(soundOptions),
      sound_(std::make_unique<mdlSndAPI>(soundEngine_)), pause_(&Wait::sleepMs),
      clock_(&QDateTime::currentDateTime),
      runControl_(std::make_unique<RunControl>(RunServices{
          run_, boardModel_, tape_, messages_, [this] { return options().runOptions(); },
          [this] { return options().stopOptions(); },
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
}

FareDisplayApp::~FareDisplayApp() = default;

frmOption& FareDisplayApp::options() {
    if (!options_)
        options_ = std::make_unique<frmOption>(*this);
    return *options_;
}

frmCtl& FareDisplayApp::panel() {
    if (!panel_) {
        panel_ = std::make_unique<frmCtl>(*this);
        board_->setControlPanel(panel_.get());
    }
    return *panel_;
}

void FareDisplayApp::startUp() {
    // The program ends through the panel's close sequence alone, never because a window closed
    // or hid (the panel is a tool window, which Qt's last-window rule does not count).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    board_->DegitInit();
    DefaultSet();
    showAndPlaceWindows();
    WindowShape::setRoundRectRegion(board_.get(), 1, 1);
    board_->update();
    board_->show();
    iniIo_.LoadIni();
    boardView_->applyKeptChoice(iniIo_.location().sibling(QStringLiteral(".ini")));
}

void FareDisplayApp::DefaultSet() {
    frmOption& dialog = options();
    dialog.setAutoTicketNumbers(true);
    dialog.setTicketNumberColorOff(0x00FFFFFF);
    dialog.setTicketNumberColorOn1(0x00C0FFC0);
    dialog.setTicketNumberColorOn2(0x0080C0FF);
    // One built-in panel picture serves all three backlight states.
    board_->setPicture(board_->imgRes[0]);
    board_->imgRes[1] = board_->imgRes[0];
    board_->imgRes[2] = board_->imgRes[0];
    dialog.SetProp();
}

void FareDisplayApp::showAndPlaceWindows() {
    frmCtl& controlPanel = panel();
    controlPanel.show();
    WindowShape::raiseWithoutMove(&controlPanel);
    board_->move(0, 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    WindowShape::moveFrameToBottomRight(&controlPanel, area);
}

void FareDisplayApp::SeirikenNumSet(int16_t scheme, bool addZero) {
    ::SeirikenNumSet(boardModel_, messages_, board_.get(), scheme, addZero);
}

void FareDisplayApp::PlaySoundFile(const QString& fileName, const QString& slotName,
                                   int16_t waitForEnd, int16_t pauseMs) {
    if (soundObserver_)
        soundObserver_({fileName, slotName, waitForEnd, pauseMs});
    sound_->PlaySoundFile(fileName, slotName, waitForEnd, pauseMs);
}

void FareDisplayApp::pauseMs(int ms) {
    if (pause_)
        pause_(ms);
}

QDateTime FareDisplayApp::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

QString FareDisplayApp::currentStopName() const {
    return run_.currentStopName();
}

void FareDisplayApp::endProgram() {
    ending_ = true;
    if (endProgram_)
        endProgram_();
}

void FareDisplayApp::saveOnEveryExit() {
    QObject* whileTheBoardLives = board_.get();
    // No one may be there to click a message box: a failed save is told on the error output.
    constexpr auto unattended = mdlIniIo::FailureReport::ErrorOutput;
    QObject::connect(&TerminationSignal::instance(), &TerminationSignal::received,
                     whileTheBoardLives, [this] {
                         if (!ending_)
                             iniIo_.SaveIni(unattended);
                         endProgram();
                     });
    // The session may yet be cancelled: this save ends nothing.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, whileTheBoardLives,
                     [this](QSessionManager&) { iniIo_.SaveIni(unattended); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, whileTheBoardLives, [this] {
        if (!ending_) {
            ending_ = true;
            iniIo_.SaveIni(unattended);
        }
    });
}
