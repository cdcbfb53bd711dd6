#pragma once

#include "BoardModel.h"
#include "DataIo.h"
#include "OptionStore.h"
#include "RemoteOptions.h"
#include "RunModel.h"
#include "SoundEngine.h"
#include "mdlIniIo.h"
#include "mdlM_Tape.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class BoardMirror;
class BoardView;
class Companion;
class Form1;
class HelpWindow;
class QAction;
class QWidget;
class DriverActions;
class MessageService;
class RemoteActions;
class RemoteServer;
class RemoteWindow;
struct RemoteSettings;
class RouteEditorWindow;
class RouteListPane;
class RunControl;
class frmCtl;
class frmOption;
class mdlSndAPI;

// Owns the three windows and the state shared between them, and runs the start-up sequence.
// main() creates one with the real services; tests create a fresh one per case with recorders.
class FareDisplayApp {
public:
    // The sound engine starts here, early, so that the first chime finds it ready; its songs'
    // synthesizer loads only when a song is asked for.
    FareDisplayApp(MessageService& messages, Companion& companion,
                   const SoundEngineOptions& soundOptions = {});
    ~FareDisplayApp();
    FareDisplayApp(const FareDisplayApp&) = delete;
    FareDisplayApp& operator=(const FareDisplayApp&) = delete;

    // The start-up sequence, in order: blank cells, first-start defaults applied (which creates
    // the panel), panel shown and placed, board placed, shaped and shown,
    // and last the settings file loaded (which may move both windows to their saved places).
    // What the first paint does not need waits for it.
    void startUp();

    // The settings file. Without a location set (tests) none is read or written; main() sets
    // the program's own.
    mdlIniIo& iniIo() { return iniIo_; }

    Form1& board() { return *board_; }
    // The board's scale and full screen, and the menu and keys that choose them.
    BoardView& boardView() { return *boardView_; }
    // The options' values, kept apart from the options dialog until the dialog is first used.
    OptionStore& optionStore() { return optionStore_; }
    // The options dialog and the control panel are created on first use; creating them runs
    // their load steps (the dialog is filled from the option store).
    frmOption& options();
    frmCtl& panel();
    // The user guide's window, created on first use: F1 on the board or the panel opens it, as
    // do the board's menu entries "ヘルプ" and "キー一覧" (at the keys). F1 is none of the
    // driver's keys: it is a shortcut of the two windows.
    HelpWindow& help();

    // The four sound slots "S1".."S4".
    mdlSndAPI& sound() { return *sound_; }
    SoundEngine& soundEngine() { return soundEngine_; }

    // A sound asked for by the route operation (route set, keypad, stepping).
    struct SoundRequest {
        QString fileName;
        QString slotName;
        int16_t waitForEnd = 0;
        int16_t pauseMs = 0;
    };
    // Plays through sound().PlaySoundFile, after telling the observer, if one is set (tests).
    void PlaySoundFile(const QString& fileName, const QString& slotName, int16_t waitForEnd,
                       int16_t pauseMs);
    void setSoundObserver(std::function<void(const SoundRequest&)> observer) {
        soundObserver_ = std::move(observer);
    }

    // Where the run stands and what the board shows, and the route logic that changes them.
    RunModel& run() { return run_; }
    BoardModel& boardModel() { return boardModel_; }
    RunControl& runControl() { return *runControl_; }
    // Every driver action, for the panel's buttons and keys and for any other way in.
    DriverActions& driverActions() { return *driverActions_; }

    // The web service of the board page and the phone's panel page, off until started (its
    // module is opened then); false (told on the error output and in "リモート表示") when its
    // port cannot be had or its module cannot be opened. Null while off.
    bool startRemote(const RemoteOptions& options);
    RemoteServer* remote() { return remote_.get(); }
    // "リモート表示", opened from the panel's fold-out: the service's options and its pairing.
    RemoteWindow& remoteWindow();
    // The options chosen there: kept in their own file beside the settings file, and the
    // service started, restarted or stopped to match.
    void applyRemoteSettings(const RemoteSettings& settings);

    // The fare table and route state, and the announcement tape.
    DataIo& data() { return run_.data(); }
    const DataIo& data() const { return run_.data(); }
    mdlM_Tape& tape() { return tape_; }

