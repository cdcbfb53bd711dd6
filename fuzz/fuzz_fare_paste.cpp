// Any text as a paste into the fare table: refused with a message, or a block within the table's
// size whose rows are all of one length, that reads back the same from its own text.
#include "FarePaste.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const FarePaste::Parsed parsed = FarePaste::parse(text);
    if (parsed.problem) {
        require(parsed.block.empty() && !parsed.problem->isEmpty());
        return 0;
    }
    const FarePaste::Block& block = parsed.block;
    require(!block.empty() && block.size() <= size_t(FarePaste::MaxRows));
    for (const std::vector<int16_t>& row : block)
        require(row.size() == block.front().size() && !row.empty() &&
                row.size() <= size_t(FarePaste::MaxColumns));
    const FarePaste::Parsed again = FarePaste::parse(FarePaste::format(block));
    require(!again.problem && again.block == block);
    // Placed anywhere, it fits or says why.
    const bool fits =
        !FarePaste::fitProblem(block, 0, 0, FarePaste::MaxRows, FarePaste::MaxColumns);
    require(fits);
    return 0;
}
