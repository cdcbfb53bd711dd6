#pragma once

#include "IniLocation.h"

#include <QByteArray>
#include <QString>

#include <functional>

class FareDisplayApp;
class QIODevice;
struct IniRecords;

// The settings file: read once at the end of start-up, written once when the program ends.
// Between the two the windows' controls hold the settings; the records are filled from them just
// before writing and copied back just after reading.
class mdlIniIo {
public:
    explicit mdlIniIo(FareDisplayApp& app) : app_(app) {}

    void setLocation(IniLocation location) { location_ = std::move(location); }
    const IniLocation& location() const { return location_; }

    // Reads the file and applies it to the dialog, the panel and the board. A missing file
    // changes nothing and says nothing; a damaged one is refused whole, before anything is
    // applied, with a message that names it.
    void LoadIni();
    // Fills the records from the windows and writes the file. The old file is replaced only by
    // a whole new one; a failure is reported and leaves the old file as it was.
    void SaveIni();

    // Writes the file's bytes into the new file; returns false when it could not. Tests replace
    // it with one that fails part way.
    using Writer = std::function<bool(QIODevice& file, const QByteArray& bytes)>;
    void setWriter(Writer writer) { writer_ = std::move(writer); }

private:
    void apply(const IniRecords& records);
    void collect(IniRecords& records);
    void loadFailed(int errorNumber, const QString& description);
    void saveFailed(int errorNumber, const QString& description);

    FareDisplayApp& app_;
    IniLocation location_;
    Writer writer_;
};
