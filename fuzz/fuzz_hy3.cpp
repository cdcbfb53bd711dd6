// Any bytes as a fare data file: the reader never reads out of bounds, whatever it accepts
// writes back to the same bytes, and a load either fills the table from the file or leaves the
// route before it untouched. The same bytes are also loaded from a file on disk, which reads
// only what the records take, and must end exactly as the load from memory.
#include "DataIo.h"
#include "Hy3File.h"
#include "MessageService.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

class RecordingMessages final : public MessageService {
public:
    MsgAnswer show(QWidget*, const Message& message) override {
        texts << message.text;
        return MsgAnswer::Ok;
    }
    QStringList texts;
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
        RecordingMessages messages;
        require(data.loadHy3Contents(Hy3File::write(records), 3, messages, nullptr));
        data.NowIdx = 7;
        return data;
    }();
    return table;
}

struct Load {
    DataIo data = tableWithARoute();
    RecordingMessages messages;
    bool loaded = false;
};

void checkLoad(QByteArrayView file, int16_t section, const Load& load) {
    const DataIo& before = tableWithARoute();
    if (!load.loaded) {
        require(load.messages.texts.size() == 1);
        require(load.data.rows() == before.rows());
        require(load.data.DataCnt == before.DataCnt && load.data.NowIdx == before.NowIdx);
        return;
    }
    require(load.messages.texts.isEmpty());
    const Hy3File::Contents contents = Hy3File::parse(file);
    require(contents.ok() && contents.count == load.data.DataCnt);
    require(load.data.DataCnt > section && load.data.NowIdx == section - 1);
    for (int r = 1; r <= DataIo::RowCount; ++r)
        require(load.data.row(r) ==
                (r <= load.data.DataCnt ? contents.records[size_t(r - 1)] : DataRec{}));
}

// One file rewritten for every input.
const QString& diskFile() {
    static const QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("1.hy3"));
    return path;
}

void checkFileLoad(QByteArrayView file, int16_t section, const Load& fromMemory) {
    QFile disk(diskFile());
    require(disk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(disk.write(file.data(), file.size()) == file.size());
    disk.close();
    Load fromDisk;
    fromDisk.loaded = fromDisk.data.LoadHy3(diskFile(), section, fromDisk.messages, nullptr);
    require(fromDisk.loaded == fromMemory.loaded);
    require(fromDisk.messages.texts == fromMemory.messages.texts);
    require(fromDisk.data.rows() == fromMemory.data.rows());
    require(fromDisk.data.DataCnt == fromMemory.data.DataCnt);
    require(fromDisk.data.NowIdx == fromMemory.data.NowIdx);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView file(reinterpret_cast<const char*>(data), qsizetype(size));
    checkParser(file);
    // The last byte picks the section, so that the count check meets every section.
    const int16_t section = int16_t(1 + (size > 0 ? data[size - 1] : 0) * 299 / 255);
    Load fromMemory;
    fromMemory.loaded =
        fromMemory.data.loadHy3Contents(file, section, fromMemory.messages, nullptr);
    checkLoad(file, section, fromMemory);
    checkFileLoad(file, section, fromMemory);
    return 0;
}
