#include "SaveTargets.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace SaveTargets {

namespace {

constexpr int PageBytes = 4096;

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
    const bool full = errno == ENOSPC;
    const off_t kept = size - off_t(freePages) * PageBytes;
    const bool freed = ::ftruncate(fd, kept < 0 ? 0 : kept - kept % PageBytes) == 0;
    ::close(fd);
    return full && freed;
}

const std::vector<NamedSpecial>& specialKinds() {
    static const std::vector<NamedSpecial> kinds{
        {"named pipe", Special::NamedPipe},
        {"device", Special::Device},
        {"link to a device", Special::LinkToDevice},
        {"folder", Special::Folder},
        {"link loop", Special::LinkLoop},
    };
    return kinds;
}

void addSpecialRows() {
    QTest::addColumn<int>("special");
    for (const NamedSpecial& special : specialKinds())
        QTest::newRow(special.name) << int(special.kind);
}

QString refusalReason(Special kind) {
    switch (kind) {
    case Special::Folder:
        return QStringLiteral("フォルダーです");
    case Special::LinkLoop:
        return QStringLiteral("シンボリックリンクが循環しています");
    case Special::NamedPipe:
    case Special::Device:
    case Special::LinkToDevice:
        break;
    }
    return QStringLiteral("通常のファイルではありません(パイプや装置など)");
}

QString make(Special kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int made = -1;
    switch (kind) {
    case Special::NamedPipe:
        made = ::mkfifo(name.constData(), 0600);
        break;
    case Special::Device: // a device like /dev/null, of its own
        made = ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3));
        if (made != 0)
            return QStringLiteral("cannot make a device node (needs root): ") + lastError();
        break;
    case Special::LinkToDevice: {
        // To a device of its own where one can be made: a save that wrongly followed the link
        // would harm only that, never the system's /dev/null; elsewhere /dev cannot be written.
        const QByteArray device = name + ".device";
        const bool own = ::mknod(device.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        made = ::symlink(own ? device.constData() : "/dev/null", name.constData());
        break;
    }
    case Special::Folder:
        made = ::mkdir(name.constData(), 0700);
        break;
    case Special::LinkLoop:
        made = ::symlink(name.constData(), name.constData());
        break;
    }
    return made == 0 ? QString() : QStringLiteral("cannot make %1: %2").arg(path, lastError());
}

QString kindOf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        return QStringLiteral("link to ") + QFile::decodeName(QByteArray(target, int(length)));
    }
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("named pipe");
    if (S_ISCHR(info.st_mode))
        return QStringLiteral("character device %1,%2")
            .arg(major(info.st_rdev))
            .arg(minor(info.st_rdev));
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file of %1 bytes").arg(info.st_size);
    return QStringLiteral("other");
}

void addSpecialAndFullDiskRows() {
    addSpecialRows();
    QTest::newRow("full disk") << FullDiskRow;
}

RowTarget::RowTarget(int special, const QString& name, const QByteArray& oldBytes, int freePages)
    : special_(special), name_(name), oldBytes_(oldBytes) {
    if (special_ == FullDiskRow) {
        disk_ = std::make_unique<FullDisk>();
        if (!disk_->isMounted()) {
            skipReason_ = disk_->whyNot();
            return;
        }
        QFile old(path());
        if (!old.open(QIODevice::WriteOnly) || old.write(oldBytes_) != oldBytes_.size()) {
            skipReason_ = QStringLiteral("cannot write the old file");
            return;
        }
        old.close();
        if (!disk_->fill(freePages))
            skipReason_ = QStringLiteral("the disk did not fill");
    } else {
        skipReason_ = make(Special(special_), path());
    }
    before_ = kindOf(path());
}

QString RowTarget::folder() const {
    return disk_ ? disk_->path() : dir_.path();
}

QString RowTarget::path() const {
    return QDir(folder()).filePath(name_);
}

QString RowTarget::refusal() const {
    return special_ == FullDiskRow ? QStringLiteral("ディスクの空きがありません")
                                   : refusalReason(Special(special_));
}

bool RowTarget::isUnchanged() const {
    if (kindOf(path()) != before_)
        return false;
    if (special_ != FullDiskRow)
        return true;
    QFile old(path());
    return old.open(QIODevice::ReadOnly) && old.readAll() == oldBytes_;
}

} // namespace SaveTargets
