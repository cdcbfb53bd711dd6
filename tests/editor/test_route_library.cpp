/*
 * Runs RouteLibrary against real files: listing, creating, copying, renumbering, deleting and
 * writing routes, where a route is a fare data file, an announcement list or both. Each test
 * function builds its own RouteLibraryFixture, calls the library and checks the outcome's status
 * and message against the bytes and names left in the folders. An outcome that asks has changed
 * nothing; the same call is then made again with the permission it asked for. The helpers before
 * the test class build the expected messages, hold a list so that it cannot be moved, or act as
 * the trash. Where a test changes the working folder, it puts it back before checking the result.
 */
#include "DataIo.h"
#include "RecordingMessageService.h"
#include "RouteLibrary.h"
#include "RouteLibraryFixture.h"
#include "SaveTargets.h"
#include "SpecialPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using Status = RouteLibrary::Outcome::Status;
using Operation = std::function<RouteLibrary::Outcome(RouteLibrary&)>;
// Lets a library call travel as a column of test data, so one test body can run each of them.
Q_DECLARE_METATYPE(Operation)
using Overwrite = RouteLibrary::Overwrite;

namespace {

// The line that names a file at the end of a message. It brings its own line break, so several can
// be joined one after another.
QString fileLine(const QString& path) {
    return QStringLiteral("\r\n  ファイル：") + path;
}

// Lists just the paths handed in, in their order, so a test also pins which of the two files the
// library found in the way.
QString overwriteQuestion(int route, const QStringList& paths) {
    QString text = QStringLiteral("系統%1のファイルがすでにあります。上書きしますか?").arg(route);
    for (const QString& path : paths)
        text += fileLine(path);
    return text;
}

QString notAFileText(const QString& path) {
    return QStringLiteral("通常のファイルではない名前(パイプや装置、循環するリンクなど)は"
                          "変更しません...") +
           fileLine(path);
}

// The file system's immutable flag: not even root can rename or remove the file while it is
// set, so the second file of a route fails to move after the first has moved.
class Immutable {
public:
    // Setting the flag can fail without root or on a file system that lacks it, so isSet() has to
    // be asked before relying on it.
    explicit Immutable(const QString& path) : path_(path) { set(true); }
    // The flag has to come off again, or the file could not be removed with its folder.
    ~Immutable() { set(false); }
    bool isSet() const { return set_; }

private:
    void set(bool on) {
        // Reading rights are enough for the flag calls, and O_NONBLOCK keeps the open from waiting
        // should the name be a pipe.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        int flags = 0;
        // The flags are read first and one bit is changed, so the file's other flags stay as they
        // were.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            // True only when the flag was to be set and the call succeeded; after clearing, it is
            // false either way.
            set_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 && on;
        }
        ::close(fd);
    }
    QString path_;
    bool set_ = false;
};

// Route 1 of a fixture with its list on a tmpfs of its own, the list made immutable there.
struct StuckList {
    // Fills skipReason when the tmpfs cannot be mounted or the flag cannot be set; the test has to
    // look at it before using the folders.
    explicit StuckList(const RouteLibraryFixture& fixture) {
        if (!disk.isMounted()) {
            skipReason = disk.whyNot();
            return;
        }
        // The list is written before it is made immutable, since afterwards it could not be
        // written.
        RouteLibraryFixture::put(tape, RouteLibraryFixture::tapeBytes(1));
        stuck = std::make_unique<Immutable>(tape);
        if (!stuck->isSet())
            skipReason = QStringLiteral("the immutable flag cannot be set here (needs root)");
        // Fare data stays in the fixture's folder and only the list is on the tmpfs, so one file
        // of the route can move and the other cannot. The slash matches fareFolder(), which ends
        // with one.
        folders = {fixture.fareFolder(), disk.path() + u'/'};
    }
    // The order of the members matters: the disk comes first because the list's path is built from
    // it, and it goes last, after stuck has taken the flag off the list.
    SaveTargets::FullDisk disk; // a tmpfs: the flag works there whatever the test folder is on
    QString tape = disk.filePath(QStringLiteral("1tp.csv"));
    std::unique_ptr<Immutable> stuck;
    QString skipReason;
    RouteLibrary::Folders folders;
};

