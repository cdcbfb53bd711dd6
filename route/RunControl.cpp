#include "RunControl.h"

#include "BoardModel.h"
#include "FileSystem.h"
#include "MessageService.h"
#include "PanelPictureFile.h"
#include "RunModel.h"
#include "StopStepping.h"
#include "mdlM_Tape.h"

namespace {

struct BacklightMode {
    uint32_t labelColor;
    bool userPicture;
    QString picturePath;
};

BacklightMode backlightMode(const RunOptions& options, int index) {
    const bool individual = options.PanelIndividual;
    switch (index) {
    case 1:
        return {options.TicketNumberColorOn1, individual && options.PanelOn1User,
                options.PanelOn1Picture};
    case 2:
        return {options.TicketNumberColorOn2, individual && options.PanelOn2User,
                options.PanelOn2Picture};
    default:
        return {options.TicketNumberColorOff, individual && options.PanelOffUser,
                options.PanelOffPicture};
    }
}

PreAnnounceChimes chimesOf(const RunOptions& options) {
    return {options.PreAnnounceByFlag,
            options.PreAnnounceSync,
            options.PreAnnounceSound,
            {options.PreAnnounceSound1, options.PreAnnounceSound2, options.PreAnnounceSound3}};
}

} // namespace

RunControl::RunControl(const RunServices& services, QObject* parent)
    : QObject(parent), services_(services) {
    connect(&services_.run, &RunModel::lateNightChanged, this, [this] {
        // Nothing to follow before the first route set, and nothing shows under display clear.
        const RunModel& run = services_.run;
        if (run.routeSet() && !run.displayClear())
            stopDisplay_.showCellsAgain(run.currentRow());
    });
}

void RunControl::pressKey(int index) {
    services_.playSound(services_.options().ResetSound, QStringLiteral("S1"), 0, 0);
    services_.run.pressEntryKey(index);
}

void RunControl::routeListClicked() {
    services_.playSound(services_.options().ResetSound, QStringLiteral("S1"), 0, 0);
}

void RunControl::sectionListClicked() {
    services_.playSound(services_.options().RouteSetSound, QStringLiteral("S1"), 0, 0);
}

bool RunControl::setRoute(const RouteSetter::Entry& entry, QWidget* owner) {
    if (!routeSetter_.setRoute(entry, owner))
        return false;
    services_.run.markRouteSet();
    fixTicketDate();
    DispData(services_.run.currentRow());
    return true;
}

void RunControl::fixTicketDate() {
    const StopOptions options = services_.stopOptions();
    switch (options.TicketDateMode) {
    case 0:
    case 1:
        SeiriDate_ = RouteSetter::dateText(services_.now().date());
        break;
    case 2:
        SeiriDate_ = options.TicketFixedDate;
        break;
    default:
        break;
    }
}

void RunControl::step(int index) {
    if (index != 0 && index != 1)
        return;
    RunModel& run = services_.run;
    const auto direction =
        index == 1 ? StopStepping::Direction::Forward : StopStepping::Direction::Back;
    if (!StopStepping::step(run.data(), direction))
        return;
    run.stopWritten();
    const int16_t row = run.currentRow();
    const RunOptions options = services_.options();
    const QString sound = StopStepping::stepSound(options, run.data().row(row));
    // With waiting, the fares change once the chime has ended.
    if (!sound.isEmpty())
        services_.playSound(sound, QStringLiteral("S2"), options.StepSoundSync ? 1 : 0, 0);
    DispData(row);
}

void RunControl::DispData(int16_t row) {
    stopDisplay_.DispData(row);
}

void RunControl::previewStop(int16_t row, const DataRec& stop) {
    stopDisplay_.showStop(row, stop);
}

void RunControl::endPreview() {
    const RunModel& run = services_.run;
    if (run.routeSet() && !run.displayClear()) {
        DispData(run.currentRow());
        return;
    }
    // Before any route, and under display clear, the board is blank; the panel's ticket is the
    // run's own again (display clear leaves it), and none before any route.
    blankBoard();
    if (run.routeSet())
        stopDisplay_.drawTicket(run.currentRow());
    else
        stopDisplay_.clearTicket();
}

void RunControl::blankBoard() {
    BoardModel& board = services_.board;
    board.showStripName(QString());
    board.setAllCells(BoardModel::CellLook::Blank);
}

void RunControl::redrawTicket() {
    // Before the first route set no ticket is shown.
    if (services_.run.routeSet())
        stopDisplay_.drawTicket(services_.run.currentRow());
}

void RunControl::setDisplayClear(bool on) {
    RunModel& run = services_.run;
    if (run.displayClear() == on)
        return;
    if (on) {
        displayClearOn();
        return;
    }
    run.setDisplayClear(false);
    DispData(run.currentRow());
}

void RunControl::displayClearOn() {
    blankBoard();
    services_.run.setDisplayClear(true);
}

void RunControl::setLateNight(bool on) {
    services_.run.setLateNight(on);
}

void RunControl::setBacklight(int16_t index, QWidget* owner) {
    if (index < 0 || index > 2)
        return;
    BoardModel& board = services_.board;
    board.setBacklight(index);
    const BacklightMode mode = backlightMode(services_.options(), index);

    int errorNumber = 0;
    if (!mode.userPicture) {
        board.setBuiltInPicture(index);
    } else if (FileSystem::FileExists(mode.picturePath)) {
        const PanelPictureFile::Loaded loaded = PanelPictureFile::load(mode.picturePath);
        if (loaded.errorNumber == 0)
            board.setUserPicture(loaded.image);
        errorNumber = loaded.errorNumber;
    }
    if (errorNumber != 0)
        services_.messages.show(owner, {QStringLiteral("エラー"),
                                        PanelPictureFile::errorMessage(errorNumber),
                                        MsgIcon::Critical, MsgButtons::Ok});
    board.setLabelColor(mode.labelColor);
}

void RunControl::tapeNext() {
    tapeMove(&mdlM_Tape::TapeNext, 1);
}

void RunControl::tapeBack() {
    tapeMove(&mdlM_Tape::TapeBack, 0);
}

void RunControl::tapeMove(TapeMove move, int dataIndex) {
    const ChimePlayer play = [this](const QString& file, const QString& slot, int16_t wait) {
        services_.playSound(file, slot, wait, 0);
    };
    // The linked data step, and with it the stepping chime, comes before the voice, so that a
    // chime played to its end is never heard over the announcement's first words.
    bool stepped = false;
    (services_.tape.*move)(chimesOf(services_.options()), play, [this, dataIndex, &stepped] {
        tapeStepped(dataIndex);
        stepped = true;
    });
    if (!stepped) // refused at either end: nothing is said, the entry still steps the data
        tapeStepped(dataIndex);
}

void RunControl::tapeStop() {
    services_.tape.StopSpeech();
}

void RunControl::tapeStepped(int dataIndex) {
    const mdlM_Tape& tape = services_.tape;
    services_.run.setTapeEntry(tape.TapePos(), tape.TapeCount());
    // The entry the tape now stands on steps the data too, also when the tape refused to move.
    if (tape.LinkToData(tape.TapePos()) == 1)
        step(dataIndex);
}
