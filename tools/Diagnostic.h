#pragma once

#include <QString>

#include <vector>

// One finding of the fare-data tool, placed by line and column of a text source (both 1-based;
// 0 when the finding concerns the whole line or the whole file).
struct Diagnostic {
    enum class Level { Error, Warning };
    Level level = Level::Error;
    int line = 0;
    int column = 0;
    QString text;

    bool operator==(const Diagnostic&) const = default;
};

using Diagnostics = std::vector<Diagnostic>;

inline bool hasErrors(const Diagnostics& diagnostics) {
    for (const Diagnostic& d : diagnostics) {
        if (d.level == Diagnostic::Level::Error)
            return true;
    }
    return false;
}

// "FILE:LINE:COLUMN: エラー: TEXT", in the form editors and compilers use.
QString formatDiagnostic(const QString& fileName, const Diagnostic& diagnostic);
