#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `drive` on the modal dialog once the dialog's own event loop runs, then closes the dialog
// with reject() if `drive` left it open (for example after a failed check), so a test never hangs.
inline void whenModalOpens(std::function<void(QDialog*)> drive) {
    QTimer::singleShot(0, [drive] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        drive(dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}
