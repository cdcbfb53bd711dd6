#pragma once

#include "IniLocation.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class FareDisplayApp;
class QIODevice;
struct IniRecords;
namespace SafeSave {
struct Outcome;
}

// The settings file: read once at the end of start-up, written once when the program ends.
// Between the two the option store (the options dialog once it is built) and the windows'
// controls hold the settings; the records are filled from them just before writing and copied
// back just after reading.
class mdlIniIo {
public:
    explicit mdlIniIo(FareDisplayApp& app) : app_(app) {}

    void setLocation(IniLocation location) { location_ = std::move(location); }
    const IniLocation& location() const { return location_; }

    // Reads the file and applies it to the dialog, the panel and the board. A missing file says
    // nothing and changes nothing, unless the location has a sample folder to start from (the
    // installed program's), which is applied as a first-start file would be. A damaged file is
    // refused whole, before anything is applied, with a message that names it. A refused file
    // that the next save would replace is first renamed beside itself ("KNR-40A.in4.damaged"),
    // and a second message says where.
    void LoadIni();

    // How a failed save is told: in a message box (the panel's close), or on the error output
    // when the program is ending without anyone to click the box (a signal, the session's end).
    enum class FailureReport { MessageBox, ErrorOutput };
    // Fills the records from the windows and writes the file. The old file is replaced only by
    // a whole new one, and never when it is not a regular file; a failure is reported and
    // leaves the old file as it was.
    void SaveIni(FailureReport report = FailureReport::MessageBox);

    // Writes the file's bytes into the new file; returns false when it could not. Tests replace
    // it with one that fails part way.
    using Writer = std::function<bool(QIODevice& file, const QByteArray& bytes)>;
    void setWriter(Writer writer) { writer_ = std::move(writer); }

private:
    void apply(const IniRecords& records);
    void collect(IniRecords& records);
    struct Failure {
        int errorNumber = 0;
        QString description;
    };
    std::optional<Failure> readAndApply(const QString& path);
    void startFromSamples();
    void refused(const QString& path, const Failure& failure);
    void loadFailed(const Failure& failure);
    void tellWhereTheRefusedFileWent(const QString& path, const std::optional<QString>& keptAt);
    void saveFailed(FailureReport report, const Failure& failure);
    static QString failureLines(const Failure& failure);
    static Failure cannotOpen(const SafeSave::Outcome& outcome, const QString& path);

    FareDisplayApp& app_;
    IniLocation location_;
    Writer writer_;
    // A refused file that could not be moved aside is not saved over in this run.
    bool keepRefusedFile_ = false;
};
