#pragma once

#include "Hy3File.h"
#include "TapeFile.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>
#include <vector>

// One route as the editor and the fare-data tool know it: its number, its stops (the fare data
// file's records) and its announcement list, with every edit an undoable command. It reads and
// writes the files only through the program's own readers and writers, so that what it saves is
// byte for byte what the fare-data tool makes of the same content.
class RouteDocument : public QObject {
    Q_OBJECT
public:
    // SetData's cell addressing: 1 the stop name, 2 the ticket number, 3..152 data columns 1..150.
    static constexpr int NameField = 1;
    static constexpr int TicketField = 2;
    static constexpr int FirstColumnField = 3;
    static constexpr int FieldCount = 2 + DataRec::ColumnCount;
    // An announcement's fields.
    enum class TapeField { Text, Link, Flag };

    // What opening found of one of the route's files.
    struct FileState {
        enum class Status { Read, Missing, Unreadable };
        Status status = Status::Missing;
        QString path;
        QString reason; // why an unreadable file did not read, in the user's words
    };

    explicit RouteDocument(QObject* parent = nullptr);

    // Reads route `route` from the fare data folder and the announcement folder. What a file
    // that does not read holds as far as it read is kept; the file is marked unreadable.
    void open(const QString& fareFolder, const QString& tapeFolder, int route);

    int route() const { return route_; }
    const std::vector<DataRec>& stops() const { return stops_; }
    const std::vector<TapeEntry>& tape() const { return tape_; }
    const FileState& fareFile() const { return fareFile_; }
    const FileState& tapeFile() const { return tapeFile_; }
    QUndoStack& undoStack() { return undoStack_; }
    bool isClean() const { return undoStack_.isClean(); }

    // A stop's field as text (the name decoded, numbers in decimal).
    QString fieldText(int stop, int field) const;

    // Why `text` cannot go into a stop's field or an announcement's, or nothing when it can.
    static std::optional<QString> fieldProblem(int field, const QString& text);
    static std::optional<QString> tapeFieldProblem(TapeField field, const QString& text);

    // The edits. Each checks its input first and, when it is refused, changes nothing and
    // gives the problem in Japanese; otherwise it is one command on the undo stack.
    std::optional<QString> setField(int stop, int field, const QString& text);
    std::optional<QString> insertStop(int before);
    void removeStops(int first, int count);
    // Swaps stop `stop` with the one above (-1) or below (+1).
    void moveStop(int stop, int direction);
    // Data columns `firstColumn`.. (1-based) of stops `firstStop`.. take the values of `block`
    // (rows of equal length), which must lie within the stops and the 150 columns.
    void setColumns(int firstStop, int firstColumn, const std::vector<std::vector<int16_t>>& block,
                    const QString& commandText);

    QString tapeFieldText(int entry, TapeField field) const;
    std::optional<QString> setTapeField(int entry, TapeField field, const QString& text);
    void insertTapeEntry(int before);
    void removeTapeEntries(int first, int count);
    void moveTapeEntry(int entry, int direction);

    // The bytes the files get.
    QByteArray fareBytes() const { return Hy3File::write(stops_); }
    QByteArray tapeBytes() const;

    // Saving never replaces a file that did not read unless the user has said so.
    struct SaveOutcome {
        enum class Status { Saved, UnreadableFile, Refused, Failed };
        Status status = Status::Saved;
        QString path;    // the file concerned
        QString message; // why, in Japanese
        bool saved() const { return status == Status::Saved; }
    };
    SaveOutcome save(bool replaceUnreadable = false);
    // Whether save() writes the announcement list: an empty list where there was none stays none.
    bool savesTape() const;
    // Whether save() makes a file that is not there yet.
    bool makesFareFile() const { return fareFile_.status == FileState::Status::Missing; }
    bool makesTapeFile() const {
        return savesTape() && tapeFile_.status == FileState::Status::Missing;
    }

    // The undo commands change the document through these.
    void replaceStops(int first, int count, const std::vector<DataRec>& rows);
    void replaceTape(int first, int count, const std::vector<TapeEntry>& entries);

signals:
    // `count` stops from `first` were replaced by `inserted` others (values, insertions,
    // removals and moves alike).
    void stopsReplaced(int first, int count, int inserted);
    void tapeReplaced(int first, int count, int inserted);
    void opened();

private:
    void readFareFile(const QString& path);
    void readTapeFile(const QString& path);
    static SaveOutcome saveFile(const QString& path, const QByteArray& bytes);

    int route_ = 0;
    std::vector<DataRec> stops_;
    std::vector<TapeEntry> tape_;
    FileState fareFile_;
    FileState tapeFile_;
    QUndoStack undoStack_;
};