// A trash that takes the files into a folder of its own and refuses the names it is told to.
struct ScriptedTrash {
    // This folder has to exist already, since the rename below does not make it.
    QString folder;
    QStringList refused;
    QStringList taken;
    // The function keeps a pointer to this object, so the object must stay where it is for as long
    // as the library may use its trash.
    RouteLibrary::TrashCan can() {
        return [this](const QString& path) -> std::optional<QString> {
            // Refused by file name alone, whatever the folder, so a test can let one file of a
            // route through and stop the other.
            if (refused.contains(QFileInfo(path).fileName()))
                return std::nullopt;
            // The returned path is where the file now lies, which the library needs to fetch it
            // back if the route's other file is refused.
            const QString inTrash = folder + u'/' + QFileInfo(path).fileName();
            if (!QFile::rename(path, inTrash))
                return std::nullopt;
            // Recorded only after a successful rename, so the list shows what really went in, and
            // in which order.
            taken << inTrash;
            return inTrash;
        };
    }
};

} // namespace

// Holds no fixture of its own: the folders live and die with each test function's local variables.
class TestRouteLibrary : public QObject {
    Q_OBJECT

private slots:
    void scanListsEveryRoute_data();
    void scanListsEveryRoute();
    void scanReadsOnlyTheRoutesNames();
    void specialNameIsNeverOpenedNorTouched_data();
    void specialNameIsNeverOpenedNorTouched();
    void createMakesARouteOfOneStop();
    void createAsksBeforeReplacing();
    void duplicateCopiesBothFiles();
    void duplicateAsksAndRefuses_data();
    void duplicateAsksAndRefuses();
    void duplicateOntoAFullDiskLeavesNothing();
    void renumberMovesBothFiles();
    void renumberOverAnotherRouteReplacesIt();
    void halfDoneMoveIsUndone_data();
    void halfDoneMoveIsUndone();
    void removeMovesBothToTheTrash_data();
    void removeMovesBothToTheTrash();
    void removeWithoutTrashAsksThenDeletes();
    void removeHalfTrashedIsTakenBack();
    void writeWritesBothOrAsks();
    void filesGoIntoTheOptionsFoldersOnly_data();
    void filesGoIntoTheOptionsFoldersOnly();
    void firstFreeNumberSkipsEveryName();
};

void TestRouteLibrary::scanListsEveryRoute_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("stops");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("hasTape");
    QTest::addColumn<QString>("finding");
    const QString remake = QStringLiteral("\r\n  解決法：運賃データを作り直して下さい.");
    // An empty finding means that the route reads without a problem.
    QTest::newRow("good, with list") << 1 << 3 << "駅前"
                                     << "車庫" << true << QString();
    QTest::newRow("good, no list") << 2 << 2 << "北口"
                                   << "南口" << false << QString();
    // The count in the file says 2, but the second record is incomplete. The route is still
    // listed, with no stops at all and not with the one that could be read.
    QTest::newRow("cut short")
        << 3 << 0 << QString() << QString() << false
        << QStringLiteral("指定した系統のデータが途中で切れています(データの数は2ですが、2件目が"
                          "不完全です)...") +
               remake;
    // A list without fare data is enough for a route to be listed, with the finding that its data
    // is missing.
    QTest::newRow("list only") << 5 << 0 << QString() << QString() << true
                               << QStringLiteral("指定した系統のデータがありません...");
    // A single stop is both first and last. The file reads, but one stop gives no section to run,
    // which is what the finding says.
    QTest::newRow("one stop") << 6 << 1 << "ひとつ"
                              << "ひとつ" << false
                              << QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                                "  解決法：正しい区間を入力して下さい.");
}

void TestRouteLibrary::scanListsEveryRoute() {
    QFETCH(int, number);
    RouteLibraryFixture fixture;
    const RouteLibrary library(fixture.folders());
    const std::vector<RouteLibrary::Route> routes = library.scan();
    // Looked up by number, so this test does not depend on the order in which the routes are
    // listed.
    const auto found =
        std::find_if(routes.begin(), routes.end(),
                     [&](const RouteLibrary::Route& r) { return r.number == number; });
    QVERIFY(found != routes.end());
    QTEST(found->stopCount, "stops");
    QTEST(found->firstStop, "first");
    QTEST(found->lastStop, "last");
    QTEST(found->hasTape, "hasTape");
    QTEST(found->finding, "finding");
    // The fare file's path is filled in even for route 5, which has only a list: it is where the
    // file would be.
    QCOMPARE(found->fareFile, fixture.farePath(number));
}

