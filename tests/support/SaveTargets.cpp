/*
 * Gives save tests a place where writing must fail: a special file made by SpecialPaths, or a
 * small tmpfs filled by FullDisk when no kind is given. RowTarget prepares it, notes what stands
 * at the path and later tells whether a save left it alone. When preparing fails, the reason is
 * kept in skipReason_.
 */
#include "SaveTargets.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace SaveTargets {

namespace {

constexpr int PageBytes = 4096;

// Call it right after the failing call, before anything else can change errno.
QString lastError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

FullDisk::FullDisk() {
    if (!dir_.isValid()) {
        whyNot_ = QStringLiteral("no temporary folder");
        return;
    }
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                       MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
    if (!mounted_)
        whyNot_ = QStringLiteral("cannot mount a small tmpfs (needs root): ") + lastError();
}

FullDisk::~FullDisk() {
    // The detaching unmount works even while a file there is still open, and it comes before dir_
    // is destroyed.
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill(int freePages) {
    const QByteArray filler = QFile::encodeName(filePath(QStringLiteral("filler")));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray page(PageBytes, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t written = ::write(fd, page.constData(), PageBytes);
        if (written <= 0)
            break;
        size += written;
    }
    // Read before ftruncate and close, which could overwrite the errno of the failed write.
    const bool full = errno == ENOSPC;
    // Cutting the filler's tail frees whole pages: from 61440 bytes with 2 free pages, 53248 stay,
    // which is 13 pages. A negative result empties the filler.
    const off_t kept = size - off_t(freePages) * PageBytes;
    const bool freed = ::ftruncate(fd, kept < 0 ? 0 : kept - kept % PageBytes) == 0;
    ::close(fd);
    return full && freed;
}

QString refusalReason(SpecialPaths::Kind kind) {
    if (kind == SpecialPaths::Kind::Folder)
        return QStringLiteral("フォルダーです");
    if (kind == SpecialPaths::Kind::LinkLoop)
        return QStringLiteral("シンボリックリンクが循環しています");
    return QStringLiteral("通常のファイルではありません(パイプや装置など)");
}

void addSpecialAndFullDiskRows() {
    QTest::addColumn<std::optional<SpecialPaths::Kind>>("kind");
    for (const SpecialPaths::Row& row : SpecialPaths::rows(SpecialPaths::Use::Write))
        QTest::newRow(row.name) << std::optional(row.kind);
    QTest::newRow("full disk") << FullDiskRow;
}

RowTarget::RowTarget(std::optional<SpecialPaths::Kind> special, const QString& name,
                     const QByteArray& oldBytes, int freePages)
    : special_(special), name_(name), oldBytes_(oldBytes) {
    if (!special_) {
        disk_ = std::make_unique<FullDisk>();
        if (!disk_->isMounted()) {
            skipReason_ = disk_->whyNot();
            return;
        }
        // The old file must be written before fill(), while there is still room for it.
        QFile old(path());
        if (!old.open(QIODevice::WriteOnly) || old.write(oldBytes_) != oldBytes_.size()) {
            skipReason_ = QStringLiteral("cannot write the old file");
            return;
        }
        old.close();
        if (!disk_->fill(freePages))
            skipReason_ = QStringLiteral("the disk did not fill");
    } else {
        skipReason_ = SpecialPaths::make(*special_, path()).whyNot;
    }
    before_ = SpecialPaths::kindOf(path());
}

QString RowTarget::folder() const {
    return disk_ ? disk_->path() : dir_.path();
}

QString RowTarget::path() const {
    return QDir(folder()).filePath(name_);
}

QString RowTarget::refusal() const {
    return special_ ? refusalReason(*special_) : QStringLiteral("ディスクの空きがありません");
}

bool RowTarget::isUnchanged() const {
    if (SpecialPaths::kindOf(path()) != before_)
        return false;
    // For special files the kind is enough; opening a pipe to read it could block.
    if (special_)
        return true;
    QFile old(path());
    return old.open(QIODevice::ReadOnly) && old.readAll() == oldBytes_;
}

} // namespace SaveTargets
