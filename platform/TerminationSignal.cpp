/*
 * Turns SIGTERM and SIGHUP into the Qt signal received(), emitted from the event loop instead of
 * the signal handler. The handler writes a byte into one end of a socket pair; a notifier on the
 * other end calls readPipe(). The handlers are installed last, once the pair exists.
 */
#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

TerminationSignal& TerminationSignal::instance() {
    static TerminationSignal* watcher = new TerminationSignal;
    return *watcher;
}

TerminationSignal::TerminationSignal() : QObject(QCoreApplication::instance()) {
    // Non-blocking, so that a full buffer cannot stall the handler and readPipe()'s loop ends once
    // the data runs out.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::readPipe);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

// Drains the socket before emitting, so signals that piled up give one received().
void TerminationSignal::readPipe() {
    char bytes[16];
    while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
}
