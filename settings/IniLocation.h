#pragma once

#include <QString>

// Where the settings file lives: beside the executable, named after it with ".in4". Where that
// folder cannot be written (the program installed for all users), the file lives under the same
// name in the user's configuration folder instead, as it does whenever the program is installed
// (its sample data lies beside its folder). Where there is no file to read at all, the installed
// program starts from that sample data.
class IniLocation {
public:
    // No file at all: nothing is loaded and nothing is saved (the windows alone, as in tests).
    IniLocation() = default;
    IniLocation(QString executableFolder, QString userFolder, QString fileName,
                QString samplesFolder = {});

    // The running program's place: its executable's folder and name, the user's configuration
    // folder of the application, and the sample data installed beside the program's folder
    // ("../share/knr-40a/samples" from "/usr/bin"; a build folder has none there).
    static IniLocation ofThisProgram();

    bool isNone() const { return fileName_.isEmpty(); }

    // A file of the program's own beside this one, in the same folder by the same rules: this
    // file's name with another suffix (".ini" for "KNR-40A.in4" gives "KNR-40A.ini").
    IniLocation sibling(const QString& suffix) const;

    // The file to read: beside the executable while saves land there; else the user's file,
    // or, before the user has one, a file beside the executable (set up for every user).
    // Empty when no file is there to read.
    QString loadPath() const;
    // The file to write, its folder created where needed; empty when there is none.
    QString savePath() const;
    // True when `path` is the file that savePath() gives (without creating any folder).
    bool savesTo(const QString& path) const;
    // The folder of sample data to start from while loadPath() finds no file; empty when there
    // is a file to read, or no such folder.
    QString firstStartSamples() const;

private:
    bool executableFolderWritable() const;
    bool isInstalled() const;
    bool savesBesideExecutable() const;
    QString besideExecutable() const;
    QString inUserFolder() const;

    QString executableFolder_;
    QString userFolder_;
    QString fileName_;
    QString samplesFolder_;
};
