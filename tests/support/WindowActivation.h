#pragma once

// The active window after a dialog closes, as a window manager may leave it: the driver's keys go
// to the active window, and a dialog's owner must get them back whatever took the focus.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

// Shows `window` and makes it the active one; false when it did not become active in time.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 10000);
}

// Has `elsewhere` take the focus the moment `dialog` has closed, as a window manager that hands
// it to another of the program's windows does, before the dialog's owner may take it back.
inline void focusElsewhereOnClose(QDialog& dialog, QWidget& elsewhere) {
    QObject::connect(&dialog, &QDialog::finished, &elsewhere,
                     [&elsewhere] { elsewhere.activateWindow(); });
}

// True once `window` is the active window again, within a deadline.
inline bool becomesActive(QWidget& window) {
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 10000);
}
