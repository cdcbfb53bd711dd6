// Any bytes as a fare data file listed by the route editor: the summary never reads out of
// bounds, and it is given exactly when the parser reads 1..301 records, with the parser's
// count and the names of its first and last record.
#include "Hy3File.h"
#include "RouteLibrary.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView file(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<RouteLibrary::Summary> summary = RouteLibrary::summarize(file);
    const Hy3File::Contents parsed = Hy3File::parse(file);
    const bool listed = parsed.ok() && parsed.count >= 1;
    if (listed != summary.has_value())
        std::abort();
    if (listed && !(*summary == RouteLibrary::Summary{parsed.count, parsed.records.front().Chimei(),
                                                      parsed.records.back().Chimei()}))
        std::abort();
    return 0;
}
