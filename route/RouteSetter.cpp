#include "RouteSetter.h"

#include "AppIdentity.h"
#include "BoardModel.h"
#include "DataIo.h"
#include "FailureText.h"
#include "MessageService.h"
#include "RouteEntry.h"
#include "RunModel.h"
#include "RunServices.h"
#include "Wait.h"
#include "mdlM_Tape.h"

#include <QDate>

#include <exception>

bool RouteSetter::setRoute(const Entry& entry, QWidget* owner) {
    const RunOptions options = services_.options();
    // Played first, whatever follows.
    services_.playSound(options.RouteSetSound, QStringLiteral("S1"), 0, 0);
    // Read before the fare data but put on the tape only with a route that loads: a refused
    // route leaves the tape as it was, and a list that does not read never stops the fares.
    mdlM_Tape::StagedTape tape = mdlM_Tape::ReadTape(DataIo::folderPrefix(options.TapeDataFolder),
                                                     DataIo::routeName(entry.keitoStr));
    try {
        if (!loadRoute(entry, options, owner))
            return false;
        services_.tape.CommitTape(std::move(tape));
        services_.run.setNewTape(services_.tape.TapePos(), services_.tape.TapeCount());
        runLampTest();
        return true;
    } catch (const std::exception& failure) {
        showFailure(owner, FailureText::describe(failure));
        return false;
    }
}

bool RouteSetter::loadRoute(const Entry& entry, const RunOptions& options, QWidget* owner) {
    const int16_t section = RouteEntry::sectionFromText(entry.sectionText);
    RunModel& run = services_.run;
    if (!run.data().LoadHy3(DataIo::fareFilePath(options.FareDataFolder, entry.keitoStr), section,
                            services_.messages, owner))
        return false;
    // Only a route that loaded becomes the current one: a refused load leaves the previous
    // route's entry, section and stop together.
    run.setRoute(entry.keitoStr, section);
    return true;
}

void RouteSetter::runLampTest() {
    BoardModel& board = services_.board;
    board.showStripName(QStringLiteral("系統選別中"));
    board.setAllCells(BoardModel::CellLook::AllLit);
    // The strip and the lit cells are painted before the pause blocks the program.
    Wait::processPendingEvents();
    services_.pause(LampTestMs);
    const BoardModel::CellBatch batch(board);
    for (int k = 1; k <= BoardModel::CellCount; ++k)
        board.setCellNumber(k, 0);
}

void RouteSetter::showFailure(QWidget* owner, const QString& description) {
    services_.messages.show(
        owner, {AppIdentity::executableBaseName(), description, MsgIcon::None, MsgButtons::Ok});
}

QString RouteSetter::dateText(const QDate& date) {
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}
