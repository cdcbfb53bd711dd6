/*
 * Finds the numbered routes kept in two folders, one for fare data files and one for announcement
 * lists, and creates, writes, copies, renumbers and deletes them. Each change returns an Outcome:
 * done, refused with a message for the user, or a question that leaves the route's files as they
 * were until the caller asks again with the answer. Creating, writing and duplicating meet in
 * writeTargets, which prepares the new files before putting them in place; renumbering and
 * permanent deletion go by renames noted in a MoveJournal. Checks come before the first change to
 * a route's files, and a step that fails later has the earlier ones undone, with files that could
 * not be put back named in the message. No route is remembered between calls: the folders are
 * looked at anew.
 */
#include "RouteLibrary.h"

#include "DataIo.h"
#include "Hy3File.h"
#include "MessageService.h"
#include "RegularFile.h"
#include "SafeSave.h"
#include "TapeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <memory>
#include <set>
#include <span>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = RouteLibrary::Outcome;
using Status = RouteLibrary::Outcome::Status;

// A copy is read whole: a fare data file may carry anything after its records, and the
// announcement list is at most what a tape holds.
constexpr qint64 MaxCopiedBytes = qint64(64) << 20;

// The route set's own message for a fare data file, caught instead of shown.
class FindingRecorder final : public MessageService {
public:
    // Ok is answered at once, so the load runs on without a window. A later message replaces an
    // earlier one, leaving the last text.
    MsgAnswer show(QWidget*, const Message& message) override {
        text = message.text;
        return MsgAnswer::Ok;
    }
    QString text;
};

// The line break comes before each path, so the result can be appended straight to a message; an
// empty list adds nothing.
QString fileLines(const QStringList& paths) {
    QString lines;
    for (const QString& path : paths)
        lines += QStringLiteral("\r\n  ファイル：") + QDir::toNativeSeparators(path);
    return lines;
}

Outcome refused(const QString& message) {
    return {Status::Refused, message};
}

QString routeText(int number) {
    return QStringLiteral("系統%1").arg(number);
}

Outcome badNumber() {
    return refused(QStringLiteral("系統番号は0から%1までの数字で指定して下さい...")
                       .arg(RouteLibrary::MaxRouteNumber));
}

Outcome sameNumber(int number) {
    return refused(QStringLiteral("%1と同じ番号です...\r\n  解決法：別の系統番号を指定して下さい.")
                       .arg(routeText(number)));
}

Outcome missingRoute(int number) {
    return refused(QStringLiteral("%1のデータがありません...").arg(routeText(number)));
}

Outcome notAFile(const QString& path) {
    return refused(QStringLiteral("通常のファイルではない名前(パイプや装置、循環するリンクなど)は"
                                  "変更しません...") +
                   fileLines({path}));
}

Outcome cannotRead(const QString& path, const RegularFile::Read& read) {
    // The limit is shown in bytes: 64 << 20 prints as 67108864.
    const QString reason = read.tooLarge
                               ? QStringLiteral("%1バイトを超えています").arg(MaxCopiedBytes)
                               : RegularFile::errorText(read.opened.error);
    return refused(QStringLiteral("読み込めませんでした(%1)。何も変更していません...").arg(reason) +
                   fileLines({path}));
}

Outcome cannotWrite(const QString& path, const SafeSave::Outcome& outcome) {
    return refused(QStringLiteral("書き込めませんでした(%1)。何も変更していません...")
                       .arg(SafeSave::reasonText(outcome)) +
                   fileLines({path}));
}

Outcome cannotMove(const QString& path, int error) {
    return refused(QStringLiteral("移せませんでした(%1)。何も変更していません...")
                       .arg(RegularFile::errorText(error)) +
                   fileLines({path}));
}

// This has the status Refused like the messages that say nothing was changed, but here files were
// moved or replaced. The paths must therefore tell where the files are now, or which names hold
// the wrong contents.
Outcome cannotPutBack(const QStringList& paths) {
    return refused(QStringLiteral("途中で失敗し、元に戻せなかったファイルがあります...") +
                   fileLines(paths));
}

