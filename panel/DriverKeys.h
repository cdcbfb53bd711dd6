#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class DriverActions;
class QKeyEvent;
class QWidget;

// The driver's keyboard on the control panel and on the board: each key triggers its driver
// action, so a disabled action ignores its key as its button ignores a click, and each button's
// tooltip names its keys. While either window is active its keys come before the focused
// control; only a field that takes typed text keeps every key for itself. Space and Enter never
// press a button merely because it has the focus.
class DriverKeys final : public QObject {
    Q_OBJECT
public:
    // Watches the key strokes aimed at `panel` and its controls, and adds the keys to the
    // tooltips of the actions' buttons. Owned by the panel.
    DriverKeys(QWidget& panel, DriverActions& actions);
    // Takes the driver's keys aimed at `window` too: the full-screen board covers the panel on
    // one monitor. The window's own keys (none of the driver's) still reach it.
    void alsoFrom(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addKeysToTooltips();
    // Triggers the key's action; true when the key belongs to the driver, done or not.
    bool triggerActionOf(const QKeyEvent& event);
    bool drives(const QWidget* window) const;

    QWidget& panel_;
    DriverActions& actions_;
    QList<QPointer<QWidget>> otherWindows_;
};
