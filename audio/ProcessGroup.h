#pragma once

#include <QtGlobal>

class QProcess;

// A program run as the leader of a process group of its own, so that whatever it starts (a
// wrapper's open_jtalk, say) can be ended with it.
namespace ProcessGroup {

// To be called before the process is started.
void startInOwnGroup(QProcess& process);
// Ends a running process and its whole group at once.
void end(QProcess& process);
// Ends what is left of the group of a process that has finished (it was started with this id).
void endRest(qint64 pid);
// True while the process of that id runs; one that has ended but is not yet reaped has ended.
bool isRunning(qint64 pid);

} // namespace ProcessGroup
