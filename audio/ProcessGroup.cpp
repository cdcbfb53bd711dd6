#include "ProcessGroup.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace ProcessGroup {

void startInOwnGroup(QProcess& process) {
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        // Killed, the program cannot end the group; the process itself at least ends with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

void end(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    endRest(process.processId());
    process.kill(); // the process itself, should it not have made its group yet
}

void endRest(qint64 pid) {
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
}

bool isRunning(qint64 pid) {
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S ...": the state follows the last parenthesis.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < line.size() ? line[close + 2] : 'R';
    return state != 'Z' && state != 'X';
}

} // namespace ProcessGroup
