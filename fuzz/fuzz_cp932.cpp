// Any bytes through both code-page-932 converters: the table converter reads them exactly as
// iconv does, and the same bytes taken as UTF-16 code units (lone surrogates and all) are
// written, counted and judged writable exactly as iconv has it.
#include "Cp932.h"
#include "IconvCp932.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkDecoding(const QByteArray& bytes) {
    require(Cp932::toUnicode(bytes) == IconvCp932::toUnicode(bytes));
}

void checkEncoding(const QString& text) {
    const QByteArray written = IconvCp932::fromUnicode(text);
    require(Cp932::fromUnicode(text) == written);
    require(Cp932::byteCount(text) == written.size());
    require(Cp932::canEncode(text) == IconvCp932::canEncode(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkDecoding(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    checkEncoding(text);
    return 0;
}
