#include "SpeechFolder.h"

#include "ProcessGroup.h"

#include <QCoreApplication>
#include <QDir>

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

bool isAsciiAlphanumeric(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The process id in a folder name "<prefix><pid>-XXXXXX" (a pid of one to ten digits, six
// letters or digits after the dash), or 0 for any other name. Read by hand: a regular
// expression would load its library at every start for this alone.
qint64 ownerOf(const QString& entry, const QString& prefix) {
    constexpr qsizetype TemplateLength = 6;
    if (!entry.startsWith(prefix))
        return 0;
    const QStringView rest = QStringView(entry).mid(prefix.size());
    const qsizetype dash = rest.indexOf(u'-');
    const QStringView pid = rest.left(dash);
    if (dash < 1 || dash > 10 || pid.front() == u'0' ||
        rest.size() - dash - 1 != TemplateLength)
        return 0;
    for (const QChar c : pid)
        if (c < u'0' || c > u'9')
            return 0;
    for (const QChar c : rest.mid(dash + 1))
        if (!isAsciiAlphanumeric(c))
            return 0;
    return pid.toLongLong();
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
    const QDir folder(tempFolder);
    int removed = 0;
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const qint64 owner = ownerOf(entry, prefix);
        if (owner > 0 && isStale(folder.filePath(entry), owner))
            ++removed;
    }
    return removed;
}
