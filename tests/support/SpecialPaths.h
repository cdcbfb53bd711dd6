#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Names that are not regular files, for the tests of code that must refuse them at once: a
// reader that opens a named pipe waits for a writer for ever, one that reads a device never
// reaches its end, and a save must replace none of them.
namespace SpecialPaths {

enum class Kind {
    Pipe,       // a named pipe with no writer
    Zero,       // /dev/zero itself, by its own name
    ZeroDevice, // a character device of the test's own at the name, as /dev/zero (needs root)
    // A character device of the test's own at the name, as /dev/null (needs root): a save that
    // wrongly wrote into it, or read it first, harms nothing and ends at once.
    NullDevice,
    LinkToZero, // a symbolic link to /dev/zero
    // A symbolic link to a NullDevice beside it (the name + ".device"), so that a save wrongly
    // following it harms only that; without root, to /dev/null, which then cannot be replaced.
    LinkToNullDevice,
    Folder,
    LinkLoop, // a symbolic link to itself
};

// What a test does with the name; it decides what its device rows stand for.
enum class Use {
    Read, // a reader handed the name: /dev/zero itself and a link to it
    // A reader that takes the name where it stands (a plug-in's picture beside it): a
    // ZeroDevice there, a link to /dev/zero.
    ReadInPlace,
    Write, // a save: a NullDevice and a link to one, never the system's devices
};

struct Row {
    const char* name;
    Kind kind;
};
// One of each: "named pipe", "device", "link to a device", "folder" and "link loop". Without
// `withDevice` the device row is left out: for a reader that takes a name of its own choosing
// in a folder, where /dev/zero cannot stand.
std::vector<Row> rows(Use use = Use::Read, bool withDevice = true);

// Adds the column "kind" (a Kind) and a QTest row for each of rows(use, withDevice).
void addRows(Use use = Use::Read, bool withDevice = true);

struct Made {
    QString name;   // what to hand the code under test; empty when it could not be made
    QString whyNot; // then why, for QSKIP or a failure
};
// Makes `path` a name of that kind; for Zero nothing is made and the name is /dev/zero's own.
Made make(Kind kind, const QString& path);

// What is at `path`, to compare before and after: its type, and a link's target.
QString kindOf(const QString& path);

// While it lives, a reader blocked opening or reading one of `pipes` is let go once a deadline
// far beyond any ordinary read has passed: the pipes' other ends are opened and closed, so the
// reader sees the end of its input and the test fails on what it read instead of hanging.
// Names that are not named pipes are never opened.
class PipeGuard {
public:
    explicit PipeGuard(QStringList pipes);
    ~PipeGuard();
    PipeGuard(const PipeGuard&) = delete;
    PipeGuard& operator=(const PipeGuard&) = delete;

    // True once the deadline has passed while it guarded.
    bool expired() const;

private:
    void watch();

    QStringList pipes_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    bool expired_ = false;
    std::thread thread_;
};

// Runs `read` on a thread of its own under a PipeGuard of `pipe`; true when it returned before
// the deadline, so that a reader that hangs fails its test instead of hanging the suite.
bool returnsAtOnce(const std::function<void()>& read, const QString& pipe = {});

// Makes `path` a name of that kind and hands it to `read` as returnsAtOnce() does; false when
// the name could not be made or the read did not return.
bool readsAtOnce(Kind kind, const QString& path, const std::function<void(const QString&)>& read);

} // namespace SpecialPaths

Q_DECLARE_METATYPE(SpecialPaths::Kind)
// A special name, or none: a row whose name is something else (a file, a full disk).
Q_DECLARE_METATYPE(std::optional<SpecialPaths::Kind>)
