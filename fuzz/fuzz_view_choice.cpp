// Any bytes as the board's view file: the reader takes a choice the program can show (a scale of
// its steps) or falls back to the default, and what it took reads back the same once written.
#include "BoardFit.h"
#include "BoardViewChoice.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KNR-40A.ini"));
    const QString again = folder.filePath(QStringLiteral("again.ini"));
    QFile::remove(again);
    if (!write(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const BoardViewChoice choice = BoardViewChoice::load(path);
    require(BoardFit::isStep(choice.scale));
    require(choice.save(again));
    require(BoardViewChoice::load(again) == choice);
    return 0;
}
