#pragma once

#include "DriverActions.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class RunModel;
class mdlM_Tape;

// The remote pages' way into the driver's actions and their one picture of the run: each
// action a page may press is a DriverActions entry under a name of its own, pressed through
// DriverAction::trigger like a key, so a button disabled on the panel is refused here too. The
// state a page shows (the actions' captions and enabled states, route, stop n of N, the next
// announcement) is read from the run's model and the tape, never kept here.
class RemoteActions : public QObject {
    Q_OBJECT
public:
    enum class Press { Done, Unknown, Disabled };

    RemoteActions(DriverActions& actions, const RunModel& run, const mdlM_Tape& tape,
                  QObject* parent = nullptr);

    // The action's remote name ("data-forward", "digit-3", …), or null for one pages never press
    // (the lists' reset, the backlight).
    static const char* nameOf(DriverActions::Id id);
    Press press(const QString& name);

    // {"type":"state", "actions":[{name, caption, enabled, checkable, checked}…], "route",
    //  "section", "entryRoute", "entrySection", "stop", "count", "stopName", "next"}
    QJsonObject state() const;

signals:
    // Anything the state holds may have changed.
    void stateChanged();
    // A page pressed an action (it ran).
    void pressed(const QString& name);

private:
    DriverAction* find(const QString& name) const;
    QString nextAnnouncement() const;

    DriverActions& actions_;
    const RunModel& run_;
    const mdlM_Tape& tape_;
};