void TestRouteLibrary::scanReadsOnlyTheRoutesNames() {
    RouteLibraryFixture fixture;
    const RouteLibrary library(fixture.folders());
    std::vector<int> numbers;
    for (const RouteLibrary::Route& route : library.scan())
        numbers.push_back(route.number);
    // The order is ascending. The fixture's fare folder also holds 012.hy3, 7.HY3 and abc.hy3, and
    // none of them counts as a route.
    QCOMPARE(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The list is found although its name is in capitals, and the path keeps the name as it stands
    // in the folder.
    QCOMPARE(library.route(5).tapeFile, fixture.tapePath(QStringLiteral("5TP.CSV")));
}

void TestRouteLibrary::specialNameIsNeverOpenedNorTouched_data() {
    QTest::addColumn<SpecialPaths::Kind>("kind");
    QTest::addColumn<Operation>("operation");
    // Route 4's fare file is the special name, used as source or as target. Overwriting is allowed
    // wherever it can be, so a refusal comes from the kind of name and not from an unanswered
    // question.
    const std::pair<const char*, Operation> operations[] = {
        {"duplicate from it",
         [](RouteLibrary& l) { return l.duplicate(4, 20, Overwrite::Allowed); }},
        {"renumber it", [](RouteLibrary& l) { return l.renumber(4, 20, Overwrite::Allowed); }},
        {"remove it",
         [](RouteLibrary& l) { return l.remove(4, RouteLibrary::Removal::Permanently); }},
        {"trash it", [](RouteLibrary& l) { return l.remove(4); }},
        {"create over it", [](RouteLibrary& l) { return l.create(4, Overwrite::Allowed); }},
        {"duplicate onto it",
         [](RouteLibrary& l) { return l.duplicate(1, 4, Overwrite::Allowed); }},
        {"renumber onto it", [](RouteLibrary& l) { return l.renumber(2, 4, Overwrite::Allowed); }},
        {"write over it", [](RouteLibrary& l) { return l.write(4, "x", "y", Overwrite::Allowed); }},
    };
    // Every kind is paired with all eight operations, and each pair is a row of its own, so one
    // that cannot be made here skips only its own rows.
    for (const SpecialPaths::Row& row : SpecialPaths::rows(SpecialPaths::Use::Write))
        for (const auto& [name, operation] : operations)
            QTest::addRow("%s: %s", row.name, name) << row.kind << operation;
}

void TestRouteLibrary::specialNameIsNeverOpenedNorTouched() {
    QFETCH(SpecialPaths::Kind, kind);
    QFETCH(Operation, operation);
    RouteLibraryFixture fixture;
    const QString special = fixture.farePath(4);
    // The fixture already has something under this name, and it has to make way for the special
    // one.
    QFile::remove(special);
    // Some kinds cannot be made on every system; the row is then skipped with the reason.
    if (const SpecialPaths::Made made = SpecialPaths::make(kind, special); made.name.isEmpty())
        QSKIP(qPrintable(made.whyNot));
    // Kept to show afterwards that the name is still the same kind of thing, neither replaced by a
    // plain file nor gone.
    const QString before = SpecialPaths::kindOf(special);
    RouteLibrary library(fixture.folders());
    // Ends the whole test program if it is called: the library has to refuse the name before it
    // turns to the trash.
    library.setTrashCan([](const QString&) -> std::optional<QString> { std::abort(); });
    RouteLibrary::Route listed;
    RouteLibrary::Outcome outcome;
    // Opening a pipe that nobody writes to would wait without end, so both the listing and the
    // operation have to come back at once.
    QVERIFY(SpecialPaths::returnsAtOnce(
        [&] {
            listed = library.route(4);
            outcome = operation(library);
        },
        kind == SpecialPaths::Kind::Pipe ? special : QString()));
    // The route set's own words for that name, whatever it is.
    DataIo data;
    RecordingMessageService routeSet;
    // The same name is loaded through DataIo, and its message is the expected finding, so the
    // library's list and the route set give the same reason.
    QVERIFY(!data.LoadHy3(special, 1, routeSet, nullptr));
    QCOMPARE(listed.finding, routeSet.shown().value(0).text);
    if (kind == SpecialPaths::Kind::Pipe)
        QCOMPARE(
            listed.finding,
            QStringLiteral("指定した系統のデータがファイルではありません(パイプや装置です)...") +
                fileLine(special));
    QCOMPARE(outcome.status, Status::Refused);
    QCOMPARE(outcome.message, notAFileText(special));
    QCOMPARE(SpecialPaths::kindOf(special), before);
    // Route 20 is the target of two of the operations; that it is still free shows the refusal
    // came before anything was copied or moved there.
    QVERIFY(!library.occupied(20));
    // The list of route 4 is a plain file and could have been moved or replaced, but it stays when
    // the fare file is refused.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.tapePath(QStringLiteral("4tp.csv"))),
             RouteLibraryFixture::tapeBytes(4));
    // Routes 1 and 2 are the sources of the operations aimed at route 4. The renumbering in
    // particular must not have taken route 2 away.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(1)),
             Hy3File::write(RouteLibraryFixture::stops({"駅前", "市役所前", "車庫"})));
    QVERIFY(QFileInfo::exists(fixture.farePath(2)));
}