    // Makes the speech engine when the panel loads; without a factory there is none (tests of
    // other things). main() sets the real one.
    using SpeechEngineFactory = std::function<std::unique_ptr<SpeechEngine>(SoundEngine&)>;
    void setSpeechEngineFactory(SpeechEngineFactory factory) {
        speechEngineFactory_ = std::move(factory);
    }
    std::unique_ptr<SpeechEngine> makeSpeechEngine() {
        return speechEngineFactory_ ? speechEngineFactory_(soundEngine_) : nullptr;
    }

    // A blocking pause that keeps the windows painting and holds input back (Wait::sleepMs).
    // Tests replace it to look at the board during the pause without waiting for it.
    void pauseMs(int ms);
    void setPause(std::function<void(int)> pause) { pause_ = std::move(pause); }

    // The local date and time that dates and times on tickets are taken from. Tests fix it.
    QDateTime now() const;
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // "路線データの編集", made on first use, and the entry that opens it: on the board's
    // right-click menu and by Ctrl+E on the board and the panel. A window's own shortcut, not a
    // driver action: the driver's table holds what the run does, and editing a route is none of
    // it (nor may display clear or a disabled button stop an author from opening the editor).
    RouteEditorWindow& routeEditor();
    QAction& editRouteAction() { return *editRouteAction_; }
    void showRouteEditor();
    // Asks about the editor's unsaved changes, if any: false when the user keeps them open.
    bool routeEditorMayClose();

    MessageService& messages() { return messages_; }
    Companion& companion() { return companion_; }

    // Writes the forty ticket-number labels for a numbering scheme (0..11).
    void SeirikenNumSet(int16_t scheme, bool addZero);

    // Name of the current stop (row NowIdx + 1); empty before any route is set.
    QString currentStopName() const;

    // Ends the program at once (the panel's close sequence). Tests replace the action.
    void endProgram();
    // True once the program is ending: asked for during start-up (a signal while its message
    // is up, which only ends that message's own loop), main() ends instead of running on.
    bool isEnding() const { return ending_; }
    // The settings are saved also when the program ends without the panel's close: told to
    // terminate (SIGTERM, SIGHUP), asked by the desktop session to save, or quit by it. Those
    // saves tell a failure on the error output, not in a box that would hold the end back.
    void saveOnEveryExit();
    void setEndProgramAction(std::function<void()> action) { endProgram_ = std::move(action); }

private:
    void offerRouteEditor();
    void setRouteAsKeyed(int route);
    void followDataFolders();
    void offerHelp();
    void DefaultSet();
    void showAndPlaceWindows();
    void paintAfterTheBoard(QWidget& window);
    void stopRemote();

    MessageService& messages_;
    Companion& companion_;
    SoundEngine soundEngine_;
    std::unique_ptr<mdlSndAPI> sound_;
    std::function<void(const SoundRequest&)> soundObserver_;
    RunModel run_;
    BoardModel boardModel_;
    SpeechEngineFactory speechEngineFactory_;
    mdlM_Tape tape_;
    std::function<void(int)> pause_;
    std::function<QDateTime()> clock_;
    std::unique_ptr<RunControl> runControl_;
    std::unique_ptr<DriverActions> driverActions_;
    std::unique_ptr<Form1> board_;
    BoardView* boardView_ = nullptr; // owned by the board
    OptionStore optionStore_{*this}; // owns the options dialog
    std::unique_ptr<frmCtl> panel_;
    std::unique_ptr<HelpWindow> help_;
    QAction* helpKey_ = nullptr;         // owned by the board
    QAction* editRouteAction_ = nullptr; // owned by the board
    std::unique_ptr<RouteEditorWindow> routeEditor_;
    RouteListPane* routeList_ = nullptr; // owned by the route editor
    mdlIniIo iniIo_{*this};
    std::function<void()> endProgram_;
    bool ending_ = false; // the settings are saved for this exit already
    // Last, so that the service ends before the windows and models it reads.
    std::unique_ptr<RemoteActions> remoteActions_;
    std::unique_ptr<BoardMirror> boardMirror_;
    std::unique_ptr<RemoteServer> remote_;
    RemoteWindow* remoteWindow_ = nullptr; // owned by the panel
};
