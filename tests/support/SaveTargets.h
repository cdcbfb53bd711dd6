#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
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

// The row of a save test that stands for a full disk, beside the rows of specialKinds().
inline constexpr int FullDiskRow = -1;

// Adds the column "special" (int): one row per kind and a last one, "full disk".
void addSpecialAndFullDiskRows();

// The name one row of a save test writes to: `name` made into that kind of name in a folder of
// its own, or, for FullDiskRow, a file of `oldBytes` on a full disk that leaves `freePages`.
class RowTarget {
public:
    RowTarget(int special, const QString& name, const QByteArray& oldBytes, int freePages = 0);

    // Why the row cannot run here (for QSKIP); empty when it can.
    QString skipReason() const { return skipReason_; }
    QString folder() const;
    QString path() const;
    // The reason the save gives for refusing it ("ディスクの空きがありません" for the full disk).
    QString refusal() const;
    // Still what it was before the save: the same kind of name, the old file's bytes.
    bool isUnchanged() const;

private:
    int special_;
    QString name_;
    QByteArray oldBytes_;
    QTemporaryDir dir_;
    std::unique_ptr<FullDisk> disk_;
    QString before_;
    QString skipReason_;
};

} // namespace SaveTargets