Outcome asksOverwrite(int number, const QStringList& paths) {
    return {Status::AsksOverwrite,
            QStringLiteral("%1のファイルがすでにあります。上書きしますか?").arg(routeText(number)) +
                fileLines(paths)};
}

Outcome asksPermanentDelete(int number, const QStringList& paths) {
    return {Status::AsksPermanentDelete,
            QStringLiteral("%1のファイルをごみ箱に移せません。完全に削除しますか?")
                    .arg(routeText(number)) +
                fileLines(paths)};
}

using Folder = RouteLibrary::Folder;

// As the options name the setting, so that the user finds it there.
QString folderCaption(Folder folder) {
    return folder == Folder::FareData
               ? QStringLiteral("運賃データ(*.hy3)のあるフォルダー：")
               : QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：");
}

QString folderText(Folder folder) {
    return folder == Folder::FareData ? QStringLiteral("運賃データのフォルダー")
                                      : QStringLiteral("放送用データのフォルダー");
}

Outcome folderNotSet(Folder folder) {
    return refused(QStringLiteral("%1が指定されていないため、系統のファイルを書き込めません。"
                                  "何も変更していません...\r\n  解決法：オプションの「%2」に"
                                  "フォルダーを指定して下さい.")
                       .arg(folderText(folder), folderCaption(folder)));
}

Outcome cannotMakeFolder(Folder folder, const QString& path) {
    return refused(
        QStringLiteral("%1を作れませんでした。何も変更していません...\r\n  フォルダー：%2"
                       "\r\n  解決法：オプションの「%3」に書き込めるフォルダーを"
                       "指定して下さい.")
            .arg(folderText(folder), QDir::toNativeSeparators(path), folderCaption(folder)));
}

// Zero is a valid number for a route the user names, although firstFreeNumber starts its proposals
// at 1.
bool validNumber(int number) {
    return number >= 0 && number <= RouteLibrary::MaxRouteNumber;
}

// Any name at all, also a link that leads nowhere: the name is taken.
bool nameTaken(const QString& path) {
    // lstat looks at the name itself, where stat would follow a link and report a dangling one as
    // missing.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Renames without ever replacing what is at `to`; 0 or the errno.
int moveNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The kernel checks and renames in one step, so a file that appears at the target after an
    // earlier nameTaken is still not overwritten; the call fails with EEXIST instead.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    // EINVAL is what a file system without the flag answers, ENOSYS a kernel without the call.
    // Another error, such as EEXIST or EACCES, is a real failure and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a second link fails when the name is taken.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    return ::unlink(source.constData()) == 0 ? 0 : errno;
}

// The renames of one operation, undone in reverse when a later step fails.
class MoveJournal {
public:
    // Only a rename that succeeded is noted, so undo never touches the step that failed.
    int move(const QString& from, const QString& to) {
        const int error = moveNoReplace(from, to);
        if (error == 0)
            done_.push_back({from, to});
        return error;
    }
    // The names that could not be put back.
    QStringList undo() {
        // The order matters when one step used a name an earlier step had freed. After 30.hy3 went
        // aside and 12.hy3 became 30.hy3, the second must go back first, or the name 30.hy3 is
        // still taken and the old file cannot return to it. What is stuck is listed under its
        // present name, not its original one.
        QStringList stuck;
        for (auto step = done_.rbegin(); step != done_.rend(); ++step)
            if (moveNoReplace(step->second, step->first) != 0)
                stuck << step->second;
        done_.clear();
        return stuck;
    }

private:
    std::vector<std::pair<QString, QString>> done_;
};

// A free name beside `path` for a file on its way out.
QString asideName(const QString& path) {
    // The first number not in use is taken: 12.hy3 becomes 12.hy3.removing-0, or .removing-1 if
    // that exists. The suffix stands after the extension, so the patterns scan uses do not match
    // it and a file left aside is not listed as a route. Being in the same folder, it is reached
    // by a plain rename within one file system.
    for (int n = 0;; ++n) {
        const QString aside = path + QStringLiteral(".removing-%1").arg(n);
        if (!nameTaken(aside))
            return aside;
    }
}

