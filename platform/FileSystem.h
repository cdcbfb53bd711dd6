#pragma once

#include <QString>

#include <optional>

// Small file-system services shared by the windows.
namespace FileSystem {

// True when the path names an existing file; an empty path names none.
bool FileExists(const QString& path);

// A file as it is on disk now: its size and modification time to the nanosecond, so that a file
// rewritten within the same second still counts as changed.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool regular = false; // a regular file (after following links)
};
// Null when the path cannot be looked at.
std::optional<FileStamp> stampOf(const QString& path);

// Opens a folder in the desktop's file manager, without a shell. Returns whether the request
// was handed on: not for an empty name or one that is no folder, nor where the desktop has no
// file manager to take it.
bool openFolderInFileManager(const QString& folder);

} // namespace FileSystem
