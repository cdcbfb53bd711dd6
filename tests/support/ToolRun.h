#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A command-line tool of the project run as a user runs it, for the tools' tests.
struct ToolRun {
    // The tool's exit status; -1 for a crash, -2 for a tool killed after a minute.
    int exitCode = -1;
    QByteArray out;
    QString err; // standard error as UTF-8 text

    QString outText() const { return QString::fromUtf8(out); }
};

struct ToolRunOptions {
    QString workingDirectory;
    // Runs in the child before the tool starts (a memory cap, say).
    std::function<void()> childSetup;
    QByteArray input;        // the tool's standard input, closed after it
    QStringList environment; // "NAME=value" entries set for the tool
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                const ToolRunOptions& options = {});
