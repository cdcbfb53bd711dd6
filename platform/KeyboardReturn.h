#pragma once

#include <QPointer>
#include <QWidget>

// Gives the keyboard back to the window that opened a dialog or message when it closes. Window
// managers hand the focus of a closed dialog to whichever window they choose (the board, as a
// rule), and the driver's keys would then miss the control panel until it is clicked. Made
// before the dialog runs, with the dialog's owner; on leaving the scope the owner's window is
// activated again, if it is still shown.
class KeyboardReturn {
public:
    explicit KeyboardReturn(QWidget* owner) : window_(owner ? owner->window() : nullptr) {}
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

    // Makes `owner`'s window the transient parent of `dialog`, a dialog that has no parent
    // widget of its own, so that the window manager keeps it above the owner and returns there.
    static void makeTransientFor(QWidget& dialog, QWidget* owner);

private:
    QPointer<QWidget> window_;
};
