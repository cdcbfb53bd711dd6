/*
 * Answers questions about paths from the disk's present state, keeping nothing between calls, and
 * hands folders to the desktop.
 */
#include "FileSystem.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

namespace FileSystem {

std::optional<FileStamp> stampOf(const QString& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file counts as regular and a dangling one gives
    // nullopt.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005.
    return FileStamp{qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                     S_ISREG(info.st_mode)};
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool openFolderInFileManager(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace FileSystem
