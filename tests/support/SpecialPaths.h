#pragma once

#include <QMetaType>
#include <QString>

#include <functional>
#include <vector>

// Names that are not regular files, for the tests of readers that must refuse them at once: a
// reader that opens a named pipe waits for a writer for ever, one that reads a device never
// reaches its end.
namespace SpecialPaths {

enum class Kind {
    Pipe,         // a named pipe with no writer
    Device,       // /dev/zero itself
    LinkToDevice, // a symbolic link to /dev/zero
    Folder,
    LinkLoop, // a symbolic link to itself
};

struct Row {
    const char* name;
    Kind kind;
};
// One of each kind. Without `anyName` the device itself is left out: for a reader that takes a
// name of its own choosing in a folder.
std::vector<Row> rows(bool anyName = true);

// Adds a QTest row for each of rows(anyName), in a column "kind" the caller has added.
void addRows(bool anyName = true);

// Makes `path` a name of that kind and returns the name to hand the reader (for Device, the
// device's own); empty when it could not be made.
QString make(Kind kind, const QString& path);

// Runs `read` on a thread of its own; true when it returned before a deadline far beyond any
// ordinary read. A read stuck on `pipe` (given for Kind::Pipe) is then let go by opening the
// pipe's other end, so that a reader that hangs fails its test instead of hanging the suite.
bool returnsAtOnce(const std::function<void()>& read, const QString& pipe = {});

// Makes `path` a name of that kind and hands it to `read` as returnsAtOnce() does; false when
// the name could not be made or the read did not return.
bool readsAtOnce(Kind kind, const QString& path, const std::function<void(const QString&)>& read);

} // namespace SpecialPaths

Q_DECLARE_METATYPE(SpecialPaths::Kind)