void TestRouteLibrary::createMakesARouteOfOneStop() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    QVERIFY(library.create(30).done());
    // A new route is one record with its default values, and no list is made beside it.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(30)), Hy3File::write({DataRec{}}));
    QVERIFY(!library.route(30).hasTape);
    QCOMPARE(library.route(30).stopCount, 1);
}

void TestRouteLibrary::createAsksBeforeReplacing() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    const QByteArray old = RouteLibraryFixture::bytesOf(fixture.farePath(2));
    const RouteLibrary::Outcome asked = library.create(2);
    QCOMPARE(asked.status, Status::AsksOverwrite);
    // Route 2 has no list, so the question names its fare file alone.
    QCOMPARE(asked.message, overwriteQuestion(2, {fixture.farePath(2)}));
    // Asking has changed nothing; the file is replaced only by the second call, which brings the
    // permission.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(2)), old);
    QVERIFY(library.create(2, Overwrite::Allowed).done());
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(2)), Hy3File::write({DataRec{}}));
}

void TestRouteLibrary::duplicateCopiesBothFiles() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    QVERIFY(library.duplicate(1, 21).done());
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(21)),
             RouteLibraryFixture::bytesOf(fixture.farePath(1)));
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.tapePath(QStringLiteral("21tp.csv"))),
             RouteLibraryFixture::tapeBytes(1));
    // The list keeps the case of its name; a route of a list alone is copied as it is.
    QVERIFY(library.duplicate(5, 22).done());
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.tapePath(QStringLiteral("22TP.CSV"))),
             RouteLibraryFixture::tapeBytes(5));
    // No fare file is invented for the copy when the source has none.
    QVERIFY(!QFileInfo::exists(fixture.farePath(22)));
}

void TestRouteLibrary::duplicateAsksAndRefuses_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // The full question needs the fixture's path, which is not known while the rows are made, so
    // the test builds it when it meets this mark.
    QTest::newRow("onto a route") << 2 << 1 << int(Status::AsksOverwrite) << QString("ask 1");
    // Route 2 has only a fare file and route 5 only a list, so no name is in the way and nothing
    // is asked.
    QTest::newRow("onto a list") << 2 << 5 << int(Status::Done) << QString();
    QTest::newRow("from nothing") << 40 << 41 << int(Status::Refused)
                                  << QStringLiteral("系統40のデータがありません...");
    QTest::newRow("onto itself") << 1 << 1 << int(Status::Refused)
                                 << QStringLiteral("系統1と同じ番号です...\r\n"
                                                   "  解決法：別の系統番号を指定して下さい.");
    // The limit is 64 MiB, or 67108864 bytes, and the file made in the test is one byte longer.
    QTest::newRow("too large to copy")
        << 9 << 42 << int(Status::Refused)
        << QStringLiteral(
               "読み込めませんでした(67108864バイトを超えています)。何も変更していません...") +
               QStringLiteral("\r\n  ファイル：FARE/9.hy3");
    // The largest number allowed is 99999; 100000 is the first with six digits.
    QTest::newRow("past five digits")
        << 1 << 100000 << int(Status::Refused)
        << QStringLiteral("系統番号は0から99999までの数字で指定して下さい...");
}

