#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdlib>

// For a fuzzer whose seed it makes itself (a file with a checksum, made by the program's own
// writer): started with `variable` set to a path, it writes the seed's bytes there and exits
// instead of fuzzing. Called from LLVMFuzzerInitialize; the seed targets in CMakeLists.txt run it
// so.
inline void writeSeedOnRequest(const char* variable, QByteArray (*seed)()) {
    const QByteArray path = qgetenv(variable);
    if (path.isEmpty())
        return;
    const QByteArray bytes = seed();
    QFile file(QFile::decodeName(path));
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    std::exit(written ? 0 : 1);
}
