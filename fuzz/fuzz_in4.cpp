// Any bytes as a settings file: the reader never reads out of bounds, refuses a file only when
// it ends before its last item, and what it accepts writes back to bytes that read back the
// same. Checking the values and listing the fields take any accepted file.
#include "IniFormat.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView file(data, qsizetype(size));
    const std::optional<IniRecords> records = IniFormat::decode(file);
    if (!records) {
        require(file.size() < IniFormat::EmptyTextsSize + 17 * 65535);
        return 0;
    }
    const QByteArray written = IniFormat::encode(*records);
    // Bytes code page 932 does not hold read as '?', so the new file may differ, but only once.
    const std::optional<IniRecords> again = IniFormat::decode(written);
    require(again.has_value());
    require(IniFormat::encode(*again) == written);
    require(IniFormat::rejectedValue(*again) == IniFormat::rejectedValue(*records));
    require(IniFormat::dump(*records).size() == IniFormat::dump(*again).size());
    return 0;
}
