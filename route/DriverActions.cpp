/*
 * Builds the table of everything the driver can do and leads each button or key to its entry.
 * Triggering an action checks its own flag and its group's, then either calls the function given
 * at construction or turns over a state that lives outside the action. The constructor fills the
 * table first, then puts the tape actions into their group, then connects the run's signals and
 * applies the enabling rules once, because the rules reach into actions that must already exist.
 * Later changes of route or display clear come back through those signals.
 */
#include "DriverActions.h"

#include "BoardModel.h"
#include "RouteEntry.h"
#include "RunControl.h"
#include "RunModel.h"
#include "mdlM_Tape.h"

#include <Qt>

void DriverActionGroup::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Stored before the signal goes out, so a listener that asks isEnabled() from its slot gets
    // the new value.
    enabled_ = enabled;
    emit enabledChanged(enabled);
}

DriverAction::DriverAction(QString caption, std::vector<DriverKey> keys, QString buttonName,
                           Place place, std::function<void()> run, QObject* parent)
    : QObject(parent), caption_(std::move(caption)), keys_(std::move(keys)),
      buttonName_(std::move(buttonName)), place_(place), run_(std::move(run)) {}

// Several keys can share one name: the reset actions bind both Return and Enter under "Enter", and
// this gives a single "Enter".
QStringList DriverAction::keyNames() const {
    QStringList names;
    for (const DriverKey& key : keys_) {
        const QString name = QString::fromUtf8(key.name);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

bool DriverAction::isEnabled() const {
    return enabled_ && (!group_ || group_->isEnabled());
}

void DriverAction::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Sent even while the group is disabled and the combined state has not moved, so a listener
    // should ask isEnabled() rather than assume a change.
    emit enabledChanged();
}

// The group must not be null and must outlive the action's use, since only a plain pointer is
// kept. The group's signal is passed on as the action's own; joining sends none, and an earlier
// group's connection would remain.
void DriverAction::setGroup(DriverActionGroup* group) {
    group_ = group;
    connect(group, &DriverActionGroup::enabledChanged, this, &DriverAction::enabledChanged);
}

bool DriverAction::trigger() {
    if (!isEnabled())
        return false;
    // Sent before anything is done, so a listener still sees the old state.
    emit triggered();
    // An exclusive action that is already on asks for true again, which setChecked() drops;
    // trigger() still returns true.
    if (isCheckable())
        setChecked(exclusive_ || !isChecked());
    else
        run_();
    return true;
}

void DriverAction::makeCheckable(std::function<bool()> state, std::function<void(bool)> setState,
                                 bool exclusive) {
    // From here on trigger() no longer calls run_. Actions added with an empty function rely on
    // this, as calling an empty std::function throws.
    state_ = std::move(state);
    setState_ = std::move(setState);
    exclusive_ = exclusive;
}

void DriverAction::setChecked(bool checked) {
    // Compared with the live state, not a stored copy, so setting the value that already holds
    // calls nothing.
    if (isCheckable() && checked != isChecked())
        setState_(checked);
}

DriverActions::DriverActions(RunControl& control, std::function<QWidget*()> owner,
                             std::function<void(bool)> routeSet, QObject* parent)
    : QObject(parent), control_(control), run_(control.services().run) {
    using Place = DriverAction::Place;
    // DriverKey keeps only the pointer to a name, so names must outlive the actions, as string
    // literals do.
    static const char* const DigitNames[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The keypad's digits arrive as the same keys with the keypad modifier.
    for (int digit = 0; digit <= 9; ++digit)
        add(Id(Digit0 + digit), QString::number(digit), {{Qt::Key_0 + digit, DigitNames[digit]}},
            QStringLiteral("CommandButton1(%1)").arg(digit), Place::Keypad,
            [this, digit] { control_.pressKey(digit); });
    add(RouteKey, QStringLiteral("系統"), {{Qt::Key_K, "K"}}, QStringLiteral("CommandButton1(10)"),
        Place::Keypad, [this] { control_.pressKey(RouteEntry::RouteKey); });
    add(SectionKey, QStringLiteral("区間"), {{Qt::Key_S, "S"}},
        QStringLiteral("CommandButton1(11)"), Place::Keypad,
        [this] { control_.pressKey(RouteEntry::SectionKey); });
    // "リセット" of whichever entry frame is in front.
    const std::vector<DriverKey> enter{{Qt::Key_Return, "Enter"}, {Qt::Key_Enter, "Enter"}};
    // Both resets bind the same two keys; forKey() tells them apart by the entry frame in front.
    add(ResetKeypad, QStringLiteral("リセット"), enter, QStringLiteral("Command1(1)"),
        Place::Keypad, [routeSet] { routeSet(true); });
    add(ResetLists, QStringLiteral("リセット"), enter, QStringLiteral("Command1(0)"), Place::Lists,
        [routeSet] { routeSet(false); });
    add(DataForward, QStringLiteral("データ送り"),
        {{Qt::Key_Right, "→"}, {Qt::Key_PageDown, "Page Down"}}, QStringLiteral("Command2(1)"),
        Place::Panel, [this] { control_.step(1); });
    add(DataBack, QStringLiteral("データ戻し"), {{Qt::Key_Left, "←"}, {Qt::Key_PageUp, "Page Up"}},
        QStringLiteral("Command2(0)"), Place::Panel, [this] { control_.step(0); });
    add(TapeNext, QStringLiteral("送り"), {{Qt::Key_N, "N"}}, QStringLiteral("cmdTapeNext"),
        Place::Panel, [this] { control_.tapeNext(); });
    add(TapeBack, QStringLiteral("戻し"), {{Qt::Key_B, "B"}}, QStringLiteral("cmdTapeBack"),
        Place::Panel, [this] { control_.tapeBack(); });
    add(TapeStop, QStringLiteral("■"), {{Qt::Key_Period, "."}}, QStringLiteral("cmdTapeStop"),
        Place::Panel, [this] { control_.tapeStop(); });
    addStateActions(owner);

    // The tape's buttons: their own state follows a loaded tape (the tape's view sets it), the
    // group's a speech engine that can speak, and display clear.
    for (Id id : {TapeNext, TapeBack, TapeStop}) {
        // Off until a tape is loaded. The own flag and the group's must both be true, so neither
        // side can enable a button alone.
        action(id).setEnabled(false);
        action(id).setGroup(&tapeGroup_);
    }
    tapeGroup_.setEnabled(false);
    connect(&run_, &RunModel::displayClearChanged, this, [this](bool on) {
        tapeGroup_.setEnabled(!on && control_.services().tape.SpeechAvailable != 0);
    });
    connect(&run_, &RunModel::displayClearChanged, this, &DriverActions::applyRules);
    connect(&run_, &RunModel::routeSetChanged, this, &DriverActions::applyRules);
    // Actions start out enabled, so without this first call stepping would be open before a route
    // is set, until one of the signals came.
    applyRules();
}

void DriverActions::addStateActions(const std::function<QWidget*()>& owner) {
    using Place = DriverAction::Place;
    add(LateNight, QStringLiteral("深夜料金"), {{Qt::Key_L, "L"}}, QStringLiteral("Check2"),
        Place::Panel, {});
    action(LateNight).makeCheckable([this] { return run_.lateNight(); },
                                    [this](bool on) { control_.setLateNight(on); }, false);
    add(DisplayClear, QStringLiteral("表示消去"), {{Qt::Key_C, "C"}}, QStringLiteral("Check1"),
        Place::Panel, {});
    action(DisplayClear)
        .makeCheckable([this] { return run_.displayClear(); },
                       [this](bool on) { control_.setDisplayClear(on); }, false);
    // The position in this list is the backlight value itself: entry 2, "ON2", belongs to Id
    // BacklightOff + 2 and is checked while backlight() is 2.
    const char* const backlights[3] = {"OFF", "ON1", "ON2"};
    const BoardModel& board = control_.services().board;
    for (int i = 0; i < 3; ++i) {
        add(Id(BacklightOff + i), QString::fromLatin1(backlights[i]), {},
            QStringLiteral("Option4(%1)").arg(i), Place::Panel, {});
        action(Id(BacklightOff + i))
            .makeCheckable([&board, i] { return board.backlight() == i; },
                           [this, i, owner](bool on) {
                               // One backlight goes off because another is chosen, so a request
                               // for off does nothing. The owner function is copied into the
                               // lambda and called only at that moment, so the widget is the one
                               // current then.
                               if (on)
                                   control_.setBacklight(int16_t(i), owner());
                           },
                           true);
    }
}

void DriverActions::add(Id id, QString caption, std::vector<DriverKey> keys, QString buttonName,
                        DriverAction::Place place, std::function<void()> run) {
    // Slots are indexed by Id and an Id skipped over stays null, so every Id needs its add()
    // before the table is searched or the rules run. The last one, BacklightOn2, brings the size
    // to Count.
    actions_.resize(std::max<size_t>(actions_.size(), size_t(id) + 1));
    // Owned by the unique_ptr although it also has a QObject parent: the table is destroyed before
    // the QObject base, and each action leaves its parent's child list then, so nothing is deleted
    // twice.
    actions_[size_t(id)] = std::make_unique<DriverAction>(
        std::move(caption), std::move(keys), std::move(buttonName), place, std::move(run), this);
}

void DriverActions::applyRules() {
    const bool clear = run_.displayClear();
    const bool routeSet = run_.routeSet();
    // The entry is locked under display clear, stepping also until a route is set.
    for (int id = Digit0; id <= ResetLists; ++id)
        action(Id(id)).setEnabled(!clear);
    action(DataForward).setEnabled(routeSet && !clear);
    action(DataBack).setEnabled(routeSet && !clear);
    action(LateNight).setEnabled(!clear);
    // Depends on the route alone. If display clear also disabled its own action, the driver could
    // not turn it off again.
    action(DisplayClear).setEnabled(routeSet);
}

DriverAction* DriverActions::forButton(const QString& buttonName) const {
    for (const auto& action : actions_) {
        if (action->buttonName() == buttonName)
            return action.get();
    }
    return nullptr;
}

// Only the two entry frames hide each other; a panel action is within reach whichever is in front.
bool DriverActions::withinReach(const DriverAction& action) const {
    switch (action.place()) {
    case DriverAction::Place::Keypad:
        return keypadInFront_;
    case DriverAction::Place::Lists:
        return !keypadInFront_;
    default:
        return true;
    }
}

// Searches in Id order. With the keypad in front, Enter finds ResetKeypad; with the lists in front
// that one is passed over and ResetLists is found.
DriverAction* DriverActions::forKey(int key) const {
    for (const auto& action : actions_) {
        for (const DriverKey& bound : action->keys()) {
            if (bound.key == key && withinReach(*action))
                return action.get();
        }
    }
    return nullptr;
}
