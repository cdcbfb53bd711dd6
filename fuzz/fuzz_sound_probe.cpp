// Any bytes as the sound servers' client setting: the probe reads it without harm, and answers
// that an output may open exactly when a line of it names a default server.
#include "SoundOutputProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool namesAServer(const QByteArray& bytes) {
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("default-server") && trimmed.contains('='))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir root;
    static const bool made = QDir(root.path()).mkpath(QStringLiteral("etc/pulse"));
    require(made);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile file(root.filePath(QStringLiteral("etc/pulse/client.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 0;
    file.close();
    SoundOutputProbe::Surroundings surroundings;
    surroundings.root = root.path();
    surroundings.variable = [](const char*) { return QString(); };
    // Lines longer than the reader's 4096 bytes are read in pieces; the model reads them whole.
    const bool shortLines = [&bytes] {
        for (const QByteArray& line : bytes.split('\n'))
            if (line.size() >= 4095)
                return false;
        return true;
    }();
    const bool mayOpen = SoundOutputProbe::mayOpenAnOutput(surroundings);
    if (shortLines)
        require(mayOpen == namesAServer(bytes));
    return 0;
}
