#pragma once

// What the project's command-line tools share: their exit statuses and how they print a line.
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

} // namespace ToolOutput
