#include "RouteSetter.h"

#include "AppIdentity.h"
#include "ChimeiCtl_B.h"
#include "DataIo.h"
#include "FailureText.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "M_Degit.h"
#include "MessageService.h"
#include "RouteEntry.h"
#include "Wait.h"
#include "frmOption.h"
#include "mdlM_Tape.h"

#include <QDate>

#include <exception>

bool RouteSetter::setRoute(const Entry& entry, QWidget* owner) {
    const frmOption& options = app_.options();
    // Played first, whatever follows.
    app_.PlaySoundFile(options.RouteSetSound(), QStringLiteral("S1"), 0, 0);
    // Read before the fare data but put on the tape only with a route that loads: a refused
    // route leaves the tape as it was, and a list that does not read never stops the fares.
    mdlM_Tape::StagedTape tape = mdlM_Tape::ReadTape(DataIo::folderPrefix(options.TapeDataFolder()),
                                                     DataIo::routeName(entry.keitoStr));
    try {
        if (!loadRoute(entry, owner))
            return false;
        app_.tape().CommitTape(std::move(tape));
        runLampTest();
        return true;
    } catch (const std::exception& failure) {
        showFailure(owner, FailureText::describe(failure));
        return false;
    }
}

bool RouteSetter::loadRoute(const Entry& entry, QWidget* owner) {
    const frmOption& options = app_.options();
    const int16_t section = RouteEntry::sectionFromText(entry.sectionText);
    DataIo& data = app_.data();
    if (!data.LoadHy3(DataIo::fareFilePath(options.FareDataFolder(), entry.keitoStr), section,
                      app_.messages(), owner))
        return false;
    // Only a route that loaded becomes the current one: a refused load leaves the previous
    // route's entry, section and stop together.
    data.KeitoStr = entry.keitoStr;
    data.Kukan = section;
    return true;
}

void RouteSetter::runLampTest() {
    Form1& board = app_.board();
    board.ChimeiCtl->SetChimei(QStringLiteral("系統選別中"));
    for (int k = 1; k <= Form1::CellCount; ++k)
        board.Degit[k]->ResetDegit(true);
    // The strip and the lit cells are painted before the pause blocks the program.
    Wait::processPendingEvents();
    app_.pauseMs(LampTestMs);
    for (int k = 1; k <= Form1::CellCount; ++k)
        board.Degit[k]->setValue(0);
}

void RouteSetter::showFailure(QWidget* owner, const QString& description) {
    app_.messages().show(
        owner, {AppIdentity::executableBaseName(), description, MsgIcon::None, MsgButtons::Ok});
}

QString RouteSetter::dateText(const QDate& date) {
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}
