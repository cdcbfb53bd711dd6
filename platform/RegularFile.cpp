#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

Opened failedLookUp(int error) {
    const bool missing = error == ENOENT || error == ENOTDIR;
    return {missing ? Opened::Status::Missing : Opened::Status::Unreachable, error, 0};
}

Opened kindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return {Opened::Status::Folder, 0, 0};
    if (!S_ISREG(info.st_mode))
        return {Opened::Status::NotRegular, 0, 0};
    return {Opened::Status::Opened, 0, qint64(info.st_size)};
}

} // namespace

Opened open(const QString& path, QFile& file) {
    if (path.isEmpty())
        return failedLookUp(ENOENT);
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Looked at before opening, so that a device is never opened at all.
    if (::stat(name.constData(), &info) != 0)
        return failedLookUp(errno);
    if (const Opened kind = kindOf(info); !kind.isOpen())
        return kind;
    // Non-blocking all the same: the name may have become a pipe since the look.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {Opened::Status::Refused, errno, 0};
    Opened opened =
        ::fstat(fd, &info) == 0 ? kindOf(info) : Opened{Opened::Status::Refused, errno, 0};
    if (opened.isOpen() &&
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        opened = {Opened::Status::Refused, EBADF, 0};
    if (!opened.isOpen())
        ::close(fd);
    return opened;
}

Read readAll(const QString& path, qint64 maxBytes) {
    Read result;
    QFile file;
    result.opened = open(path, file);
    if (!result.opened.isOpen())
        return result;
    if (result.opened.size > maxBytes) {
        result.tooLarge = true;
        return result;
    }
    // Read to its end, not to the size it had when looked at: it may have grown since. Never
    // more than one byte past the bound, and never a reservation of the whole bound.
    QByteArray bytes;
    qint64 wanted = std::min(result.opened.size, maxBytes) + 1;
    for (;;) {
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + at, wanted);
        if (got < 0)
            return result;
        bytes.resize(at + qsizetype(got));
        if (bytes.size() > maxBytes) {
            result.tooLarge = true;
            return result;
        }
        if (got == 0)
            break;
        wanted =
            std::min<qint64>(std::max<qint64>(bytes.size(), 4096), maxBytes + 1 - bytes.size());
    }
    result.bytes = std::move(bytes);
    return result;
}

bool isRegular(const QString& path) {
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString errorText(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルがありません");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません");
    case ELOOP:
        return QStringLiteral("シンボリックリンクが循環しています");
    case ENAMETOOLONG:
        return QStringLiteral("パス名が長すぎます");
    case EIO:
        return QStringLiteral("入出力エラー");
    default:
        return QStringLiteral("エラー番号%1").arg(error);
    }
}

} // namespace RegularFile
