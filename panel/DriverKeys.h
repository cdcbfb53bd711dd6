#pragma once

#include <QObject>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// The driver's keyboard on the control panel. Each key presses one of the panel's buttons the
// way a mouse click does, so a disabled button ignores its key too, and each button's tooltip
// names its key. While the panel is active its keys come before the focused control; only a
// field that takes typed text keeps every key for itself. Space and Enter never press a button
// merely because it has the focus.
class DriverKeys final : public QObject {
    Q_OBJECT
public:
    // Watches the key strokes aimed at `panel` and its controls, and adds the keys to the
    // tooltips of their buttons. Owned by the panel.
    explicit DriverKeys(QWidget& panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addKeysToTooltips();
    // The button `key` presses now: the first of its buttons that nothing covers (a frame sent
    // to the back hides its buttons from the mouse and from the keys), or null.
    QAbstractButton* buttonFor(int key) const;
    // Presses the key's button; true when the key belongs to the panel, pressed or not.
    bool pressButtonOf(const QKeyEvent& event);

    QWidget& panel_;
};
