/*
 * Maps a fixed table of names to driver actions and turns the run's state into JSON. A press looks
 * its name up in the table, triggers the action and reports whether it ran. Changes of the listed
 * actions and of the run model are all forwarded as one signal without details, so a listener
 * calls state() to read the current values afresh. The actions, the model and the tape are held by
 * reference and must outlive this object.
 */
#include "RemoteActions.h"

#include "RunModel.h"
#include "mdlM_Tape.h"

#include <QJsonArray>

namespace {

using Id = DriverActions::Id;

// The names are string literals, so nameOf() can hand out the pointer without copying or
// ownership.
struct RemoteName {
    Id id;
    const char* name;
};

// The actions a phone may press. The keypad's reset: the page keys in as the keypad does.
constexpr RemoteName RemoteNames[] = {
    {Id(DriverActions::Digit0 + 0), "digit-0"}, {Id(DriverActions::Digit0 + 1), "digit-1"},
    {Id(DriverActions::Digit0 + 2), "digit-2"}, {Id(DriverActions::Digit0 + 3), "digit-3"},
    {Id(DriverActions::Digit0 + 4), "digit-4"}, {Id(DriverActions::Digit0 + 5), "digit-5"},
    {Id(DriverActions::Digit0 + 6), "digit-6"}, {Id(DriverActions::Digit0 + 7), "digit-7"},
    {Id(DriverActions::Digit0 + 8), "digit-8"}, {Id(DriverActions::Digit0 + 9), "digit-9"},
    {DriverActions::RouteKey, "route"},         {DriverActions::SectionKey, "section"},
    {DriverActions::ResetKeypad, "reset"},      {DriverActions::DataForward, "data-forward"},
    {DriverActions::DataBack, "data-back"},     {DriverActions::TapeNext, "tape-next"},
    {DriverActions::TapeBack, "tape-back"},     {DriverActions::TapeStop, "tape-stop"},
    {DriverActions::LateNight, "late-night"},   {DriverActions::DisplayClear, "display-clear"},
};

} // namespace

RemoteActions::RemoteActions(DriverActions& actions, const RunModel& run, const mdlM_Tape& tape,
                             QObject* parent)
    : QObject(parent), actions_(actions), run_(run), tape_(tape) {
    // Only the actions in the table are watched, as only they appear in state().
    for (const RemoteName& entry : RemoteNames)
        connect(&actions_.action(entry.id), &DriverAction::enabledChanged, this,
                &RemoteActions::stateChanged);
    // The five signals share one type, which the braced list needs. A step that fires several of
    // them emits stateChanged() several times.
    for (auto changed :
         {&RunModel::entryChanged, &RunModel::routeChanged, &RunModel::routeSetChanged,
          &RunModel::stopChanged, &RunModel::tapeEntryChanged})
        connect(&run_, changed, this, &RemoteActions::stateChanged);
    connect(&run_, &RunModel::lateNightChanged, this, &RemoteActions::stateChanged);
    connect(&run_, &RunModel::displayClearChanged, this, &RemoteActions::stateChanged);
}

const char* RemoteActions::nameOf(DriverActions::Id id) {
    for (const RemoteName& entry : RemoteNames) {
        if (entry.id == id)
            return entry.name;
    }
    return nullptr;
}

DriverAction* RemoteActions::find(const QString& name) const {
    // The match is exact, including case; a name outside the table gives null, which press()
    // reports as Unknown.
    for (const RemoteName& entry : RemoteNames) {
        if (name == QLatin1String(entry.name))
            return &actions_.action(entry.id);
    }
    return nullptr;
}

RemoteActions::Press RemoteActions::press(const QString& name) {
    DriverAction* action = find(name);
    if (!action)
        return Press::Unknown;
    // The action itself decides whether it may run; a false return means it did not, and then
    // pressed() is not emitted.
    if (!action->trigger())
        return Press::Disabled;
    emit pressed(name);
    return Press::Done;
}

QString RemoteActions::nextAnnouncement() const {
    // Tape entries are counted from 1. At position 3 of 5 the next is 4; at position 5 it would be
    // 6, past the end, so the text is empty, as it is for an empty tape.
    const int32_t next = tape_.TapePos() + 1;
    if (tape_.TapeCount() <= 0 || next > tape_.TapeCount())
        return {};
    // simplified() trims the ends and turns each inner run of whitespace, line breaks included,
    // into one space.
    return tape_.Text(next).simplified();
}

QJsonObject RemoteActions::state() const {
    QJsonArray actions;
    // The array follows the table's order, so reordering the table reorders what the pages
    // receive.
    for (const RemoteName& entry : RemoteNames) {
        const DriverAction& action = actions_.action(entry.id);
        actions.append(QJsonObject{{QStringLiteral("name"), QLatin1String(entry.name)},
                                   {QStringLiteral("caption"), action.caption()},
                                   {QStringLiteral("enabled"), action.isEnabled()},
                                   {QStringLiteral("checkable"), action.isCheckable()},
                                   {QStringLiteral("checked"), action.isChecked()}});
    }
    // With no stops loaded, route, section and stop are sent as empty or 0 instead of the model's
    // values; the other members are sent either way.
    const bool hasRoute = run_.DataCnt() > 0;
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("state")},
        {QStringLiteral("actions"), actions},
        {QStringLiteral("route"), hasRoute ? run_.KeitoStr() : QString()},
        {QStringLiteral("section"), hasRoute ? int(run_.Kukan()) : 0},
        {QStringLiteral("entryRoute"), run_.entry().routeDigits()},
        {QStringLiteral("entrySection"), run_.entry().sectionDigits()},
        {QStringLiteral("stop"), hasRoute ? int(run_.currentRow()) : 0},
        {QStringLiteral("count"), int(run_.DataCnt())},
        {QStringLiteral("stopName"), run_.currentStopName()},
        {QStringLiteral("tapeCount"), int(tape_.TapeCount())},
        {QStringLiteral("next"), nextAnnouncement()},
    };
}
