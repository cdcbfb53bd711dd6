#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class RunControl;
class RunModel;
class QWidget;

// A key that triggers a driver action, and its name as tooltips give it.
struct DriverKey {
    int key; // Qt::Key
    const char* name;
};

class DriverAction;

// Actions enabled and disabled together, as the tape's buttons are with their group; an action
// in a disabled group is disabled whatever its own state.
class DriverActionGroup : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
signals:
    void enabledChanged(bool enabled);

private:
    bool enabled_ = true;
};

// One thing the driver can do: its caption, its keys, where its button lies on the panel,
// whether it may be done now, and what it does. Buttons, keys, remote pages and tests trigger
// it; a disabled action ignores every one of them.
class DriverAction : public QObject {
    Q_OBJECT
public:
    // Where the action's button lies: on one of the two entry frames (reachable while that frame
    // is in front), or anywhere on the panel.
    enum class Place { Panel, Keypad, Lists };

    DriverAction(QString caption, std::vector<DriverKey> keys, QString buttonName, Place place,
                 std::function<void()> run, QObject* parent);

    const QString& caption() const { return caption_; }
    const std::vector<DriverKey>& keys() const { return keys_; }
    // The object name of the panel's button that shows the action.
    const QString& buttonName() const { return buttonName_; }
    Place place() const { return place_; }
    // The key names as tooltips give them, each once, in the table's order.
    QStringList keyNames() const;

    // Enabled: its own state and its group's.
    bool isEnabled() const;
    bool ownEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setGroup(DriverActionGroup* group);

    // Does the action when it is enabled; true when it ran. A checkable action turns its state
    // over (an exclusive one only turns it on).
    bool trigger();

    // An action that holds a state of the run (late night, display clear, a backlight): its
    // state and how it is set. Set from its control, the state is written whether the action
    // is enabled or not: a box set from code (the settings file) is no driver's doing.
    void makeCheckable(std::function<bool()> state, std::function<void(bool)> setState,
                       bool exclusive);
    bool isCheckable() const { return bool(state_); }
    bool isChecked() const { return state_ && state_(); }
    void setChecked(bool checked);

signals:
    void enabledChanged();
    void triggered();

private:
    QString caption_;
    std::vector<DriverKey> keys_;
    QString buttonName_;
    Place place_;
    std::function<void()> run_;
    std::function<bool()> state_;
    std::function<void(bool)> setState_;
    bool exclusive_ = false;
    bool enabled_ = true;
    DriverActionGroup* group_ = nullptr;
};

// Every driver action in one table, with the rules that enable them from the run: the digits,
// "系統", "区間", the two "リセット", "データ送り" / "データ戻し", the tape's "送り" / "戻し" /
// "■", "深夜料金", "表示消去" and the backlight's "OFF", "ON1", "ON2".
class DriverActions : public QObject {
    Q_OBJECT
public:
    enum Id {
        Digit0, // .. Digit9 follow
        RouteKey = Digit0 + 10,
        SectionKey,
        ResetKeypad,
        ResetLists,
        DataForward,
        DataBack,
        TapeNext,
        TapeBack,
        TapeStop,
        LateNight,
        DisplayClear,
        BacklightOff,
        BacklightOn1,
        BacklightOn2,
        Count
    };

    // `owner` owns the messages the actions show (the control panel); `route` the entry frames'
    // route set: from the keypad (true) or the lists.
    DriverActions(RunControl& control, std::function<QWidget*()> owner,
                  std::function<void(bool keypad)> routeSet, QObject* parent = nullptr);

    DriverAction& action(Id id) const { return *actions_[size_t(id)]; }
    const std::vector<std::unique_ptr<DriverAction>>& all() const { return actions_; }
    // The action a panel button shows; null for a button without one.
    DriverAction* forButton(const QString& buttonName) const;
    // The action `key` triggers now: the first with that key whose button is within reach, or
    // null when the key is none of the driver's. Enabled or not: a disabled action still takes
    // its key and ignores it.
    DriverAction* forKey(int key) const;

    // Which entry frame is in front: the keypad's (true) or the lists'.
    void setKeypadInFront(bool keypad) { keypadInFront_ = keypad; }
    // The tape's buttons are enabled as a group.
    DriverActionGroup& tapeGroup() { return tapeGroup_; }

    // The enabled rules, applied from the run as it stands now.
    void applyRules();

private:
    void add(Id id, QString caption, std::vector<DriverKey> keys, QString buttonName,
             DriverAction::Place place, std::function<void()> run);
    void addStateActions(const std::function<QWidget*()>& owner);
    bool withinReach(const DriverAction& action) const;

    RunControl& control_;
    const RunModel& run_;
    std::vector<std::unique_ptr<DriverAction>> actions_;
    DriverActionGroup tapeGroup_;
    bool keypadInFront_ = true;
};