void TestRouteLibrary::duplicateAsksAndRefuses() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    if (message == u"ask 1")
        message = overwriteQuestion(1, {fixture.farePath(1)});
    // The rows write FARE/ for the fixture's fare folder, whose real path changes from run to run.
    message.replace(QStringLiteral("FARE/"), fixture.fareFolder());
    // A fare data file of two stops and 64 MiB of whatever after them (sparse: no disk used).
    QFile large(fixture.farePath(9));
    QVERIFY(large.open(QIODevice::WriteOnly));
    large.write(Hy3File::write(RouteLibraryFixture::stops({"甲", "乙"})));
    // 64 shifted left by 20 is 67108864, and one more passes the limit. The two good stops at the
    // front show that size alone is the reason for the refusal.
    QVERIFY(large.resize((qint64(64) << 20) + 1));
    large.close();
    const QByteArray target = RouteLibraryFixture::bytesOf(fixture.farePath(1));
    const RouteLibrary::Outcome outcome = library.duplicate(from, to);
    QTEST(int(outcome.status), "status");
    QCOMPARE(outcome.message, message);
    // Route 1 is the target in one row and the source in others; its file has to stay the same in
    // all of them.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(1)), target);
    QVERIFY(!library.occupied(41));
}

void TestRouteLibrary::duplicateOntoAFullDiskLeavesNothing() {
    RouteLibraryFixture fixture;
    SaveTargets::FullDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNot()));
    const QString tapes = disk.path() + u'/';
    // The source list has to be on the disk before it is filled, or there would be no list to
    // copy.
    QFile::copy(fixture.tapePath(QStringLiteral("1tp.csv")), tapes + QStringLiteral("1tp.csv"));
    QVERIFY(disk.fill());
    // Only the lists are on the full disk: there is room for the copy of the fare file and none
    // for the copy of the list.
    RouteLibrary library({fixture.fareFolder(), tapes});
    const RouteLibrary::Outcome outcome = library.duplicate(1, 23);
    QCOMPARE(outcome.status, Status::Refused);
    QCOMPARE(outcome.message,
             QStringLiteral(
                 "書き込めませんでした(ディスクの空きがありません)。何も変更していません...") +
                 fileLine(tapes + QStringLiteral("23tp.csv")));
    // The fare file would have fitted, so its absence shows that a route is copied whole or not at
    // all.
    QVERIFY(!QFileInfo::exists(fixture.farePath(23)));
    QVERIFY(!library.occupied(23));
}

void TestRouteLibrary::renumberMovesBothFiles() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    const QByteArray fares = RouteLibraryFixture::bytesOf(fixture.farePath(1));
    QVERIFY(library.renumber(1, 24).done());
    // The old number is free again in both folders, not just in the one for fares.
    QVERIFY(!library.occupied(1));
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(24)), fares);
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.tapePath(QStringLiteral("24tp.csv"))),
             RouteLibraryFixture::tapeBytes(1));
    QVERIFY(library.renumber(5, 25).done());
    // A route of a list alone can be renumbered too, and its name keeps its capitals: 5TP.CSV
    // becomes 25TP.CSV.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.tapePath(QStringLiteral("25TP.CSV"))),
             RouteLibraryFixture::tapeBytes(5));
}

void TestRouteLibrary::renumberOverAnotherRouteReplacesIt() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    const QByteArray fares = RouteLibraryFixture::bytesOf(fixture.farePath(2));
    // Route 2 has no list: only route 1's fare data file is in the way.
    const RouteLibrary::Outcome asked = library.renumber(2, 1);
    QCOMPARE(asked.status, Status::AsksOverwrite);
    QCOMPARE(asked.message, overwriteQuestion(1, {fixture.farePath(1)}));
    QVERIFY(library.renumber(2, 1, Overwrite::Allowed).done());
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(1)), fares);
    QVERIFY(!QFileInfo::exists(fixture.farePath(2)));
    // The replaced file must not stay behind under a name with "removing" in it.
    QCOMPARE(QDir(fixture.fareFolder()).entryList({QStringLiteral("*removing*")}, QDir::Files),
             QStringList());
}

