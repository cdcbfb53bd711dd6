#include "SpecialPaths.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace SpecialPaths {

namespace {

// A reader that has not returned by then is taken to hang; only a fault waits this long.
constexpr std::chrono::seconds HangDeadline{20};
// How long a hanging reader is given to return once its pipe is let go.
constexpr std::chrono::seconds ReleaseDeadline{10};
constexpr std::chrono::milliseconds ReleaseInterval{10};

const char* const ZeroName = "/dev/zero";

// The rows of every use, one line a row: what stands behind the name for each Use.
struct TableRow {
    const char* name;
    bool isDevice;
    Kind read;
    Kind readInPlace;
    Kind write;
};
constexpr TableRow Table[] = {
    {"named pipe", false, Kind::Pipe, Kind::Pipe, Kind::Pipe},
    {"device", true, Kind::Zero, Kind::ZeroDevice, Kind::NullDevice},
    {"link to a device", false, Kind::LinkToZero, Kind::LinkToZero, Kind::LinkToNullDevice},
    {"folder", false, Kind::Folder, Kind::Folder, Kind::Folder},
    {"link loop", false, Kind::LinkLoop, Kind::LinkLoop, Kind::LinkLoop},
};

Kind kindFor(const TableRow& row, Use use) {
    switch (use) {
    case Use::Read:
        return row.read;
    case Use::ReadInPlace:
        return row.readInPlace;
    case Use::Write:
        break;
    }
    return row.write;
}

// Made when `result` (of a system call) is 0.
Made madeIf(int result, const QString& path) {
    if (result == 0)
        return {path, {}};
    return {{},
            QStringLiteral("cannot make %1: %2")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
}

// A character device with the numbers of /dev/zero (1, 5) or /dev/null (1, 3); only root may
// make one.
int makeDevice(const QByteArray& name, unsigned int minor) {
    return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, minor));
}

int linkToNullDevice(const QByteArray& name) {
    const QByteArray device = name + ".device";
    const bool own = makeDevice(device, 3) == 0;
    return ::symlink(own ? device.constData() : "/dev/null", name.constData());
}

// Opening the write end lets a reader blocked in opening the pipe go on; closing it again gives
// that reader the end of the file. Opening without blocking succeeds only while a reader has
// the pipe open, and only named pipes are opened at all.
void releasePipes(const QStringList& pipes) {
    for (const QString& pipe : pipes) {
        const QByteArray name = QFile::encodeName(pipe);
        struct stat info {};
        if (pipe.isEmpty() || ::lstat(name.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
            continue;
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace

std::vector<Row> rows(Use use, bool withDevice) {
    std::vector<Row> all;
    for (const TableRow& row : Table) {
        if (withDevice || !row.isDevice)
            all.push_back({row.name, kindFor(row, use)});
    }
    return all;
}

void addRows(Use use, bool withDevice) {
    QTest::addColumn<Kind>("kind");
    for (const Row& row : rows(use, withDevice))
        QTest::newRow(row.name) << row.kind;
}

Made make(Kind kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Pipe:
        return madeIf(::mkfifo(name.constData(), 0600), path);
    case Kind::Zero:
        return {QString::fromLatin1(ZeroName), {}};
    case Kind::ZeroDevice:
        return madeIf(makeDevice(name, 5), path);
    case Kind::NullDevice:
        return madeIf(makeDevice(name, 3), path);
    case Kind::LinkToZero:
        return madeIf(::symlink(ZeroName, name.constData()), path);
    case Kind::LinkToNullDevice:
        return madeIf(linkToNullDevice(name), path);
    case Kind::Folder:
        return madeIf(::mkdir(name.constData(), 0700), path);
    case Kind::LinkLoop:
        return madeIf(::symlink(name.constData(), name.constData()), path);
    }
    return {{}, QStringLiteral("no such kind")};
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

PipeGuard::PipeGuard(QStringList pipes) : pipes_(std::move(pipes)), thread_([this] { watch(); }) {}

PipeGuard::~PipeGuard() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
}

bool PipeGuard::expired() const {
    const std::lock_guard lock(mutex_);
    return expired_;
}

void PipeGuard::watch() {
    std::unique_lock lock(mutex_);
    const auto stopping = [this] { return stop_; };
    if (stopped_.wait_for(lock, HangDeadline, stopping))
        return;
    expired_ = true;
    while (!stopped_.wait_for(lock, ReleaseInterval, stopping))
        releasePipes(pipes_);
}

bool returnsAtOnce(const std::function<void()>& read, const QString& pipe) {
    auto done = std::make_shared<std::promise<void>>();
    const std::shared_future<void> returned = done->get_future().share();
    std::thread reader([read, done] {
        read();
        done->set_value();
    });
    bool inTime = false;
    {
        const PipeGuard guard({pipe});
        returned.wait_for(HangDeadline + ReleaseDeadline);
        inTime = !guard.expired();
    }
    // A reader that cannot be let go is left behind: the test fails either way.
    if (returned.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        reader.join();
    else
        reader.detach();
    return inTime;
}

bool readsAtOnce(Kind kind, const QString& path, const std::function<void(const QString&)>& read) {
    const QString name = make(kind, path).name;
    return !name.isEmpty() && returnsAtOnce([&] { read(name); }, name);
}

} // namespace SpecialPaths
