#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

// A regular file mapped read only into memory: its pages are read from the file as they are
// touched, and are the system's to drop again. Opened through RegularFile, so a pipe or a device
// is never opened. The file must not be cut short while mapped (a touch past its new end kills
// the process): map only files that are replaced whole, as SafeSave does.
class MappedFile {
public:
    // No value when `path` is no regular file, is empty or larger than `maxBytes`, or cannot be
    // mapped.
    static std::shared_ptr<const MappedFile> open(const QString& path, qint64 maxBytes);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    QByteArrayView bytes() const { return {data_, size_}; }
    // Lets the pages touched so far go (a whole pass over the file leaves none resident); they
    // are read again from the file when next touched.
    void releasePages() const;

private:
    MappedFile(const char* data, qsizetype size) : data_(data), size_(size) {}
    const char* data_;
    qsizetype size_;
};