void TestRouteLibrary::halfDoneMoveIsUndone_data() {
    QTest::addColumn<bool>("renumber"); // else deleted for good
    QTest::newRow("renumber") << true;
    QTest::newRow("delete") << false;
}

void TestRouteLibrary::halfDoneMoveIsUndone() {
    QFETCH(bool, renumber);
    RouteLibraryFixture fixture;
    // Declared after the fixture, and so destroyed first, while the fixture's folders still exist.
    const StuckList list(fixture);
    if (!list.skipReason.isEmpty())
        QSKIP(qPrintable(list.skipReason));
    RouteLibrary library(list.folders);
    const QByteArray fares = RouteLibraryFixture::bytesOf(fixture.farePath(1));
    // The fare data file moves first; the list cannot, and the fare data file goes back.
    const RouteLibrary::Outcome outcome =
        renumber ? library.renumber(1, 26) : library.remove(1, RouteLibrary::Removal::Permanently);
    QCOMPARE(outcome.status, Status::Refused);
    QCOMPARE(
        outcome.message,
        QStringLiteral("移せませんでした(アクセスが許可されていません)。何も変更していません...") +
            fileLine(list.tape));
    // The bytes are compared as well, so a fare file put back empty or changed would be noticed.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(1)), fares);
    QVERIFY(QFileInfo::exists(list.tape));
    QVERIFY(!library.occupied(26));
    // The whole folder is compared, hidden names included, so a fare file left under a passing
    // name would show up here.
    QCOMPARE(QDir(fixture.fareFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"012.hy3", "1.hy3", "2.hy3", "3.hy3", "6.hy3", "7.HY3", "abc.hy3"}));
}

void TestRouteLibrary::removeMovesBothToTheTrash_data() {
    QTest::addColumn<bool>("dataHomeThere");
    // With the data folder there, the desktop's trash can be used. Without it, the library has to
    // ask and not fall back to another place.
    QTest::newRow("trash") << true;
    QTest::newRow("no data folder") << false;
}

void TestRouteLibrary::removeMovesBothToTheTrash() {
    QFETCH(bool, dataHomeThere);
    RouteLibraryFixture fixture;
    // The desktop's trash of a home of the test's own.
    const QString home = fixture.root() + QStringLiteral("/share");
    if (dataHomeThere)
        QVERIFY(QDir().mkpath(home));
    const QString work = fixture.root() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work));
    const QString oldFolder = QDir::currentPath();
    // The working folder is an empty one made for this test, so anything put there by mistake can
    // be seen.
    QDir::setCurrent(work);
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Points the desktop's trash into the fixture, so the test does not fill the user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    RouteLibrary library(fixture.folders());
    const RouteLibrary::Outcome outcome = library.remove(1);
    // Variable and folder are put back before the first check, because a failing check leaves the
    // function at once.
    qputenv("XDG_DATA_HOME", oldDataHome);
    QDir::setCurrent(oldFolder);
    // Never a "trash" in the current folder, where Qt puts one without a data folder.
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Without a trash the library only asks, and both files are still in their places.
    if (!dataHomeThere) {
        QCOMPARE(outcome.status, Status::AsksPermanentDelete);
        QVERIFY(QFileInfo::exists(fixture.farePath(1)));
        QVERIFY(QFileInfo::exists(fixture.tapePath("1tp.csv")));
        return;
    }
    // Even with a data folder the system may offer no trash for this place, which says nothing
    // about the library, so the row is skipped.
    if (outcome.status == Status::AsksPermanentDelete)
        QSKIP("no desktop trash for the test's folder here");
    QVERIFY(outcome.done());
    QVERIFY(!library.occupied(1));
    QCOMPARE(RouteLibraryFixture::bytesOf(home + QStringLiteral("/Trash/files/1tp.csv")),
             RouteLibraryFixture::tapeBytes(1));
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/Trash/files/1.hy3")));
}

