#pragma once

#include <QString>

struct RunOptions;
struct RunServices;
class QDate;
class QWidget;

// Sets a route from the entry: the route chime, the announcement data, the fare data, the lamp
// test with "系統選別中" in the strip, and the fare cells cleared for the first stop.
class RouteSetter {
public:
    static constexpr int LampTestMs = 3000;

    struct Entry {
        QString keitoStr;    // the route as keyed in
        QString sectionText; // the section as keyed in
    };

    explicit RouteSetter(RunServices& services) : services_(services) {}

    // Runs the route set up to the cleared cells. False when it ended with a message (the
    // route chime has played; the fare table, the route state, the tape and the board are
    // unchanged). True: the route state describes the new route, the tape holds its
    // announcement list (or its group is disabled when the list did not read) and the cells
    // hold 0; the caller shows the first stop.
    bool setRoute(const Entry& entry, QWidget* owner);

    // The date as tickets print it: mm-dd-yyyy.
    static QString dateText(const QDate& date);

private:
    bool loadRoute(const Entry& entry, const RunOptions& options, QWidget* owner);
    void runLampTest();
    void showFailure(QWidget* owner, const QString& description);

    RunServices& services_;
};
