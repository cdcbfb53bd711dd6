#pragma once

#include <QString>
#include <QTemporaryDir>

#include <vector>

// What the save tests write into: a file system that is full, and names that are not regular
// files, which no save may replace.
namespace SaveTargets {

// A small file system of its own (tmpfs) in a private temporary folder, unmounted when the
// object goes. Mounting needs root (as CI runs); elsewhere isMounted() is false and whyNot()
// says why, for QSKIP.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isMounted() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Takes every free block with a filler file, then gives `freePages` pages of 4096 bytes
    // back. False when the disk did not fill.
    bool fill(int freePages = 0);

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString whyNot_;
};

// A name that is not a regular file.
enum class Special { NamedPipe, Device, LinkToDevice, Folder, LinkLoop };

// Every kind, with a name for a test row.
struct NamedSpecial {
    const char* name;
    Special kind;
};
const std::vector<NamedSpecial>& specialKinds();

// Adds the column "special" (int) and one row per kind.
void addSpecialRows();

// Why a save refuses that kind of name, as the tools print it.
QString refusalReason(Special kind);

// Makes `path` into that kind of name; an empty answer, or why it could not (for QSKIP).
QString make(Special kind, const QString& path);

// What is at `path`, to compare before and after: its type, and a link's target.
QString kindOf(const QString& path);

} // namespace SaveTargets
