#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

// The one way the program and its tools write a file. The bytes go into a new file beside the
// old one, every write and the sync to the disk are checked, and only a whole new file is
// renamed over the old one: a full disk, a killed process or a failed write leaves the old file
// as it was. A name that is not a regular file (a folder, a named pipe, a device, a socket, a
// link to one of them or a link loop) is never replaced. A link is written through: the file it
// leads to is replaced (or made, when it is not there yet), the link stays.
namespace SafeSave {

struct Outcome {
    enum class Status {
        Saved,
        NotAFile,      // the name is not a regular file; left alone
        CannotCreate,  // no new file could be made beside it (no folder, no access)
        CannotWrite,   // a write or the sync to the disk failed (a full disk, say)
        CannotReplace, // the new file could not be renamed over the old one
    };
    Status status = Status::Saved;
    // errno of the failure; 0 when a writer gave up without one. For NotAFile: EISDIR for a
    // folder, ELOOP for a link loop, 0 for the rest.
    int error = 0;

    bool saved() const { return status == Status::Saved; }
};

// The reason of a failed save in words a user understands ("ディスクの空きがありません").
QString reasonText(const Outcome& outcome);

// A new file being written for `path`. Created by open(), renamed over the target by commit();
// destroyed before commit() it is removed, leaving the old file as it was.
class NewFile {
public:
    explicit NewFile(QString path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Looks at the target, removes copies that earlier saves of it left behind when they were
    // killed, and creates the new file.
    Outcome open();
    // The new file, open for writing (unbuffered: a write that fails, fails here).
    QIODevice& device();
    // Syncs the new file and renames it over the target; fails if any write failed.
    Outcome commit();
    // Gives the new file up (a writer that could not finish); commit() then fails.
    void discard();

private:
    class Device;
    Outcome failAndRemove(Outcome outcome);

    QString path_;
    QByteArray target_;    // the file to replace, after following links
    QByteArray temporary_; // the new file's name
    int fd_ = -1;
    bool discarded_ = false;
    std::unique_ptr<Device> device_;
};

// Writes `bytes` as the whole of the file `path`.
Outcome write(const QString& path, const QByteArray& bytes);

// Renames the regular file at `path` (after following links) beside itself to `path` + `suffix`,
// or, when that exists, `path` + `suffix` + ".1", ".2" and so on; never over another file.
// The new name, or no value when there is no regular file to move or it could not be moved.
std::optional<QString> moveAside(const QString& path, const QString& suffix);

} // namespace SafeSave
