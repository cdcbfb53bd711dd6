// Any bytes as a fare data file: the reader never reads out of bounds, whatever it accepts
// writes back to the same bytes, and a load either fills the table from the file or leaves the
// route before it untouched.
#include "DataIo.h"
#include "Hy3File.h"
#include "MessageService.h"

#include <cstdint>
#include <cstdlib>

namespace {

class CountingMessages final : public MessageService {
public:
    MsgAnswer show(QWidget*, const Message&) override {
        ++shown;
        return MsgAnswer::Ok;
    }
    int shown = 0;
};

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkParser(QByteArrayView file) {
    const Hy3File::Contents contents = Hy3File::parse(file, Hy3File::MaxRecords);
    if (!contents.ok()) {
        require(contents.records.size() < size_t(std::max(contents.count, 1)));
        return;
    }
    require(int(contents.records.size()) == contents.count);
    require(contents.end <= file.size());
    if (!file.isEmpty())
        require(Hy3File::write(contents.records) == file.first(contents.end));
}

// A table that already holds a route, as when the driver sets a second one.
const DataIo& tableWithARoute() {
    static const DataIo table = [] {
        std::vector<DataRec> records(12);
        for (size_t e = 0; e < records.size(); ++e) {
            records[e].ChimeiBytes = QByteArray(int(e), 'a' + char(e));
            records[e].SeiriNum = int16_t(e + 1);
            records[e].Col.fill(int16_t(170 + 10 * e));
        }
        DataIo data;
        CountingMessages messages;
        require(data.loadHy3Contents(Hy3File::write(records), 3, messages, nullptr));
        data.NowIdx = 7;
        return data;
    }();
    return table;
}

void checkLoad(QByteArrayView file, int16_t section) {
    const DataIo& before = tableWithARoute();
    DataIo data = before;
    CountingMessages messages;
    const bool loaded = data.loadHy3Contents(file, section, messages, nullptr);
    if (!loaded) {
        require(messages.shown == 1);
        require(data.rows() == before.rows());
        require(data.DataCnt == before.DataCnt && data.NowIdx == before.NowIdx);
        return;
    }
    require(messages.shown == 0);
    const Hy3File::Contents contents = Hy3File::parse(file);
    require(contents.ok() && contents.count == data.DataCnt);
    require(data.DataCnt > section && data.NowIdx == section - 1);
    for (int r = 1; r <= DataIo::RowCount; ++r)
        require(data.row(r) == (r <= data.DataCnt ? contents.records[size_t(r - 1)] : DataRec{}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView file(reinterpret_cast<const char*>(data), qsizetype(size));
    checkParser(file);
    // The last byte picks the section, so that the count check meets every section.
    const int16_t section = int16_t(1 + (size > 0 ? data[size - 1] : 0) * 299 / 255);
    checkLoad(file, section);
    return 0;
}
