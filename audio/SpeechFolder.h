#pragma once

#include <QString>
#include <QTemporaryDir>

// The folder in the temporary folder that holds the speech of one run of the program, named
// "<program>-speech-<pid>-XXXXXX" and locked (owner.lock) while its owner runs, so that a later
// run can remove the folders a crash or a SIGKILL left behind without touching a live one.
class SpeechFolder {
public:
    // Makes the folder of this run, and removes the stale ones first.
    SpeechFolder(const QString& tempFolder, const QString& programName);
    ~SpeechFolder();
    SpeechFolder(const SpeechFolder&) = delete;
    SpeechFolder& operator=(const SpeechFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Removes the speech folders of `programName` in `tempFolder` that belong to the user and
    // whose owner is gone: its process no longer runs and nobody holds its lock. Anything else
    // (another program's, a live run's, a link, a file, a folder without a lock) stays.
    // Returns how many were removed.
    static int removeStale(const QString& tempFolder, const QString& programName);

private:
    QTemporaryDir dir_;
    int lock_ = -1;
};
