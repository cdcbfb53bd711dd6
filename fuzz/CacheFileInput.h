#pragma once

#include "CacheFile.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>
#include <memory>

// Any bytes as a cache file for a fuzzer: its sum made right, so that everything behind the header
// is read, and held in a buffer exactly as long as the input, so that a read past the end is one
// past the allocation (which the sanitizer stops).
class CacheFileInput {
public:
    explicit CacheFileInput(QByteArray bytes)
        : exact_(new char[size_t(bytes.size())]), size_(bytes.size()) {
        if (bytes.size() >= CacheFile::HeaderBytes) {
            const quint64 sum = CacheFile::checksumOf(bytes);
            std::memcpy(bytes.data() + CacheFile::ChecksumAt, &sum, sizeof sum);
        }
        std::memcpy(exact_.get(), bytes.constData(), size_t(size_));
    }

    QByteArrayView bytes() const { return QByteArrayView(exact_.get(), size_); }

private:
    std::unique_ptr<char[]> exact_;
    qsizetype size_;
};
