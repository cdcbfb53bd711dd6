#pragma once

#include <cstdint>
#include <functional>

struct DataRec;
struct StopOptions;
struct RunServices;
class QString;

// Shows one stop of the loaded route: the fares from the section's cell on, the information
// cells chosen in the options, the ticket preview, and last the stop name in the strip.
class StopDisplay {
public:
    // Draws the ticket of a stop in the panel's preview: row, its record, the options. The
    // preview is cleared first; without UseTicketPreview nothing is drawn on it.
    using TicketPainter = std::function<void(int16_t, const DataRec&, const StopOptions&)>;

    explicit StopDisplay(RunServices& services) : services_(services) {}
    void setTicketPainter(TicketPainter painter) { ticketPainter_ = std::move(painter); }

    // Shows table row `row` (1..301); any other row shows nothing.
    void DispData(int16_t row);
    // Shows `stop` as row `row` of the loaded route would be shown, by the same rules, without
    // touching the table (the route editor's preview of a stop being edited).
    void showStop(int16_t row, const DataRec& stop);
    // Shows the fares and information cells of row `row` again, as after the late-night switch;
    // the ticket preview and the stop name stay as they are, so a scrolling name runs on.
    void showCellsAgain(int16_t row);
    // Draws the ticket of row `row` again; the board stays as it is.
    void drawTicket(int16_t row);
    // Leaves the ticket preview empty, as it is before the first route set.
    void clearTicket();

    // The fare a cell shows: doubled for the late-night fare, except the marker -1. Kept in 32
    // bits, so that a doubled fare beyond 32767 is not wrapped round to a negative number; the
    // four-digit cell shows its last four digits, as it does for any longer value.
    static int32_t shownFare(int16_t fare, bool lateNight);

private:
    static bool isTableRow(int16_t row);
    // The fares, then the information cells over them.
    void showCells(int16_t row, const DataRec& stop, const StopOptions& options);
    void showFares(const DataRec& stop);
    void showInformationCells(int16_t row, const DataRec& stop, const StopOptions& options);
    // Sets fare cell `cell` when it is one of 1..40 (a list with nothing chosen gives 0).
    void setCell(int cell, int32_t number);
    void setCell(int cell, const QString& text);

    RunServices& services_;
    TicketPainter ticketPainter_;
};
