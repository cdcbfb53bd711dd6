/*
 * Runs Qt's event loop for a given time, or handles just what is pending when the time is zero or
 * negative.
 */
#include "Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace Wait {

void sleepMs(int ms) {
    if (ms <= 0) {
        processPendingEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void processPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace Wait