// Leading zeros are not accepted, so one number has one file name: 0.hy3 and 120.hy3 match,
// 007.hy3 does not. With five digits at most, the captured text always fits an int. The case of
// the extension counts here, unlike in the list's pattern.
const QRegularExpression& fareFileName() {
    static const QRegularExpression name(QStringLiteral("^(0|[1-9][0-9]{0,4})\\.hy3$"));
    return name;
}

const QRegularExpression& tapeFileName() {
    static const QRegularExpression name(QStringLiteral("^(0|[1-9][0-9]{0,4})tp\\.csv$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name;
}

// An empty folder setting means the working folder. Numbers already in the set are merged, so the
// caller may pass the same set for several folders.
void addNumbers(std::set<int>& numbers, const QString& folder, const QRegularExpression& name) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Directories, pipes and dangling links are asked for too: their names also stand in the way
    // of a route, so such a number shows up in the list with a finding rather than staying
    // invisible.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (const QRegularExpressionMatch match = name.match(entry); match.hasMatch())
            numbers.insert(match.captured(1).toInt());
}

// The name of the record that follows `recordsBefore` records of a file scanRecords accepted.
QString nameAfter(QByteArrayView bytes, int recordsBefore) {
    // The reader expects a count in front of the records, so the slice starts CountBytes before
    // the wanted record and the bytes there stand in for the count. The number of records to read
    // is passed as 1 and not taken from those bytes. The file must have passed scanRecords for
    // more than `recordsBefore` records, or there is no record at that place.
    const qsizetype at = Hy3File::scanRecords(bytes, recordsBefore).end;
    DataRec record;
    Hy3File::readScannedRecords(bytes.sliced(at - Hy3File::CountBytes), 1, std::span(&record, 1));
    return record.Chimei();
}

// The stop count and the end names of a file whose records read; false otherwise. Only the
// bytes the records take are read.
bool readSummary(RouteLibrary::Route& route) {
    // The route is filled in only when the whole summary is there; on false its count and names
    // are left untouched.
    QFile file;
    if (!RegularFile::open(route.fareFile, file).isOpen())
        return false;
    const std::optional<QByteArray> bytes = Hy3File::readNeededBytes(file);
    const std::optional<RouteLibrary::Summary> summary =
        bytes ? RouteLibrary::summarize(*bytes) : std::nullopt;
    if (!summary)
        return false;
    route.stopCount = summary->stopCount;
    route.firstStop = summary->firstStop;
    route.lastStop = summary->lastStop;
    return true;
}

// What the route set says of the file, keyed without a section.
QString routeSetFinding(const QString& fareFile) {
    // A throwaway DataIo does the load, so no route in use is affected. The text is empty when the
    // load succeeds.
    DataIo data;
    FindingRecorder recorder;
    return data.LoadHy3(fareFile, 1, recorder, nullptr) ? QString() : recorder.text;
}

// The list of `from` under the number `to`, keeping the case of the rest of its name.
QString renamedTape(const QString& tapeFile, int from, int to) {
    // Only the digits at the front are exchanged: 12Tp.csv from 12 to 305 drops two characters and
    // gives 305Tp.csv. The file name must begin with `from` written without leading zeros. The
    // folder part is cut from the path as it stands, so a relative path stays relative.
    const QString name = QFileInfo(tapeFile).fileName();
    const QString folder = tapeFile.left(tapeFile.size() - name.size());
    return folder + QString::number(to) + name.mid(QString::number(from).size());
}

// Where `trash` put `original`, taken back, with the trash's note of it.
bool takeBackFromTrash(const QString& original, const QString& inTrash) {
    // Nothing is replaced: if a new file has taken the original name meanwhile, the trashed one
    // stays where it is and its note with it.
    if (moveNoReplace(inTrash, original) != 0)
        return false;
    const QFileInfo trashed(inTrash);
    // The desktop trash keeps a file in "files" and its note in the sibling folder "info", named
    // like the file with .trashinfo added. The path is built from the name alone, so it is still
    // right after the file has been moved out.
    const QString note = trashed.dir().filePath(QStringLiteral("../info/") + trashed.fileName() +
                                                QStringLiteral(".trashinfo"));
    if (RegularFile::isRegular(note))
        QFile::remove(note);
    return true;
}

// Gives the file's place in the trash, which takeBackFromTrash needs to reverse the step, or
// nothing when the file was not trashed; removeToTrash then offers permanent deletion.
std::optional<QString> desktopTrash(const QString& path) {
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return std::nullopt;
    // Without a usable data folder Qt 6.4 makes a "trash" in the current folder: that is no
    // trash, and the file goes back.
    if (QFileInfo(inTrash).isAbsolute())
        return inTrash;
    takeBackFromTrash(path, inTrash);
    // Its "files" and "info" folders too, when it made them and they are empty now.
    if (QDir::cleanPath(QFileInfo(inTrash).path()) == QStringLiteral("files")) {
        // rmdir removes empty directories only, so a folder of that name with something in it
        // stays.
        QDir().rmdir(QStringLiteral("info"));
        QDir().rmdir(QStringLiteral("files"));
    }
    return std::nullopt;
}

} // namespace

