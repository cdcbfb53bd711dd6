#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>

// For a fuzzer whose seed it makes itself (a file with a checksum, made by the program's own
// writer): started with `variable` set to a path, it writes the seed there and exits instead of
// fuzzing. Called from LLVMFuzzerInitialize; the seed targets in CMakeLists.txt run it so.
inline void writeSeedOnRequest(const char* variable, bool (*writeSeed)(const QString& path)) {
    if (const QByteArray path = qgetenv(variable); !path.isEmpty())
        std::exit(writeSeed(QFile::decodeName(path)) ? 0 : 1);
}
