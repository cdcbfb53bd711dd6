/*
 * Raises and activates a remembered window on scope exit, and ties a parentless dialog's native
 * window to its owner's.
 */
#include "KeyboardReturn.h"

#include <QWindow>

KeyboardReturn::~KeyboardReturn() {
    if (!window_ || !window_->isVisible())
        return;
    window_->raise();
    window_->activateWindow();
}

void KeyboardReturn::makeTransientFor(QWidget& dialog, QWidget* owner) {
    if (!owner || dialog.parentWidget())
        return;
    // winId() forces the native window into being; without one, windowHandle() may be null.
    dialog.winId();
    owner->window()->winId();
    dialog.windowHandle()->setTransientParent(owner->window()->windowHandle());
}
