// The one save of the program and its tools: a whole new file or the old one, whatever fails,
// and never a folder, pipe or device replaced.
#include "SafeSave.h"
#include "SaveTargets.h"
#include "SpecialPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <ctime>

using SpecialPaths::Kind;
using Status = SafeSave::Outcome::Status;

namespace {

// Opening with WriteOnly empties a file already there. The file closes as the helper returns, so
// its bytes are out of Qt's buffer before a test looks at the folder.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A failed open gives a text of its own, so that a missing file is not mistaken for an empty one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Hidden takes in names that begin with a dot, System takes in pipes, sockets and dangling links.
// Without them a leftover copy or a special path would be missing from the before-and-after lists.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The mask drops the file type and keeps the permission bits: st_mode 0100640 gives 0640. If stat
// fails, the zeroed struct gives 0, which matches no mode expected here.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Sets access and modification time 3600 seconds back. utime follows links, so called on one it
// would age the file the link leads to.
void makeOld(const QString& path) {
    const time_t hourAgo = std::time(nullptr) - 3600;
    const utimbuf times{hourAgo, hourAgo};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

class TestSafeSave : public QObject {
    Q_OBJECT
private slots:
    // Fixes the mode a new file gets, whatever umask the tests are started with: 0666 & ~022 is
    // 0644.
    void initTestCase() { ::umask(022); }
    void replacesTheFileWholeAndKeepsItsPermissions();
    void aNewFileGetsTheUsualPermissions();
    void aLinkIsWrittenThrough_data();
    void aLinkIsWrittenThrough();
    void neverReplacesWhatIsNotAFile_data();
    void neverReplacesWhatIsNotAFile();
    void aFullDiskLeavesTheOldFile_data();
    void aFullDiskLeavesTheOldFile();
    void aWriterThatGivesUpLeavesTheOldFile();
    void aMissingFolderCannotBeCreated();
    void removesOnlyStaleCopiesOfItsOwnTarget_data();
    void removesOnlyStaleCopiesOfItsOwnTarget();
    void movesAsideUnderTheNextFreeName_data();
    void movesAsideUnderTheNextFreeName();
    void movesAsideOnlyARegularFile();
};

// The old file is longer than the new one (5000 bytes against 3), so a tail left by overwriting in
// place would show. Its mode 0640 differs from the 0644 of a new file, so the check shows that the
// mode was carried over. The single name in the folder shows that no working copy stays behind.
void TestSafeSave::replacesTheFileWholeAndKeepsItsPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath("KNR-40A.in4");
    writeFile(path, QByteArray(5000, 'o'));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const SafeSave::Outcome outcome = SafeSave::write(path, "new");
    QVERIFY(outcome.saved());
    QCOMPARE(readFile(path), QByteArray("new"));
    QCOMPARE(modeOf(path), mode_t(0640));
    QCOMPARE(entries(dir.path()), QStringList{"KNR-40A.in4"});
}

void TestSafeSave::aNewFileGetsTheUsualPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath("1.hy3");
    QVERIFY(SafeSave::write(path, "fares").saved());
    QCOMPARE(readFile(path), QByteArray("fares"));
    QCOMPARE(modeOf(path), mode_t(0644)); // 0666 less the umask
}

void TestSafeSave::aLinkIsWrittenThrough_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("throughASecondLink");
    QTest::newRow("to a file") << true << false;
    QTest::newRow("to a name not there yet") << false << false;
    QTest::newRow("to a link to a file") << true << true;
}

// The link is the user's arrangement (a settings file kept elsewhere): it stays, and the file
// it leads to gets the new bytes, replaced as a whole in its own folder.
void TestSafeSave::aLinkIsWrittenThrough() {
    QFETCH(bool, fileThere);
    QFETCH(bool, throughASecondLink);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("kept"));
    const QString target = dir.filePath("kept/settings.in4");
    const QString link = dir.filePath("KNR-40A.in4");
    if (fileThere)
        writeFile(target, "old");
    // With one link leadsTo is the absolute target. With two the chain runs from KNR-40A.in4 to
    // kept/second-link to settings.in4, and that last name counts from kept, where the second link
    // lies. Both ways end at kept/settings.in4.
    QString leadsTo = target;
    if (throughASecondLink) {
        leadsTo = QStringLiteral("kept/second-link"); // relative: from the link's folder
        QVERIFY(QFile::link("settings.in4", dir.filePath(leadsTo)));
    }
    QVERIFY(QFile::link(leadsTo, link));
    QVERIFY(SafeSave::write(link, "new").saved());
    // kindOf() tells where the first link leads, so this fails if the save put a file in its place
    // or pointed it elsewhere.
    QCOMPARE(SpecialPaths::kindOf(link), QStringLiteral("link to ") + leadsTo);
    QCOMPARE(readFile(target), QByteArray("new"));
    QStringList kept{"settings.in4"};
    // entries() sorts by name, and second-link comes before settings.in4 (c before t).
    if (throughASecondLink)
        kept.prepend("second-link");
    QCOMPARE(entries(dir.filePath("kept")), kept);
}