// The count must lie between 1 and MaxTableRecords and that many records must scan, or there is no
// summary. The last name is the record after count - 1 others: with 5 stops it follows 4 records,
// and with 1 stop both names come from the same record.
std::optional<RouteLibrary::Summary> RouteLibrary::summarize(QByteArrayView recordBytes) {
    const std::optional<int16_t> count = Hy3File::readCount(recordBytes);
    if (!count || *count < 1 || *count > Hy3File::MaxTableRecords ||
        !Hy3File::scanRecords(recordBytes, *count).ok())
        return std::nullopt;
    return Summary{*count, nameAfter(recordBytes, 0), nameAfter(recordBytes, *count - 1)};
}

// Climbs from a folder that may not exist to the closest one that does, making nothing: for
// /data/bus/new with only /data there, the result is /data. The root is its own parent, which ends
// the loop.
QString RouteLibrary::nearestFolder(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString above = QFileInfo(path).path();
        if (above == path)
            break;
        path = above;
    }
    return path;
}

const QString& RouteLibrary::folderPath(Folder folder) const {
    return folder == Folder::FareData ? folders_.fareData : folders_.tape;
}

// Reading falls back to the working folder when a setting is empty, but new files must not land
// there, so an empty path is refused before a write.
std::optional<Outcome> RouteLibrary::unsetFolder(Folder folder) const {
    if (folderPath(folder).isEmpty())
        return folderNotSet(folder);
    return std::nullopt;
}

// Besides checking, this makes the folders that are missing, so call it only when a write is
// really meant to follow.
std::optional<Outcome> RouteLibrary::refuseFolders(const std::vector<Folder>& folders) const {
    // Every folder named before any is made: a refusal makes none.
    for (Folder folder : folders)
        if (std::optional<Outcome> unset = unsetFolder(folder))
            return unset;
    for (Folder folder : folders) {
        const QString& path = folderPath(folder);
        if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
            return cannotMakeFolder(folder, path);
    }
    return std::nullopt;
}

// Any path that is not the route's fare file counts as its list, so `paths` must come from this
// same route, as refuseSource fills them.
std::optional<Outcome> RouteLibrary::refuseFoldersOf(const Route& route,
                                                     const QStringList& paths) const {
    std::vector<Folder> folders;
    for (const QString& path : paths)
        folders.push_back(path == route.fareFile ? Folder::FareData : Folder::Tape);
    return refuseFolders(folders);
}

RouteLibrary::RouteLibrary(Folders folders)
    : folders_(std::move(folders)), trashCan_(desktopTrash) {}

QString RouteLibrary::fareFilePath(int number) const {
    return DataIo::fareFilePath(folders_.fareData, QString::number(number));
}

QString RouteLibrary::tapeFilePath(int number) const {
    return TapeFile::path(DataIo::folderPrefix(folders_.tape), QString::number(number));
}

