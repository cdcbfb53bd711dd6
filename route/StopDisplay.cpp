#include "StopDisplay.h"

#include "ChimeiCtl_B.h"
#include "Companion.h"
#include "DataIo.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "M_Degit.h"
#include "PicturePreview.h"
#include "RouteSetter.h"
#include "Wait.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

void StopDisplay::DispData(int16_t row) {
    if (!isTableRow(row))
        return;
    const DataRec& stop = app_.data().row(row);
    showCells(row, stop);
    drawTicketPreview(row, stop);
    Wait::processPendingEvents();
    // Last: a long name scrolls from here on.
    app_.board().ChimeiCtl->SetChimei(stop.Chimei());
}

void StopDisplay::showCellsAgain(int16_t row) {
    if (isTableRow(row))
        showCells(row, app_.data().row(row));
}

bool StopDisplay::isTableRow(int16_t row) {
    return row >= 1 && row <= DataIo::RowCount;
}

void StopDisplay::showCells(int16_t row, const DataRec& stop) {
    showFares(stop);
    showInformationCells(row, stop);
}

int32_t StopDisplay::shownFare(int16_t fare, bool lateNight) {
    if (!lateNight || fare == -1)
        return fare;
    return 2 * int32_t(fare);
}

void StopDisplay::showFares(const DataRec& stop) {
    const bool lateNight = panel_.Check2->isChecked();
    for (int cell = std::max<int>(app_.data().Kukan, 1); cell <= Form1::CellCount; ++cell)
        setCell(cell, shownFare(stop.col(cell), lateNight));
}

void StopDisplay::showInformationCells(int16_t row, const DataRec& stop) {
    // In this order: a later one overwrites an earlier one in the same cell.
    const frmOption& options = app_.options();
    if (options.ShowStopOrder())
        setCell(options.StopOrderCell() + 1, options.StopOrderFromZero() ? row - 1 : int(row));
    if (options.ShowTicketNumber())
        setCell(options.TicketNumberCell() + 1, int(stop.SeiriNum));
    if (options.ShowRouteNumber())
        setCell(options.RouteNumberCell() + 1, app_.data().KeitoStr); // as text: zeros kept
    if (options.ShowDataColumn()) {
        const int column = options.DataColumn() + 1;
        if (column >= 1 && column <= DataRec::ColumnCount)
            setCell(options.DataColumnCell() + 1, int(stop.col(column)));
    }
}

void StopDisplay::drawTicketPreview(int16_t row, const DataRec& stop) {
    const frmOption& options = app_.options();
    const QDateTime now = app_.now();
    QString dateText;
    switch (options.TicketDateMode()) {
    case 0:
        dateText = RouteSetter::dateText(now.date());
        break;
    case 1:
        dateText = panel_.SeiriDate;
        break;
    case 2:
        dateText = options.TicketFixedDate();
        break;
    default:
        break;
    }

    PicturePreview& preview = *panel_.picSeirikenPrev;
    preview.Cls();
    if (options.UseTicketPreview()) {
        app_.companion().Qv4_DrawSeiriken(
            options.TicketPluginFile(), preview.image(), stop.Chimei(), dateText,
            now.time().toString(QStringLiteral("HH:mm:ss")),
            DataIo::routeName(app_.data().KeitoStr).toInt(), stop.SeiriNum, row,
            int16_t(panel_.Combo1->currentIndex()));
    }
    preview.update();
}

void StopDisplay::setCell(int cell, const QVariant& value) {
    if (cell >= 1 && cell <= Form1::CellCount)
        app_.board().Degit[cell]->setValue(value);
}
