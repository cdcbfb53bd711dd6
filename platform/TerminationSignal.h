#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP (a desktop or terminal ending the program) into a Qt signal on the
// user-interface thread. The signal handler only writes one byte into a pipe; everything else,
// the settings save included, runs from the event loop.
class TerminationSignal final : public QObject {
    Q_OBJECT
public:
    // The one watcher of the process, installed on first use.
    static TerminationSignal& instance();

signals:
    void received();

private:
    TerminationSignal();
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};