void TestRouteLibrary::removeWithoutTrashAsksThenDeletes() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    // A trash that takes nothing, so the result does not depend on the desktop.
    library.setTrashCan([](const QString&) { return std::nullopt; });
    const RouteLibrary::Outcome asked = library.remove(1);
    QCOMPARE(asked.status, Status::AsksPermanentDelete);
    // Both files are named, the fare file first, because the permanent deletion would take both.
    QCOMPARE(asked.message,
             QStringLiteral("系統1のファイルをごみ箱に移せません。完全に削除しますか?") +
                 fileLine(fixture.farePath(1)) + fileLine(fixture.tapePath("1tp.csv")));
    QVERIFY(library.occupied(1));
    QVERIFY(library.remove(1, RouteLibrary::Removal::Permanently).done());
    QVERIFY(!library.occupied(1));
    // The dot keeps the pattern to names of route 1, and folders are included, so nothing made on
    // the way to the deletion may be left either.
    QCOMPARE(QDir(fixture.fareFolder()).entryList({QStringLiteral("1.*")}, QDir::AllEntries),
             QStringList());
    QCOMPARE(QDir(fixture.tapeFolder()).entryList({QStringLiteral("1*")}, QDir::AllEntries),
             QStringList());
}

void TestRouteLibrary::removeHalfTrashedIsTakenBack() {
    RouteLibraryFixture fixture;
    const QString trashFolder = fixture.root() + QStringLiteral("/Trash/files");
    QDir().mkpath(trashFolder);
    // The scripted trash writes no record of its own, so the one a desktop trash would keep beside
    // the file is put there by hand.
    RouteLibraryFixture::put(fixture.root() + QStringLiteral("/Trash/info/1.hy3.trashinfo"), "x");
    // The list is refused and the fare file is not, so the removal stops halfway.
    ScriptedTrash trash{trashFolder, {QStringLiteral("1tp.csv")}, {}};
    RouteLibrary library(fixture.folders());
    library.setTrashCan(trash.can());
    const QByteArray fares = RouteLibraryFixture::bytesOf(fixture.farePath(1));
    // The outcome is the same as when the trash takes nothing: the user is asked about the whole
    // route, not about the half that is left.
    QCOMPARE(library.remove(1).status, Status::AsksPermanentDelete);
    // Only the fare file went in, which shows that it is moved first and that the checks below are
    // about its return.
    QCOMPARE(trash.taken, QStringList{trashFolder + QStringLiteral("/1.hy3")});
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(1)), fares);
    QVERIFY(!QFileInfo::exists(trashFolder + QStringLiteral("/1.hy3")));
    // The record has to go with the file, or the trash would list an entry with nothing behind it.
    QVERIFY(!QFileInfo::exists(fixture.root() + QStringLiteral("/Trash/info/1.hy3.trashinfo")));
}

void TestRouteLibrary::writeWritesBothOrAsks() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    // Nothing exists under 27 yet, so no permission is needed. The bytes are written as given:
    // "fares" is no valid fare data, and it is not checked.
    QVERIFY(library.write(27, "fares", "tape").done());
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.farePath(27)), QByteArray("fares"));
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.tapePath("27tp.csv")), QByteArray("tape"));
    const RouteLibrary::Outcome asked = library.write(5, "fares", "tape");
    QCOMPARE(asked.status, Status::AsksOverwrite);
    // Route 5 has no fare file, so only the list is in the way, named with the capitals it has in
    // the folder.
    QCOMPARE(asked.message, overwriteQuestion(5, {fixture.tapePath("5TP.CSV")}));
    QVERIFY(library.write(5, "fares", "tape", Overwrite::Allowed).done());
    // The list found under another case is the one replaced: no second list beside it.
    QCOMPARE(RouteLibraryFixture::bytesOf(fixture.tapePath("5TP.CSV")), QByteArray("tape"));
    QCOMPARE(QDir(fixture.tapeFolder()).entryList({QStringLiteral("5*")}, QDir::Files),
             QStringList{QStringLiteral("5TP.CSV")});
}