// A route counts when either of its files is there, so a list without fare data is shown too. The
// set gives the routes in rising order, each once.
std::vector<RouteLibrary::Route> RouteLibrary::scan() const {
    std::set<int> numbers;
    addNumbers(numbers, folders_.fareData, fareFileName());
    std::set<int> listed;
    addNumbers(listed, folders_.tape, tapeFileName());
    numbers.insert(listed.begin(), listed.end());
    std::vector<Route> routes;
    routes.reserve(numbers.size());
    // A route whose list is not in the folder is not looked for again: that would read the
    // folder once more for every such route.
    for (int number : numbers)
        routes.push_back(describe(number, listed.contains(number)));
    return routes;
}

// Only names are put together; neither file needs to exist, and the number is not checked here.
RouteLibrary::Route RouteLibrary::files(int number, bool mayHaveTape) const {
    Route route;
    route.number = number;
    route.fareFile = fareFilePath(number);
    // The name the list is looked for under, as TapeFile::path gives it when none is found.
    route.tapeFile = mayHaveTape ? tapeFilePath(number)
                                 : DataIo::folderPrefix(folders_.tape) + QString::number(number) +
                                       QStringLiteral("tp.csv");
    return route;
}

RouteLibrary::Route RouteLibrary::route(int number) const {
    return describe(number, true);
}

// A file with one record can be read and gets its count and names, but still goes to the route set
// for a finding, since one stop makes no section. A file made by create, holding a single empty
// record, is such a case.
RouteLibrary::Route RouteLibrary::describe(int number, bool mayHaveTape) const {
    Route route = files(number, mayHaveTape);
    route.hasTape = RegularFile::isRegular(route.tapeFile);
    // A route of two or more stops whose records read sets; anything else gets the route
    // set's own message.
    if (!readSummary(route) || route.stopCount < 2)
        route.finding = routeSetFinding(route.fareFile);
    return route;
}

// One taken name is enough, even a directory or a dangling link, so a number offered as free needs
// no overwriting.
bool RouteLibrary::occupied(int number) const {
    return nameTaken(fareFilePath(number)) || nameTaken(tapeFilePath(number));
}

std::optional<int> RouteLibrary::firstFreeNumber() const {
    for (int number = 1; number <= MaxRouteNumber; ++number)
        if (!occupied(number))
            return number;
    return std::nullopt;
}

// Adds the paths that exist to `present`, the fare file before the list; callers pass it in empty
// and then work on just those files. One file is enough for a route, but if either name is
// something other than a regular file the whole operation is refused.
std::optional<Outcome> RouteLibrary::refuseSource(const Route& route, QStringList& present) const {
    for (const QString& path : {route.fareFile, route.tapeFile})
        if (nameTaken(path))
            present << path;
    if (present.isEmpty())
        return missingRoute(route.number);
    for (const QString& path : present)
        if (!RegularFile::isRegular(path))
            return notAFile(path);
    return std::nullopt;
}

// The numbers are compared before the files are looked at: with from equal to to, the source would
// count as its own target and be replaced by itself.
std::optional<Outcome> RouteLibrary::refuseFromTo(const Route& source, int to,
                                                  QStringList& present) const {
    if (!validNumber(source.number) || !validNumber(to))
        return badNumber();
    if (source.number == to)
        return sameNumber(to);
    return refuseSource(source, present);
}

// A target that is not a regular file is refused even when overwriting was agreed to. The question
// names all files that would be replaced, so one answer covers them.
std::optional<Outcome> RouteLibrary::checkTargets(int number, const QStringList& paths,
                                                  Overwrite overwrite) const {
    QStringList taken;
    for (const QString& path : paths) {
        if (!nameTaken(path))
            continue;
        if (!RegularFile::isRegular(path))
            return notAFile(path);
        taken << path;
    }
    if (!taken.isEmpty() && overwrite == Overwrite::Ask)
        return asksOverwrite(number, taken);
    return std::nullopt;
}

