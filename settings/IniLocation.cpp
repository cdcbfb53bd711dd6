/*
 * Decides where the settings file is read from and written to: beside the executable if that
 * folder is writable and the program is not installed, otherwise in the user's configuration
 * folder. An existing samples folder is what marks the program as installed. The disk is looked at
 * again on each call, so answers can change while the program runs.
 */
#include "IniLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

IniLocation::IniLocation(QString executableFolder, QString userFolder, QString fileName,
                         QString samplesFolder)
    : executableFolder_(std::move(executableFolder)), userFolder_(std::move(userFolder)),
      fileName_(std::move(fileName)), samplesFolder_(std::move(samplesFolder)) {}

IniLocation IniLocation::ofThisProgram() {
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const QDir folder = executable.absoluteDir();
    return {executable.absolutePath(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
            executable.completeBaseName() + QStringLiteral(".in4"),
            QDir::cleanPath(folder.filePath(QString::fromUtf8(KNR_INSTALLED_SAMPLES)))};
}

IniLocation IniLocation::sibling(const QString& suffix) const {
    if (isNone())
        return {};
    // The suffix brings its own dot: board.in4 with ".log" becomes board.log.
    return {executableFolder_, userFolder_, QFileInfo(fileName_).completeBaseName() + suffix,
            samplesFolder_};
}

// An installed program keeps its settings in the user's folder also where it could write its
// own folder (run by root): nothing is ever written under /usr.
bool IniLocation::executableFolderWritable() const {
    const QFileInfo folder(executableFolder_);
    return folder.isDir() && folder.isWritable() && !isInstalled();
}

bool IniLocation::isInstalled() const {
    return !samplesFolder_.isEmpty() && QFileInfo(samplesFolder_).isDir();
}

QString IniLocation::besideExecutable() const {
    return QDir(executableFolder_).filePath(fileName_);
}

QString IniLocation::inUserFolder() const {
    return userFolder_.isEmpty() ? QString() : QDir(userFolder_).filePath(fileName_);
}

QString IniLocation::loadPath() const {
    if (isNone())
        return {};
    // The user's copy comes first only where saving would go there too; without one, the file
    // beside the executable is still read.
    if (!executableFolderWritable() && !inUserFolder().isEmpty() &&
        QFileInfo::exists(inUserFolder()))
        return inUserFolder();
    return QFileInfo::exists(besideExecutable()) ? besideExecutable() : QString();
}

bool IniLocation::savesBesideExecutable() const {
    return executableFolderWritable() || inUserFolder().isEmpty();
}

QString IniLocation::savePath() const {
    if (isNone())
        return {};
    if (savesBesideExecutable())
        return besideExecutable();
    QDir().mkpath(userFolder_);
    return inUserFolder();
}

bool IniLocation::savesTo(const QString& path) const {
    if (isNone() || path.isEmpty())
        return false;
    // Does not call savePath, which would create the user's folder. The comparison is by text, so
    // another spelling of the same path does not match.
    return path == (savesBesideExecutable() ? besideExecutable() : inUserFolder());
}

QString IniLocation::firstStartSamples() const {
    // Samples are offered only while no settings file is found, so a saved one ends the first
    // start.
    if (isNone() || !loadPath().isEmpty())
        return {};
    return isInstalled() ? samplesFolder_ : QString();
}
