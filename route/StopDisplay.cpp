/*
 * Shows one stop as board cells, a ticket and a strip name, in that order. DispData() takes the
 * stop from the fare table, while showStop() accepts the caller's own record and leaves the run's
 * position alone. showCellsAgain() and drawTicket() repeat just their part of that sequence.
 * Options are fetched once per call and handed down, so cells and ticket work from the same
 * values.
 */
#include "StopDisplay.h"

#include "BoardModel.h"
#include "DataIo.h"
#include "RunModel.h"
#include "RunServices.h"
#include "Wait.h"

#include <algorithm>

void StopDisplay::DispData(int16_t row) {
    if (isTableRow(row))
        showStop(row, services_.run.data().row(row));
}

void StopDisplay::showStop(int16_t row, const DataRec& stop) {
    if (!isTableRow(row))
        return;
    const StopOptions options = services_.stopOptions();
    showCells(row, stop, options);
    if (ticketPainter_)
        ticketPainter_(row, stop, options);
    // Pending events run here so that the new cells and ticket can paint before the name is set.
    Wait::processPendingEvents();
    // Last: a long name scrolls from here on.
    services_.board.showStripName(stop.Chimei());
}

void StopDisplay::showCellsAgain(int16_t row) {
    if (isTableRow(row))
        showCells(row, services_.run.data().row(row), services_.stopOptions());
}

void StopDisplay::drawTicket(int16_t row) {
    if (isTableRow(row) && ticketPainter_)
        ticketPainter_(row, services_.run.data().row(row), services_.stopOptions());
}

void StopDisplay::clearTicket() {
    if (!ticketPainter_)
        return;
    StopOptions options = services_.stopOptions();
    // Only this local copy is changed. The painter gets the preview switched off, with row 0,
    // which is no table row, and an empty record.
    options.UseTicketPreview = false;
    ticketPainter_(0, DataRec(), options);
}

bool StopDisplay::isTableRow(int16_t row) {
    return row >= 1 && row <= DataIo::RowCount;
}

void StopDisplay::showCells(int16_t row, const DataRec& stop, const StopOptions& options) {
    const BoardModel::CellBatch batch(services_.board);
    // Fares go first because an information cell may use the same cell number and has to overwrite
    // the fare.
    showFares(stop);
    showInformationCells(row, stop, options);
}

int32_t StopDisplay::shownFare(int16_t fare, bool lateNight) {
    // A fare of -1 passes through undoubled. Others are doubled in 32 bits, so 20000 becomes
    // 40000, which 16 bits could not hold.
    if (!lateNight || fare == -1)
        return fare;
    return 2 * int32_t(fare);
}

void StopDisplay::showFares(const DataRec& stop) {
    const bool lateNight = services_.run.lateNight();
    // Cells below the current section are not written: with section 5, cells 1 to 4 keep what they
    // showed. A section under 1 starts at cell 1.
    for (int cell = std::max<int>(services_.run.Kukan(), 1); cell <= BoardModel::CellCount; ++cell)
        setCell(cell, shownFare(stop.col(cell), lateNight));
}

void StopDisplay::showInformationCells(int16_t row, const DataRec& stop,
                                       const StopOptions& options) {
    // In this order: a later one overwrites an earlier one in the same cell.
    if (options.ShowStopOrder)
        setCell(options.StopOrderCell + 1, int32_t(options.StopOrderFromZero ? row - 1 : row));
    if (options.ShowTicketNumber)
        setCell(options.TicketNumberCell + 1, int32_t(stop.SeiriNum));
    if (options.ShowRouteNumber)
        setCell(options.RouteNumberCell + 1, services_.run.KeitoStr()); // as text: zeros kept
    if (options.ShowDataColumn) {
        // The list index becomes a 1-based column; an index of -1 gives column 0, which the range
        // check skips, leaving the cell as it was.
        const int column = options.DataColumn + 1;
        if (column >= 1 && column <= DataRec::ColumnCount)
            setCell(options.DataColumnCell + 1, int32_t(stop.col(column)));
    }
}

void StopDisplay::setCell(int cell, int32_t number) {
    services_.board.setCellNumber(cell, number);
}

void StopDisplay::setCell(int cell, const QString& text) {
    services_.board.setCellText(cell, text);
}
