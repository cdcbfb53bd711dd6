#include "RegularFile.h"

#include <QFile>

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
    // One byte more than allowed tells a file that grew since it was looked at.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return result;
    if (bytes.size() > maxBytes) {
        result.tooLarge = true;
        return result;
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
