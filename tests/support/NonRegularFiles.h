#pragma once

// Names that are not regular files, for the tables of readers that must refuse them without
// blocking, and a guard that turns a reader blocked on a named pipe into a failing test.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

enum class NonRegular {
    Pipe,       // a named pipe nobody writes to
    Device,     // a character device of its own (as /dev/zero): needs root
    DeviceLink, // a link to /dev/zero
    Folder,
    LinkLoop, // a link to itself
};

// Makes a `kind` under `path`; false when it cannot be made here.
inline bool makeNonRegular(NonRegular kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case NonRegular::Pipe:
        return ::mkfifo(name.constData(), 0600) == 0;
    case NonRegular::Device:
        return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    case NonRegular::DeviceLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case NonRegular::Folder:
        return QDir().mkdir(path);
    case NonRegular::LinkLoop:
        return ::symlink(name.constData(), name.constData()) == 0;
    }
    return false;
}

// While it lives, a reader blocked opening or reading one of `pipes` is let go after the
// deadline: the pipes are opened for writing and closed, so the reader sees the end of its
// input and returns, and the test fails on what it read rather than hanging.
class PipeUnblocker {
public:
    explicit PipeUnblocker(QStringList pipes,
                           std::chrono::milliseconds deadline = std::chrono::seconds(30))
        : pipes_(std::move(pipes)), thread_([this, deadline] { run(deadline); }) {}
    ~PipeUnblocker() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    PipeUnblocker(const PipeUnblocker&) = delete;
    PipeUnblocker& operator=(const PipeUnblocker&) = delete;

private:
    void run(std::chrono::milliseconds deadline) {
        std::unique_lock lock(mutex_);
        if (woken_.wait_for(lock, deadline, [this] { return done_; }))
            return;
        // Opening for writing without blocking succeeds only while a reader has it open.
        while (!woken_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
            for (const QString& pipe : pipes_) {
                const int fd =
                    ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    QStringList pipes_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};
