#pragma once

#include <QString>

// Small file-system services shared by the windows.
namespace FileSystem {

// True when the path names an existing file; an empty path names none.
bool FileExists(const QString& path);

// Opens a folder in the desktop's file manager, without a shell. Returns whether the request
// was handed on: not for an empty name or one that is no folder, nor where the desktop has no
// file manager to take it.
bool openFolderInFileManager(const QString& folder);

} // namespace FileSystem