void TestRouteLibrary::filesGoIntoTheOptionsFoldersOnly_data() {
    QTest::addColumn<QString>("fareFolder"); // under the fixture's root; null: none set
    QTest::addColumn<QString>("tapeFolder");
    QTest::addColumn<QString>("refusal"); // ROOT: the fixture's root; empty: written
    // One missing folder is enough to refuse the whole route: the fare folder is there, but no
    // fare file is written to it.
    QTest::newRow("no announcement folder")
        << "fare" << QString()
        << "放送用データのフォルダーが指定されていないため、系統のファイルを書き込めません。"
           "何も変更していません...\r\n  解決法：オプションの「放送用データ(*****Tp.csv)のある"
           "フォルダー：」にフォルダーを指定して下さい.";
    QTest::newRow("no fare data folder")
        << QString() << "tape"
        << "運賃データのフォルダーが指定されていないため、系統のファイルを書き込めません。"
           "何も変更していません...\r\n  解決法：オプションの「運賃データ(*.hy3)のある"
           "フォルダー：」にフォルダーを指定して下さい.";
    // 1.hy3 is a file in the fixture, so no folder can be made beneath it, and the message names
    // the path that failed.
    QTest::newRow("a fare data folder under a file")
        << "fare/1.hy3/fares"
        << "tape"
        << "運賃データのフォルダーを作れませんでした。何も変更していません...\r\n  "
           "フォルダー：ROOT/fare/1.hy3/fares\r\n  解決法：オプションの「運賃データ(*.hy3)の"
           "あるフォルダー：」に書き込めるフォルダーを指定して下さい.";
    // Neither folder exists, nor does their parent, so the library has to make the whole path.
    QTest::newRow("folders not there yet are made") << "new/fares"
                                                    << "new/tapes"
                                                    << "";
}

// A route's files are written into the options' folders, made when missing, and never into
// the working folder when the options name none.
void TestRouteLibrary::filesGoIntoTheOptionsFoldersOnly() {
    QFETCH(QString, fareFolder);
    QFETCH(QString, tapeFolder);
    QFETCH(QString, refusal);
    RouteLibraryFixture fixture;
    const QString working = fixture.root() + QStringLiteral("/working");
    QVERIFY(QDir().mkpath(working));
    const QString oldFolder = QDir::currentPath();
    QDir::setCurrent(working);
    // A null name stays null, meaning that no folder is set; another is placed under the fixture's
    // root.
    const auto under = [&fixture](const QString& folder) {
        return folder.isNull() ? QString() : fixture.root() + u'/' + folder;
    };
    RouteLibrary library({under(fareFolder), under(tapeFolder)});
    const RouteLibrary::Outcome written = library.write(27, "fares", "tape");
    QDir::setCurrent(oldFolder);
    // In the row that writes, the expected text is empty, so a success has to come without any
    // message.
    QCOMPARE(written.message, QString(refusal).replace(QStringLiteral("ROOT"), fixture.root()));
    QCOMPARE(written.done(), refusal.isEmpty());
    // The working folder has to be empty in every row, refused or written, hidden names included.
    QCOMPARE(QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    if (written.done()) {
        // The library's own paths are used here, since this row's folders are not the fixture's
        // usual ones.
        QCOMPARE(RouteLibraryFixture::bytesOf(library.fareFilePath(27)), QByteArray("fares"));
        QCOMPARE(RouteLibraryFixture::bytesOf(library.tapeFilePath(27)), QByteArray("tape"));
    } else {
        QCOMPARE(written.status, Status::Refused);
        QVERIFY(!QFileInfo::exists(fixture.farePath(27)));
        QVERIFY(!QFileInfo::exists(fixture.tapePath("27tp.csv")));
    }
}

void TestRouteLibrary::firstFreeNumberSkipsEveryName() {
    RouteLibraryFixture fixture;
    RouteLibrary library(fixture.folders());
    // Numbers 1 to 6 are taken, 4 by a name that is not a plain file and 5 by a list alone. 7.HY3
    // does not count, as in the listing, so 7 is free. 0 is not offered, though it is a valid
    // number.
    QCOMPARE(library.firstFreeNumber(), std::optional(7));
    QVERIFY(library.create(7).done());
    // Once route 7 is made, the search passes it and comes to 8.
    QCOMPARE(library.firstFreeNumber(), std::optional(8));
}

// A QCoreApplication is enough here, as no window is shown, so the test needs no display.
QTEST_GUILESS_MAIN(TestRouteLibrary)
#include "test_route_library.moc"
