/*
 * Checks paths with QFileInfo before they are used or handed to the desktop.
 */
#include "FileSystem.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileSystem {

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A folder exists too; isFile turns it down.
    return info.exists() && info.isFile();
}

bool openFolderInFileManager(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // fromLocalFile keeps characters such as '#' from being read as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace FileSystem
