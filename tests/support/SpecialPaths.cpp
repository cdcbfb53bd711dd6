#include "SpecialPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SpecialPaths {

namespace {

// A reader that has not returned by then is taken to hang; only a fault waits this long.
constexpr std::chrono::seconds HangDeadline{20};
constexpr std::chrono::seconds ReleaseDeadline{10};

const QString Zero = QStringLiteral("/dev/zero");

// Opening the write end lets a reader blocked in opening the pipe go on; closing it again gives
// that reader the end of the file.
void releasePipe(const QString& pipe, std::shared_future<void> returned) {
    const QDeadlineTimer deadline(ReleaseDeadline);
    const QByteArray name = QFile::encodeName(pipe);
    while (returned.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
           !deadline.hasExpired()) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace

std::vector<Row> rows(bool anyName) {
    std::vector<Row> all{{"named pipe", Kind::Pipe}};
    if (anyName)
        all.push_back({"device", Kind::Device});
    all.push_back({"link to a device", Kind::LinkToDevice});
    all.push_back({"folder", Kind::Folder});
    all.push_back({"link loop", Kind::LinkLoop});
    return all;
}

void addRows(bool anyName) {
    for (const Row& row : rows(anyName))
        QTest::newRow(row.name) << row.kind;
}

QString make(Kind kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Pipe:
        return ::mkfifo(name.constData(), 0600) == 0 ? path : QString();
    case Kind::Device:
        return Zero;
    case Kind::LinkToDevice:
        return QFile::link(Zero, path) ? path : QString();
    case Kind::Folder:
        return QDir().mkdir(path) ? path : QString();
    case Kind::LinkLoop:
        return ::symlink(name.constData(), name.constData()) == 0 ? path : QString();
    }
    return {};
}

bool returnsAtOnce(const std::function<void()>& read, const QString& pipe) {
    auto done = std::make_shared<std::promise<void>>();
    const std::shared_future<void> returned = done->get_future().share();
    std::thread reader([read, done] {
        read();
        done->set_value();
    });
    const bool inTime = returned.wait_for(HangDeadline) == std::future_status::ready;
    if (!inTime && !pipe.isEmpty())
        releasePipe(pipe, returned);
    // A reader that cannot be let go is left behind: the test fails either way.
    if (returned.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        reader.join();
    else
        reader.detach();
    return inTime;
}

bool readsAtOnce(Kind kind, const QString& path, const std::function<void(const QString&)>& read) {
    const QString name = make(kind, path);
    return !name.isEmpty() && returnsAtOnce([&] { read(name); }, name);
}

} // namespace SpecialPaths
