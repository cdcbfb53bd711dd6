/*
 * Gives each run a temporary folder with its process id in the name and a locked file inside, and
 * clears away what dead runs left. The constructor sweeps first, then makes its own lock. Both the
 * sweep and the owner go through lockFile(), so holding the lock is what marks a folder as live.
 */
#include "SpeechFolder.h"

#include "ProcessGroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString LockName = QStringLiteral("owner.lock");

QString prefixOf(const QString& programName) {
    return programName + QStringLiteral("-speech-");
}

// An open, locked lock file, or -1 when it is missing or somebody holds it.
int lockFile(const QString& path, int flags) {
    // Close-on-exec matters for the lock: a child program inheriting the descriptor would keep it
    // held after this process had ended.
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A folder of the user's own, not a link to one.
bool isOwnFolder(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

bool isStale(const QString& path, qint64 owner) {
    if (ProcessGroup::isRunning(owner) || !isOwnFolder(path))
        return false;
    // A run in another pid namespace sharing this temporary folder still holds its lock.
    const int fd = lockFile(path + u'/' + LockName, O_RDONLY);
    if (fd < 0)
        return false;
    // The lock stays held until the removal is over, so another run sweeping at the same time
    // leaves this folder alone.
    const bool removed = QDir(path).removeRecursively();
    ::close(fd);
    return removed;
}

} // namespace

SpeechFolder::SpeechFolder(const QString& tempFolder, const QString& programName)
    : dir_(tempFolder + u'/' + prefixOf(programName) +
           QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")) {
    removeStale(tempFolder, programName);
    if (dir_.isValid())
        lock_ = lockFile(dir_.filePath(LockName), O_RDWR | O_CREAT);
}

// The lock is let go here, before dir_ is destroyed and removes the folder.
SpeechFolder::~SpeechFolder() {
    if (lock_ >= 0)
        ::close(lock_);
}

int SpeechFolder::removeStale(const QString& tempFolder, const QString& programName) {
    const QString prefix = prefixOf(programName);
    // For the program name "tape", "tape-speech-4711-aB3xYz" matches and gives 4711 as the owner;
    // a leading zero or a suffix of another length does not match.
    const QRegularExpression name(QStringLiteral("^%1([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$")
                                      .arg(QRegularExpression::escape(prefix)));
    const QDir folder(tempFolder);
    int removed = 0;
    for (const QString& entry :
         folder.entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (match.hasMatch() && isStale(folder.filePath(entry), match.captured(1).toLongLong()))
            ++removed;
    }
    return removed;
}
