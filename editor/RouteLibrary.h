#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The routes of the fare data folder and the announcement folder ("N.hy3", "Ntp.csv"), as the
// route editor lists them, and the operations on a route as a whole: new, duplicate, a new
// number, delete. A route's two files always change together: an operation that fails half-way
// puts back what it had done. A name that is not a regular file is never opened, written,
// moved or deleted, and no file is replaced without the caller's explicit leave.
class RouteLibrary {
public:
    static constexpr int MaxRouteNumber = 99999; // five digits, as the panel keys them

    struct Folders {
        QString fareData; // the options' fare data folder
        QString tape;     // the options' announcement folder
    };

    struct Route {
        int number = 0;
        QString fareFile;     // where the route set looks for its fare data
        QString tapeFile;     // its announcement list (found whatever the case of its name)
        bool hasTape = false; // the list is there as a regular file
        int stopCount = 0;    // of a fare data file whose records read; 0 otherwise
        QString firstStop;    // the first record's name
        QString lastStop;     // the last record's name
        QString finding;      // the message the route set gives for it; empty when it sets
    };

    // What an operation did. A question is answered by calling again with the leave it asks for.
    struct Outcome {
        enum class Status {
            Done,
            AsksOverwrite,       // a file of the target number is there; nothing changed
            AsksPermanentDelete, // the files cannot go to the trash; nothing changed
            Refused,             // nothing changed; `message` says why
        };
        Status status = Status::Done;
        QString message; // the refusal, or the question to put to the user

        bool done() const { return status == Status::Done; }
    };

    enum class Overwrite { Ask, Allowed };

    // The two folders of the options a route's files live in.
    enum class Folder { FareData, Tape };
    // The refusal when the options name no such folder: a route's files are never written to the
    // program's working folder instead.
    std::optional<Outcome> unsetFolder(Folder folder) const;
    // The folder itself when it is there, else the nearest folder above it that is.
    static QString nearestFolder(const QString& folder);

    struct Summary {
        int stopCount = 0;
        QString firstStop, lastStop;
        bool operator==(const Summary&) const = default;
    };
    // Of the bytes a fare data file's records take (Hy3File::readNeededBytes): the stop count
    // and the end names, when 1..301 records read; decodes only those two names.
    static std::optional<Summary> summarize(QByteArrayView recordBytes);

    // Moves a file to the desktop's trash: where it went there, or no value when it could not.
    using TrashCan = std::function<std::optional<QString>(const QString& path)>;

    explicit RouteLibrary(Folders folders = {});

    const Folders& folders() const { return folders_; }
    void setFolders(Folders folders) { folders_ = std::move(folders); }
    // The trash used by remove(); the desktop's (QFile::moveToTrash) unless replaced.
    void setTrashCan(TrashCan trashCan) { trashCan_ = std::move(trashCan); }

    // Every route of which either file is there, by number. Of a fare data file only the
    // records are read, and of them only the names of the first and the last.
    std::vector<Route> scan() const;
    Route route(int number) const;
    // True when a file, or any other name, of that route is there.
    bool occupied(int number) const;
    // The lowest number from 1 up that no file uses.
    std::optional<int> firstFreeNumber() const;

    // A route of one stop without a name, ticket 0 and zeros in every column.
    Outcome create(int number, Overwrite overwrite = Overwrite::Ask);
    // Copies both files (those there are) to the other number.
    Outcome duplicate(int from, int to, Overwrite overwrite = Overwrite::Ask);
    // Moves both files to the other number.
    Outcome renumber(int from, int to, Overwrite overwrite = Overwrite::Ask);
    enum class Removal { ToTrash, Permanently };
    Outcome remove(int number, Removal removal = Removal::ToTrash);
    // Writes a route's fare data file and announcement list together (both, or neither).
    Outcome write(int number, const QByteArray& fareBytes, const QByteArray& tapeBytes,
                  Overwrite overwrite = Overwrite::Ask);

    // The route's fare data file and the name its announcement list has, or gets.
    QString fareFilePath(int number) const;
    QString tapeFilePath(int number) const;

private:
    struct Target {
        QString path;
        QByteArray bytes;
        Folder folder = Folder::FareData;
    };
    // The route's names only, nothing read; without `mayHaveTape` its list is not looked for.
    Route files(int number, bool mayHaveTape = true) const;
    Route describe(int number, bool mayHaveTape) const;
    const QString& folderPath(Folder folder) const;
    // unsetFolder() of any, or a refusal when one is not there and cannot be made; those missing
    // are made.
    std::optional<Outcome> refuseFolders(const std::vector<Folder>& folders) const;
    // refuseFolders() of the folder each of the route's files is in.
    std::optional<Outcome> refuseFoldersOf(const Route& route, const QStringList& paths) const;
    // refuseSource() of a route to be copied or moved to `to`, after the numbers are checked.
    std::optional<Outcome> refuseFromTo(const Route& source, int to, QStringList& present) const;
    std::optional<Outcome> checkTargets(int number, const QStringList& paths,
                                        Overwrite overwrite) const;
    Outcome writeTargets(int number, const std::vector<Target>& targets, Overwrite overwrite) const;
    Outcome removeToTrash(int number, const QStringList& paths) const;
    Outcome removePermanently(const QStringList& paths) const;
    // The route's files that are there into `present`; a refusal when there are none, or one
    // is not a regular file.
    std::optional<Outcome> refuseSource(const Route& route, QStringList& present) const;

    Folders folders_;
    TrashCan trashCan_;
};