Outcome RouteLibrary::create(int number, Overwrite overwrite) {
    if (!validNumber(number))
        return badNumber();
    return writeTargets(
        number, {{fareFilePath(number), Hy3File::write({DataRec{}}), Folder::FareData}}, overwrite);
}

// Both files go through one writeTargets call, so a failure on the list also brings back the fare
// data file.
Outcome RouteLibrary::write(int number, const QByteArray& fareBytes, const QByteArray& tapeBytes,
                            Overwrite overwrite) {
    if (!validNumber(number))
        return badNumber();
    return writeTargets(number,
                        {{fareFilePath(number), fareBytes, Folder::FareData},
                         {tapeFilePath(number), tapeBytes, Folder::Tape}},
                        overwrite);
}

Outcome RouteLibrary::duplicate(int from, int to, Overwrite overwrite) {
    const Route source = files(from);
    QStringList present;
    if (const std::optional<Outcome> refusal = refuseFromTo(source, to, present))
        return *refusal;
    std::vector<Target> targets;
    for (const QString& path : present) {
        const RegularFile::Read read = RegularFile::readAll(path, MaxCopiedBytes);
        if (!read.bytes)
            return cannotRead(path, read);
        const bool isFare = path == source.fareFile;
        // A list the target number already has is written under its existing name, so that no
        // second one differing in case appears beside it. Otherwise the source's spelling is kept:
        // 12Tp.csv copied to 30 becomes 30Tp.csv.
        const QString target = isFare                        ? fareFilePath(to)
                               : nameTaken(tapeFilePath(to)) ? tapeFilePath(to)
                                                             : renamedTape(path, from, to);
        targets.push_back({target, *read.bytes, isFare ? Folder::FareData : Folder::Tape});
    }
    return writeTargets(to, targets, overwrite);
}

// The order is folders, question, old contents, new files, and only then the renames, so every
// return before the commit loop leaves the files under the route's names unchanged.
Outcome RouteLibrary::writeTargets(int number, const std::vector<Target>& targets,
                                   Overwrite overwrite) const {
    QStringList paths;
    std::vector<Folder> folders;
    for (const Target& target : targets) {
        paths << target.path;
        folders.push_back(target.folder);
    }
    if (const std::optional<Outcome> refusal = refuseFolders(folders))
        return *refusal;
    if (const std::optional<Outcome> question = checkTargets(number, paths, overwrite))
        return *question;
    // What a replaced file held, to put back should a later one fail.
    std::vector<std::optional<QByteArray>> before;
    // `before` runs parallel to `targets`: an empty entry means the name was free, which the
    // rollback must tell apart from a file that was there but held no bytes. An old file that
    // cannot be read, or is over the size limit, stops the write, as it could not be restored.
    for (const Target& target : targets) {
        before.emplace_back();
        if (!nameTaken(target.path))
            continue;
        const RegularFile::Read read = RegularFile::readAll(target.path, MaxCopiedBytes);
        if (!read.bytes)
            return cannotRead(target.path, read);
        before.back() = read.bytes;
    }
    // Every file whole on the disk before any is renamed into place.
    std::vector<std::unique_ptr<SafeSave::NewFile>> files;
    for (const Target& target : targets) {
        auto& file = files.emplace_back(std::make_unique<SafeSave::NewFile>(target.path));
        if (const SafeSave::Outcome opened = file->open(); !opened.saved())
            return cannotWrite(target.path, opened);
        if (file->device().write(target.bytes) != target.bytes.size())
            return cannotWrite(target.path, file->commit());
    }
    for (size_t k = 0; k < files.size(); ++k) {
        const SafeSave::Outcome committed = files[k]->commit();
        if (committed.saved())
            continue;
        QStringList stuck;
        // Only the files before k are in place. If the list at k = 1 fails, the fare file at 0
        // gets its old bytes back, or is removed when it did not exist before.
        for (size_t j = 0; j < k; ++j) {
            const bool putBack = before[j] ? SafeSave::write(targets[j].path, *before[j]).saved()
                                           : QFile::remove(targets[j].path);
            if (!putBack)
                stuck << targets[j].path;
        }
        return stuck.isEmpty() ? cannotWrite(targets[k].path, committed) : cannotPutBack(stuck);
    }
    return {};
}

