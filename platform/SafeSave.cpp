#include "SafeSave.h"

#include "RegularFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeSave {

namespace {

using Status = Outcome::Status;

// A copy left by a killed save is removed only when no writer holds it and it has not been
// touched for this long: a writer locks its copy the moment it creates it, and this covers
// that moment and any writer that does not lock.
constexpr time_t StaleAfterSeconds = 10 * 60;
constexpr int RandomLetters = 6;
constexpr int MostAsideNumbers = 999;
constexpr int MostLinks = 40; // as the system follows them

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray baseNameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "<name>.XXXXXX": the name of a new file of this target.
bool isCopyName(const QByteArray& entry, const QByteArray& base) {
    if (entry.size() != base.size() + 1 + RandomLetters || !entry.startsWith(base) ||
        entry[base.size()] != '.')
        return false;
    for (qsizetype i = base.size() + 1; i < entry.size(); ++i)
        if (!isLetterOrDigit(entry[i]))
            return false;
    return true;
}

QByteArray copyName(const QByteArray& target) {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < RandomLetters; ++i)
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return name;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A copy of ours that nobody writes any more: a regular file of this user, one link, old,
// and not locked by a live writer. Looked at through an open handle, so that what is removed
// is what was looked at.
void removeIfStale(const QByteArray& copy) {
    struct stat seen {};
    if (::lstat(copy.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != ::geteuid() || seen.st_nlink != 1 ||
        std::time(nullptr) - seen.st_mtime < StaleAfterSeconds)
        return;
    const int fd = ::open(copy.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && sameFile(seen, opened) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(copy.constData());
    ::close(fd);
}

void removeStaleCopies(const QByteArray& target) {
    const QByteArray folder = folderOf(target);
    const QByteArray base = baseNameOf(target);
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (isCopyName(name, base))
            removeIfStale(folder + '/' + name);
    }
    ::closedir(listing);
}

struct Target {
    Outcome problem;
    QByteArray path; // after following links
    bool exists = false;
    struct stat info {};
};

Outcome notAFile(const struct stat& info) {
    return {Status::NotAFile, S_ISDIR(info.st_mode) ? EISDIR : 0};
}

Outcome existingProblem(const Target& target) {
    if (!S_ISREG(target.info.st_mode))
        return notAFile(target.info);
    if (::access(target.path.constData(), W_OK) != 0)
        return {Status::CannotCreate, errno}; // a file made read-only stays as it is
    return {};
}

// Where a link leads, as a path (a relative target counts from the link's folder).
std::optional<QByteArray> linkTarget(const QByteArray& link) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length < 0 || length == ssize_t(sizeof target))
        return std::nullopt;
    const QByteArray next(target, qsizetype(length));
    return next.startsWith('/') ? next : folderOf(link) + '/' + next;
}

// Follows links to the file they lead to. A link to a name not there yet leads to a new file
// of that name, as a link to a file leads to that file.
Target lookUp(const QByteArray& path) {
    Target target;
    target.path = path;
    for (int links = 0;; ++links) {
        if (::lstat(target.path.constData(), &target.info) != 0) {
            if (errno != ENOENT)
                target.problem = {Status::CannotCreate, errno};
            return target;
        }
        if (!S_ISLNK(target.info.st_mode))
            break;
        if (links == MostLinks) {
            target.problem = {Status::NotAFile, ELOOP};
            return target;
        }
        const std::optional<QByteArray> next = linkTarget(target.path);
        if (!next) {
            target.problem = {Status::CannotCreate, errno};
            return target;
        }
        target.path = *next;
    }
    target.exists = true;
    target.problem = existingProblem(target);
    return target;
}

// Root saving a user's file leaves it the user's; anyone else cannot, and the file becomes theirs.
void keepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid())
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return;
}

