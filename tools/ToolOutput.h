#pragma once

// What the project's command-line tools share: their exit statuses and how they print a line.
#include "SafeSave.h"

#include <QString>

#include <cstdio>

namespace ToolOutput {

// 0 done, 1 findings in the user's files (nothing written), 2 wrong use or a file that cannot
// be read or written.
enum ExitCode { Success = 0, Findings = 1, Trouble = 2 };

// One line of UTF-8 text on `stream`.
inline void printLine(FILE* stream, const QString& text) {
    std::fputs((text + u'\n').toUtf8().constData(), stream);
}

// Writes a whole file through SafeSave: on any failure the old file stays, a line on standard
// error says why, and the answer is false (the tool then ends with Trouble).
inline bool saveWhole(const QString& path, const QByteArray& bytes) {
    const SafeSave::Outcome outcome = SafeSave::write(path, bytes);
    if (!outcome.saved())
        printLine(
            stderr,
            QStringLiteral("%1: 書き込めません: %2").arg(path, SafeSave::reasonText(outcome)));
    return outcome.saved();
}

} // namespace ToolOutput