// The files are renamed, not copied, so their contents are never read and the copy size limit does
// not apply.
Outcome RouteLibrary::renumber(int from, int to, Overwrite overwrite) {
    const Route source = files(from);
    QStringList present;
    if (const std::optional<Outcome> refusal = refuseFromTo(source, to, present))
        return *refusal;
    // The source files exist, so their folders do too; what this stops is a renumbering in the
    // working folder while the setting is empty.
    if (const std::optional<Outcome> refusal = refuseFoldersOf(source, present))
        return *refusal;
    QStringList replaced;
    std::vector<std::pair<QString, QString>> moves;
    for (const QString& path : present) {
        const bool isFare = path == source.fareFile;
        // `taken` is the name the target number uses now, which for a list can differ in case from
        // the name the moved file will get. The old one is what has to be asked about and set
        // aside.
        const QString taken = isFare ? fareFilePath(to) : tapeFilePath(to);
        if (nameTaken(taken))
            replaced << taken;
        moves.push_back({path, isFare ? taken : renamedTape(path, from, to)});
    }
    if (const std::optional<Outcome> question = checkTargets(to, replaced, overwrite))
        return *question;
    MoveJournal journal;
    QStringList asides;
    for (const QString& old : replaced) {
        asides << asideName(old);
        // Put at the front because a move never replaces: the old file must leave its name before
        // the new one comes. For 12 to 30 with fare files at both, 30.hy3 goes to
        // 30.hy3.removing-0 first, then 12.hy3 to 30.hy3.
        moves.insert(moves.begin(), {old, asides.back()});
    }
    for (const auto& [source, target] : moves) {
        if (const int error = journal.move(source, target)) {
            const QStringList stuck = journal.undo();
            return stuck.isEmpty() ? cannotMove(source, error) : cannotPutBack(stuck);
        }
    }
    // The replaced files are deleted only after the last move succeeded; until then the journal
    // may need them to restore the target route.
    for (const QString& aside : asides)
        QFile::remove(aside);
    return {};
}

// Unlike the writing operations this does not ask for a folder setting, so a route read from the
// working folder can be deleted there.
Outcome RouteLibrary::remove(int number, Removal removal) {
    if (!validNumber(number))
        return badNumber();
    QStringList present;
    if (const std::optional<Outcome> refusal = refuseSource(files(number), present))
        return *refusal;
    return removal == Removal::ToTrash ? removeToTrash(number, present)
                                       : removePermanently(present);
}

// If the fare file went to the trash but the list cannot, the fare file is taken back first and
// the question then names both, so agreeing to it deletes the whole route in one go through
// removePermanently.
Outcome RouteLibrary::removeToTrash(int number, const QStringList& paths) const {
    std::vector<std::pair<QString, QString>> trashed;
    for (const QString& path : paths) {
        if (const std::optional<QString> inTrash = trashCan_(path)) {
            trashed.push_back({path, *inTrash});
            continue;
        }
        QStringList stuck;
        for (const auto& [original, inTrash] : trashed)
            if (!takeBackFromTrash(original, inTrash))
                stuck << inTrash;
        return stuck.isEmpty() ? asksPermanentDelete(number, paths) : cannotPutBack(stuck);
    }
    return {};
}

Outcome RouteLibrary::removePermanently(const QStringList& paths) const {
    // Both moved out of the route's names first: a route is gone whole or not at all.
    MoveJournal journal;
    QStringList asides;
    for (const QString& path : paths) {
        asides << asideName(path);
        if (const int error = journal.move(path, asides.back())) {
            const QStringList stuck = journal.undo();
            return stuck.isEmpty() ? cannotMove(path, error) : cannotPutBack(stuck);
        }
    }
    // Deletion cannot be undone by the journal, so it waits until both files have left their
    // names.
    for (const QString& aside : asides)
        QFile::remove(aside);
    return {};
}