void TestSafeSave::neverReplacesWhatIsNotAFile_data() {
    SpecialPaths::addRows(SpecialPaths::Use::Write);
}

void TestSafeSave::neverReplacesWhatIsNotAFile() {
    QFETCH(Kind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("KNR-40A.in4");
    if (const SpecialPaths::Made made = SpecialPaths::make(kind, path); made.name.isEmpty())
        QSKIP(qPrintable(made.whyNot));
    // Taken after the path is made and before the save, so that a changed kind or a working copy
    // left beside it shows in the comparison.
    const QString before = SpecialPaths::kindOf(path);
    const QStringList around = entries(dir.path());

    const SafeSave::Outcome outcome = SafeSave::write(path, "settings");
    QCOMPARE(outcome.status, Status::NotAFile);
    QCOMPARE(SpecialPaths::kindOf(path), before);
    QCOMPARE(entries(dir.path()), around);
    // 1,3 is the null device on Linux. A save that went through to the system's own device and
    // replaced it would show here.
    QCOMPARE(SpecialPaths::kindOf("/dev/null"), QStringLiteral("character device 1,3"));
    QCOMPARE(SafeSave::reasonText(outcome), SaveTargets::refusalReason(kind));
}

void TestSafeSave::aFullDiskLeavesTheOldFile_data() {
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("an old file") << true;
    QTest::newRow("no file yet") << false;
}

void TestSafeSave::aFullDiskLeavesTheOldFile() {
    QFETCH(bool, oldFile);
    SaveTargets::FullDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNot()));
    const QString path = disk.filePath("KNR-40A.in4");
    // Must come before fill(), while there is still room for the old bytes.
    if (oldFile)
        writeFile(path, "the old settings");
    QVERIFY(disk.fill());
    // Taken after fill(), so whatever filling the disk leaves in the folder counts as there before
    // the save.
    const QStringList around = entries(disk.path());

    const SafeSave::Outcome outcome = SafeSave::write(path, QByteArray(20000, 'n'));
    QCOMPARE(outcome.status, Status::CannotWrite);
    QCOMPARE(outcome.error, ENOSPC);
    QCOMPARE(SafeSave::reasonText(outcome), QStringLiteral("ディスクの空きがありません"));
    // The part written before the space ran out must be gone. With no old file this also shows
    // that no empty file was left under the target's name.
    QCOMPARE(entries(disk.path()), around);
    if (oldFile)
        QCOMPARE(readFile(path), QByteArray("the old settings"));
}

// Goes through NewFile step by step instead of the one call SafeSave::write(): open, write to the
// device, commit. A commit after discard() must fail, and with the general text for a failed
// write.
void TestSafeSave::aWriterThatGivesUpLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("KNR-40A.in4");
    writeFile(path, "old");
    SafeSave::NewFile file(path);
    QVERIFY(file.open().saved());
    // Eleven bytes are taken, so there is a partial copy to throw away; the old file is not kept
    // merely because nothing was written.
    QCOMPARE(file.device().write("half of the"), qint64(11));
    file.discard();
    const SafeSave::Outcome outcome = file.commit();
    QCOMPARE(outcome.status, Status::CannotWrite);
    QCOMPARE(SafeSave::reasonText(outcome), QStringLiteral("書き込みに失敗しました"));
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{"KNR-40A.in4"});
}

// The save must not make the absent folder: the scratch folder stays empty.
void TestSafeSave::aMissingFolderCannotBeCreated() {
    QTemporaryDir dir;
    const SafeSave::Outcome outcome = SafeSave::write(dir.filePath("none/1.hy3"), "fares");
    QCOMPARE(outcome.status, Status::CannotCreate);
    QCOMPARE(SafeSave::reasonText(outcome), QStringLiteral("フォルダーがありません"));
    QCOMPARE(entries(dir.path()), QStringList());
}

