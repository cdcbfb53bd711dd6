/*
 * Runs one tool to its end, feeding it the given input and collecting its exit status and both
 * outputs.
 */
#include "ToolRun.h"

#include <QProcess>

ToolRun runTool(const QString& program, const QStringList& arguments,
                const ToolRunOptions& options) {
    QProcess process;
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    if (options.childSetup)
        process.setChildProcessModifier(options.childSetup);
    if (!options.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Splits at the first '=' only: "A=b=c" sets A to "b=c".
        for (const QString& entry : options.environment)
            environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    process.write(options.input);
    // Without this a tool that reads its input to the end would wait until the timeout.
    process.closeWriteChannel();
    // Also false when the program could not be started, which therefore gives -2 too.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-2, {}, {}};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}
