#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// The one way a path that comes from a file or a setting is opened for reading. Only a regular
// file is opened, and never blocking: a named pipe, a device or a socket could hang the reader
// or never end, and a device is not even opened to find out.
namespace RegularFile {

// What opening a file for reading found.
struct Opened {
    enum class Status {
        Opened,      // the file is open for reading and `size` is its length
        Missing,     // nothing of that name (or a part of the path is not a folder)
        Folder,      // a folder of that name
        NotRegular,  // a pipe, a device or a socket of that name; not opened
        Unreachable, // the name cannot be looked up (a folder without access, a link loop...)
        Refused,     // the file exists but cannot be opened
    };
    Status status = Status::Missing;
    int error = 0; // errno of a failed look-up or open
    qint64 size = 0;

    bool isOpen() const { return status == Status::Opened; }
};

// Opens `path` into `file` (unbuffered, read only) without blocking on whatever the name turns
// out to be. Links are followed.
Opened open(const QString& path, QFile& file);

// The whole of a regular file of at most `maxBytes` bytes. No value when it cannot be opened,
// is larger, or a read fails; `opened`, when given, tells which.
struct Read {
    Opened opened;
    bool tooLarge = false;
    std::optional<QByteArray> bytes;
};
Read readAll(const QString& path, qint64 maxBytes);

// True when `path` names a regular file (after following links) without opening it: for a path
// handed to a library that opens it itself.
bool isRegular(const QString& path);

// The reason of a failed look-up or open (Opened::error) in words a user understands.
QString errorText(int error);

} // namespace RegularFile