// A copy is named after its target plus a dot and six letters or digits. The first five rows have
// such a name and differ in state; the last five have names that miss the pattern, .damaged among
// them with its seven letters. One row of the ten is removed: an old regular file, unlocked, with
// a single name.
void TestSafeSave::removesOnlyStaleCopiesOfItsOwnTarget_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>(
        "state"); // "old", "recent", "old, locked", "old link", "old, two links"
    QTest::addColumn<bool>("removed");
    QTest::newRow("a killed save's copy") << "KNR-40A.in4.aB3dE9"
                                          << "old" << true;
    QTest::newRow("a save going on now") << "KNR-40A.in4.aB3dE9"
                                         << "recent" << false;
    QTest::newRow("a live writer's copy") << "KNR-40A.in4.aB3dE9"
                                          << "old, locked" << false;
    QTest::newRow("a link of that name") << "KNR-40A.in4.aB3dE9"
                                         << "old link" << false;
    QTest::newRow("a file with a second name") << "KNR-40A.in4.aB3dE9"
                                               << "old, two links" << false;
    QTest::newRow("seven letters") << "KNR-40A.in4.aB3dE9x"
                                   << "old" << false;
    QTest::newRow("five letters") << "KNR-40A.in4.aB3dE"
                                  << "old" << false;
    QTest::newRow("not letters") << "KNR-40A.in4.aB3-E9"
                                 << "old" << false;
    QTest::newRow("another target's copy") << "KNR-40A.ini.aB3dE9"
                                           << "old" << false;
    QTest::newRow("the damaged file kept") << "KNR-40A.in4.damaged"
                                           << "old" << false;
}

void TestSafeSave::removesOnlyStaleCopiesOfItsOwnTarget() {
    QFETCH(QString, name);
    QFETCH(QString, state);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath("KNR-40A.in4");
    const QString copy = dir.filePath(name);
    writeFile(path, "old");
    if (state == QLatin1String("old link")) {
        QVERIFY(QFile::link(path, copy));
    } else {
        writeFile(copy, "a half-written save");
        // The hard link raises the copy's link count to 2; its bytes and age are those of a stale
        // copy.
        if (state == QLatin1String("old, two links"))
            QCOMPARE(::link(QFile::encodeName(copy).constData(),
                            QFile::encodeName(dir.filePath("second name")).constData()),
                     0);
    }
    // A recent copy keeps the time of its writing. The link is left out because makeOld() would
    // age the target instead.
    if (state != QLatin1String("recent") && state != QLatin1String("old link"))
        makeOld(copy);
    // O_NOFOLLOW makes the open fail on the link and give -1, which is why the close is guarded.
    // The other states get a descriptor too, so a stale copy that is merely open, without a lock,
    // must still be removed.
    const int lock = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // flock belongs to the open file description, so it conflicts even with a lock tried elsewhere
    // in this process. It ends with close(), which therefore comes after the save.
    if (state == QLatin1String("old, locked"))
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);

    QVERIFY(SafeSave::write(path, "new").saved());
    if (lock >= 0)
        ::close(lock);
    QCOMPARE(readFile(path), QByteArray("new"));
    QCOMPARE(entries(dir.path()).contains(name), !removed);
}

// The bare suffix comes first, then .1, .2 and so on, and the lowest free name wins.
void TestSafeSave::movesAsideUnderTheNextFreeName_data() {
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the first") << QStringList() << "KNR-40A.in4.damaged";
    QTest::newRow("the first taken")
        << QStringList{"KNR-40A.in4.damaged"} << "KNR-40A.in4.damaged.1";
    QTest::newRow("two taken") << QStringList{"KNR-40A.in4.damaged", "KNR-40A.in4.damaged.1"}
                               << "KNR-40A.in4.damaged.2";
    QTest::newRow("a gap is filled")
        << QStringList{"KNR-40A.in4.damaged", "KNR-40A.in4.damaged.2"} << "KNR-40A.in4.damaged.1";
}

void TestSafeSave::movesAsideUnderTheNextFreeName() {
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("KNR-40A.in4");
    writeFile(path, "damaged");
    // Each taken file holds its own name as its bytes, so the loop at the end notices one that was
    // overwritten.
    for (const QString& name : taken)
        writeFile(dir.filePath(name), name.toUtf8());
    QCOMPARE(SafeSave::moveAside(path, ".damaged"), std::optional<QString>(dir.filePath(expected)));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readFile(dir.filePath(expected)), QByteArray("damaged"));
    for (const QString& name : taken)
        QCOMPARE(readFile(dir.filePath(name)), name.toUtf8());
}

// An empty result means that nothing was moved, both for a name with nothing there and for a pipe.
// The listing shows that the pipe keeps its name and that no .damaged entry appears.
void TestSafeSave::movesAsideOnlyARegularFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("KNR-40A.in4");
    QCOMPARE(SafeSave::moveAside(path, ".damaged"), std::nullopt); // nothing there
    QCOMPARE(SpecialPaths::make(Kind::Pipe, path).name, path);
    QCOMPARE(SafeSave::moveAside(path, ".damaged"), std::nullopt);
    QCOMPARE(SpecialPaths::kindOf(path), QStringLiteral("named pipe"));
    QCOMPARE(entries(dir.path()), QStringList{"KNR-40A.in4"});
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "test_safe_save.moc"
