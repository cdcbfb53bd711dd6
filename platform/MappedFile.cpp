/*
 * Maps a whole file accepted by RegularFile and ties the mapping's lifetime to the shared object
 * that owns it.
 */
#include "MappedFile.h"

#include "RegularFile.h"

#include <QFile>

#include <sys/mman.h>

std::shared_ptr<const MappedFile> MappedFile::open(const QString& path, qint64 maxBytes) {
    QFile file;
    const RegularFile::Opened opened = RegularFile::open(path, file);
    // mmap refuses a length of zero, so an empty file has to stop here.
    if (!opened.isOpen() || opened.size <= 0 || opened.size > maxBytes)
        return nullptr;
    // The mapping outlives the handle, which is closed with `file`.
    void* data = ::mmap(nullptr, size_t(opened.size), PROT_READ, MAP_PRIVATE, file.handle(), 0);
    if (data == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const char*>(data), qsizetype(opened.size)));
}

MappedFile::~MappedFile() {
    ::munmap(const_cast<char*>(data_), size_t(size_));
}

// Nothing is written through this mapping, so dropping its pages loses no data.
void MappedFile::releasePages() const {
    ::madvise(const_cast<char*>(data_), size_t(size_), MADV_DONTNEED);
}
