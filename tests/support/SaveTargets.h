#pragma once

#include "SpecialPaths.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// What the save tests write into: a file system that is full, and names that are not regular
// files (SpecialPaths), which no save may replace.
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

// Why a save refuses that kind of name, as the tools print it.
QString refusalReason(SpecialPaths::Kind kind);

// The row of a save test that stands for a full disk, beside the rows of a special name.
inline constexpr std::optional<SpecialPaths::Kind> FullDiskRow = std::nullopt;

// Adds the column "kind" (an optional SpecialPaths::Kind): one row per kind of
// SpecialPaths::rows(Use::Write) and a last one, "full disk" (FullDiskRow).
void addSpecialAndFullDiskRows();

// The name one row of a save test writes to: `name` made into that kind of name in a folder of
// its own, or, for FullDiskRow, a file of `oldBytes` on a full disk that leaves `freePages`.
class RowTarget {
public:
    RowTarget(std::optional<SpecialPaths::Kind> special, const QString& name,
              const QByteArray& oldBytes, int freePages = 0);

    // Why the row cannot run here (for QSKIP); empty when it can.
    QString skipReason() const { return skipReason_; }
    QString folder() const;
    QString path() const;
    // The reason the save gives for refusing it ("ディスクの空きがありません" for the full disk).
    QString refusal() const;
    // Still what it was before the save: the same kind of name, the old file's bytes.
    bool isUnchanged() const;

private:
    std::optional<SpecialPaths::Kind> special_;
    QString name_;
    QByteArray oldBytes_;
    QTemporaryDir dir_;
    std::unique_ptr<FullDisk> disk_;
    QString before_;
    QString skipReason_;
};

} // namespace SaveTargets