void syncFolder(const QByteArray& file) {
    const int fd = ::open(folderOf(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Renames without ever replacing what is at `to`: EEXIST when something is.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a second link fails when the name is taken.
    if (::link(from.constData(), to.constData()) == 0)
        return ::unlink(from.constData()) == 0 ? 0 : errno;
    return errno;
}

} // namespace

// Writes straight to the new file's handle, remembering the first failure.
class NewFile::Device final : public QIODevice {
public:
    explicit Device(int fd) : fd_(fd) { QIODevice::open(WriteOnly | Unbuffered); }
    bool failed() const { return failed_; }
    int error() const { return error_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        qint64 done = 0;
        while (done < length && !failed_) {
            const ssize_t written = ::write(fd_, data + done, size_t(length - done));
            if (written > 0)
                done += written;
            else if (written < 0 && errno == EINTR)
                continue;
            else
                fail(written < 0 ? errno : ENOSPC);
        }
        return failed_ ? -1 : done;
    }

private:
    void fail(int error) {
        failed_ = true;
        error_ = error;
    }

    int fd_;
    bool failed_ = false;
    int error_ = 0;
};

NewFile::NewFile(QString path) : path_(std::move(path)) {}

NewFile::~NewFile() {
    device_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

Outcome NewFile::open() {
    if (path_.isEmpty())
        return {Status::CannotCreate, ENOENT};
    const Target target = lookUp(QFile::encodeName(path_));
    if (!target.problem.saved())
        return target.problem;
    target_ = target.path;
    removeStaleCopies(target_);
    // A new file takes the old one's permissions; without one, the user's usual ones.
    const mode_t mode = target.exists ? (target.info.st_mode & 07777) : 0666;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = copyName(target_);
        fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     target.exists ? 0600 : mode);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        return {Status::CannotCreate, errno};
    }
    ::flock(fd_, LOCK_EX | LOCK_NB); // ours while it is written: no one removes it as stale
    if (target.exists) {
        ::fchmod(fd_, mode);
        keepOwner(fd_, target.info);
    }
    device_ = std::make_unique<Device>(fd_);
    return {};
}

QIODevice& NewFile::device() {
    if (!device_)
        device_ = std::make_unique<Device>(-1); // writes fail: nothing was opened
    return *device_;
}

void NewFile::discard() {
    discarded_ = true;
}

Outcome NewFile::failAndRemove(Outcome outcome) {
    device_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
    return outcome;
}

Outcome NewFile::commit() {
    if (fd_ < 0)
        return {Status::CannotWrite, EBADF};
    if (discarded_ || device_->failed())
        return failAndRemove({Status::CannotWrite, device_->error()});
    if (::fsync(fd_) != 0)
        return failAndRemove({Status::CannotWrite, errno});
    // Looked at again: what became a pipe or a folder meanwhile is not replaced either.
    struct stat now {};
    if (::lstat(target_.constData(), &now) == 0 && !S_ISREG(now.st_mode))
        return failAndRemove(S_ISLNK(now.st_mode) ? Outcome{Status::NotAFile, 0} : notAFile(now));
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return failAndRemove({Status::CannotReplace, errno});
    temporary_.clear();
    syncFolder(target_);
    device_.reset();
    ::close(fd_);
    fd_ = -1;
    return {};
}

Outcome write(const QString& path, const QByteArray& bytes) {
    NewFile file(path);
    if (const Outcome opened = file.open(); !opened.saved())
        return opened;
    file.device().write(bytes);
    return file.commit();
}

std::optional<QString> moveAside(const QString& path, const QString& suffix) {
    const Target target = lookUp(QFile::encodeName(path));
    if (!target.exists || !S_ISREG(target.info.st_mode))
        return std::nullopt;
    const QByteArray first = target.path + QFile::encodeName(suffix);
    for (int number = 0; number <= MostAsideNumbers; ++number) {
        const QByteArray aside = number == 0 ? first : first + '.' + QByteArray::number(number);
        const int error = renameNoReplace(target.path, aside);
        if (error == 0)
            return QFile::decodeName(aside);
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

QString reasonText(const Outcome& outcome) {
    if (outcome.status == Status::NotAFile) {
        switch (outcome.error) {
        case EISDIR:
            return QStringLiteral("フォルダーです");
        case ELOOP:
            return QStringLiteral("シンボリックリンクが循環しています");
        default:
            return QStringLiteral("通常のファイルではありません(パイプや装置など)");
        }
    }
    switch (outcome.error) {
    case 0:
        return QStringLiteral("書き込みに失敗しました");
    case ENOSPC:
        return QStringLiteral("ディスクの空きがありません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限を超えました");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case ENOENT:
        if (outcome.status == Status::CannotCreate)
            return QStringLiteral("フォルダーがありません");
        break;
    default:
        break;
    }
    return RegularFile::errorText(outcome.error);
}

} // namespace SafeSave
