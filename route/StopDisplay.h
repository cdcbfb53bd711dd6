#pragma once

#include <cstdint>

class FareDisplayApp;
class QVariant;
class frmCtl;
struct DataRec;

// Shows one stop of the loaded route: the fares from the section's cell on, the information
// cells chosen in the options, the ticket preview, and last the stop name in the strip.
class StopDisplay {
public:
    StopDisplay(FareDisplayApp& app, frmCtl& panel) : app_(app), panel_(panel) {}

    // Shows table row `row` (1..301); any other row shows nothing.
    void DispData(int16_t row);
    // Shows the fares and information cells of row `row` again, as after the late-night switch;
    // the ticket preview and the stop name stay as they are, so a scrolling name runs on.
    void showCellsAgain(int16_t row);

    // The fare a cell shows: doubled for the late-night fare, except the marker -1. Kept in 32
    // bits, so that a doubled fare beyond 32767 is not wrapped round to a negative number; the
    // four-digit cell shows its last four digits, as it does for any longer value.
    static int32_t shownFare(int16_t fare, bool lateNight);

private:
    static bool isTableRow(int16_t row);
    // The fares, then the information cells over them.
    void showCells(int16_t row, const DataRec& stop);
    void showFares(const DataRec& stop);
    void showInformationCells(int16_t row, const DataRec& stop);
    void drawTicketPreview(int16_t row, const DataRec& stop);
    // Sets fare cell `cell` when it is one of 1..40 (a list with nothing chosen gives 0).
    void setCell(int cell, const QVariant& value);

    FareDisplayApp& app_;
    frmCtl& panel_;
};
