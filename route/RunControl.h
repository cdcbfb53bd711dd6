#pragma once

#include "RouteSetter.h"
#include "RunServices.h"
#include "StopDisplay.h"
#include "mdlM_Tape.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// The run's operations as the driver's controls ask for them: keying in, route set, stepping,
// display clear, late night, the backlight and the tape's steps. Each one changes the models;
// the windows show the models.
class RunControl : public QObject {
    Q_OBJECT
public:
    explicit RunControl(const RunServices& services, QObject* parent = nullptr);

    RunServices& services() { return services_; }
    void setTicketPainter(StopDisplay::TicketPainter painter) {
        stopDisplay_.setTicketPainter(std::move(painter));
    }

    // Keypad key 0..9, "系統" (10) or "区間" (11), after the reset chime.
    void pressKey(int index);
    // The chimes of a click in a route digit list (reset chime) or a section list (route-set
    // chime).
    void routeListClicked();
    void sectionListClicked();
    // Route set; on success the ticket date is fixed and the first stop shown. `owner` owns the
    // messages.
    bool setRoute(const RouteSetter::Entry& entry, QWidget* owner);
    // One stop back (0) or forward (1) with its chime; nothing at all at either end.
    void step(int index);
    // Shows table row `row` on the board.
    void DispData(int16_t row);
    // The route editor's preview: `stop` shown on the board as row `row` (fares, information
    // cells, ticket, name) while the run stays where it is; endPreview() shows the run's own
    // board again.
    void previewStop(int16_t row, const DataRec& stop);
    void endPreview();
    // The current stop's ticket drawn again (a new company chosen); the board stays as it is.
    void redrawTicket();
    // Display clear on: board blank; off: the stop again.
    void setDisplayClear(bool on);
    // Late-night fare: the current stop's fares follow at once, without a chime.
    void setLateNight(bool on);
    // Backlight OFF (0), ON1 (1), ON2 (2): panel picture and ticket-number colour.
    void setBacklight(int16_t index, QWidget* owner);
    // The tape's entry forward or back with its announcement; the entry it stands on then
    // steps the data too when it is marked for it.
    void tapeNext();
    void tapeBack();
    void tapeStop();

    // The date text fixed at the last route set, for tickets dated at route set.
    const QString& SeiriDate() const { return SeiriDate_; }

private:
    void fixTicketDate();
    void displayClearOn();
    void blankBoard();
    using TapeMove = void (mdlM_Tape::*)(const PreAnnounceChimes&, const ChimePlayer&,
                                         const std::function<void()>&);
    void tapeMove(TapeMove move, int dataIndex);
    void tapeStepped(int dataIndex);

    RunServices services_;
    RouteSetter routeSetter_{services_};
    StopDisplay stopDisplay_{services_};
    QString SeiriDate_;
};
