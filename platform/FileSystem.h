#pragma once

#include <QString>

// Small file-system services shared by the windows.
namespace FileSystem {

// True when the path names an existing file; an empty path names none.
bool FileExists(const QString& path);

// Opens a folder in the desktop's file manager, without a shell. Failures are ignored; returns
// whether the request was handed on.
bool openFolderInFileManager(const QString& folder);

} // namespace FileSystem
