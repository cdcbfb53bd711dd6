// The tool as a user runs it: exit codes, where findings go, and what is written.
#include "Cp932.h"
#include "Hy3File.h"
#include "SaveTargets.h"
#include "SpecialPaths.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// The tool's address space is capped where it can be, so that reading a huge file whole fails
// at once instead of filling the machine; the sanitizers reserve too much for a cap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool CapMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the address sanitizer with a macro; Clang is asked through __has_feature in the
// branch below.
constexpr bool CapMemory = false;
#else
constexpr bool CapMemory = true;
#endif
#else
constexpr bool CapMemory = true;
#endif
// 512 MiB, or 536870912 bytes: well under the 3 GiB files made below, so a tool that tried to hold
// one whole would run out of address space.
constexpr rlim_t MemoryCap = rlim_t(512) << 20;

using Run = ToolRun;

// Sets the soft and the hard limit alike, so an unprivileged process cannot raise the cap again.
// It is handed to runTool as the child's setup, because the limit is meant for the tool and not
// for this test program.
void capMemory() {
    const rlimit cap{MemoryCap, MemoryCap};
    ::setrlimit(RLIMIT_AS, &cap);
}

// Runs the tool with the memory cap. Where CapMemory is false, an empty function is passed and no
// limit is set.
Run hy3tool(const QStringList& arguments) {
    return runTool(QStringLiteral(KNR_HY3TOOL), arguments,
                   {.childSetup = CapMemory ? capMemory : std::function<void()>()});
}

// A file that cannot be opened reads as empty, so a missing output shows up as a mismatch against
// the non-empty bytes expected of it.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failure ends the program through qFatal, since a test that
// went on without its input would report something misleading.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TestHy3Tool : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. Replacing the pointer
    // removes the previous folder, so no row sees files left by another; importsAGtfsFeed depends
    // on that when it lists everything that was made.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }
    void buildsAndDumpsAFareFile();
    void refusesASourceWithErrors();
    void checksSeveralFiles();
    void convertsAnnouncements();
    void explainsItsUseWhenCalledWrongly();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void readsOnlyTheRecordsOfAHugeFareFile_data();
    void readsOnlyTheRecordsOfAHugeFareFile();
    void importsAGtfsFeed_data();
    void importsAGtfsFeed();
    void neverLosesOrReplacesWhatItCannotWrite_data();
    void neverLosesOrReplacesWhatItCannotWrite();

private:
    // An empty name gives the folder itself, which is what path({}) is used for.
    QString path(const QString& name) const { return dir_->filePath(name); }
    void copySampleFeed();
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestHy3Tool::buildsAndDumpsAFareFile() {
    const QByteArray source("地名,整理券,1,2\n駅前,1,170\n市役所前,2,180,170\n");
    writeAll(path("1.csv"), source);
    const Run built = hy3tool({"build", path("1.csv"), path("1.hy3")});
    QCOMPARE(built.err, QString());
    QCOMPARE(built.exitCode, 0);

    // The third field of a source line is Col[0]: 市役所前,2,180,170 becomes SeiriNum 2, Col[0] 180
    // and Col[1] 170. Columns the source doesn't give keep the record's defaults.
    std::vector<DataRec> expected(2);
    expected[0].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("駅前"));
    expected[0].SeiriNum = 1;
    expected[0].Col[0] = 170;
    expected[1].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市役所前"));
    expected[1].SeiriNum = 2;
    expected[1].Col[0] = 180;
    expected[1].Col[1] = 170;
    QCOMPARE(readAll(path("1.hy3")), Hy3File::write(expected));

    // Without an output name the dump goes to standard output. It has more columns than the source
    // had, with 0 for the fares not given.
    const Run dumped = hy3tool({"dump", path("1.hy3")});
    QCOMPARE(dumped.exitCode, 0);
    QVERIFY(dumped.out.startsWith("地名,整理券,1,2,3,"));
    QVERIFY(dumped.out.contains("\n市役所前,2,180,170,0,"));
    // Round trip: the wider dump must build into the same bytes as the first file, so the added
    // zeros must mean the same as absent fares.
    writeAll(path("again.csv"), dumped.out);
    QCOMPARE(hy3tool({"build", path("again.csv"), path("again.hy3")}).exitCode, 0);
    QCOMPARE(readAll(path("again.hy3")), readAll(path("1.hy3")));
}

void TestHy3Tool::refusesASourceWithErrors() {
    writeAll(path("bad.csv"), "駅前,1,170\n本町,2,abc\n");
    const Run run = hy3tool({"build", path("bad.csv"), path("bad.hy3")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             path("bad.csv") + QStringLiteral(":2:3: エラー: 「abc」は整数ではありません\n"));
    QVERIFY(!QFile::exists(path("bad.hy3")));
}

void TestHy3Tool::checksSeveralFiles() {
    writeAll(path("good.csv"), "駅前,1\n本町,2\n");
    // These two bytes are the record count 2, low byte first, with no record after them. The first
    // record should therefore start at offset 2, where the file already ends.
    writeAll(path("short.hy3"), QByteArray("\x02\x00", 2));
    const Run run = hy3tool({"check", path("good.csv"), path("short.hy3")});
    QCOMPARE(run.exitCode, 1);
    // The exact match also shows that good.csv produced no text, while the one bad file decides
    // the status of the whole run.
    QCOMPARE(run.err, path("short.hy3") + QStringLiteral(": エラー: 1件目(オフセット2)でファイルが"
                                                         "終わっています(データの数は2)\n"));
    // A file that cannot be read is status 2, apart from the 1 for a file that was read and found
    // faulty.
    const Run missing = hy3tool({"check", path("none.csv")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.err.startsWith(path("none.csv") + QStringLiteral(": 読み込めません: ")));
}

void TestHy3Tool::convertsAnnouncements() {
    writeAll(path("1.tape.csv"), "次は、駅前です。,1,1\n");
    const Run run = hy3tool({"tape", path("1.tape.csv"), path("1tp.csv")});
    QCOMPARE(run.exitCode, 0);
    // The text comes out quoted and in CP932, the numbers stay bare, and the line ends in CR LF.
    QCOMPARE(readAll(path("1tp.csv")),
             "\"" + Cp932::fromUnicode(QStringLiteral("次は、駅前です。")) + "\",1,1\r\n");
}

void TestHy3Tool::explainsItsUseWhenCalledWrongly() {
    // The output name is left out. The source doesn't exist either, yet the answer must be the
    // usage text and not a read error.
    const Run run = hy3tool({"build", path("only-one.csv")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith(QStringLiteral("使い方:\n  hy3tool build SOURCE.csv OUTPUT.hy3")));
}

void TestHy3Tool::refusesWhatItCannotRead_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name"); // a name in the test folder
    // What the name is made: not a regular file, or else a text of that many bytes (sparse).
    QTest::addColumn<std::optional<SpecialPaths::Kind>>("special");
    QTest::addColumn<qint64>("textBytes"); // 0: nothing there
    QTest::addColumn<QString>("reason");

    using SpecialPaths::Kind;
    // An empty optional: the row is a text of textBytes bytes, or a missing file when that is 0.
    const std::optional<Kind> none;
    const QString notAFile = QStringLiteral("通常のファイルではありません(パイプや装置など)");
    QTest::newRow("check /dev/zero")
        << "check"
        << "1.hy3" << std::optional(Kind::Zero) << qint64(0) << notAFile;
    // Opening a pipe for reading normally waits until a writer appears, so a tool that opened
    // first and looked later would hang here.
    QTest::newRow("check a pipe with no writer")
        << "check"
        << "1.hy3" << std::optional(Kind::Pipe) << qint64(0) << notAFile;
    QTest::newRow("dump a pipe with no writer")
        << "dump"
        << "1.hy3" << std::optional(Kind::Pipe) << qint64(0) << notAFile;
    QTest::newRow("build from a pipe")
        << "build"
        << "1.csv" << std::optional(Kind::Pipe) << qint64(0) << notAFile;
    QTest::newRow("check a link to /dev/zero")
        << "check"
        << "1.hy3" << std::optional(Kind::LinkToZero) << qint64(0) << notAFile;
    QTest::newRow("check a folder")
        << "check"
        << "1.hy3" << std::optional(Kind::Folder) << qint64(0) << QStringLiteral("フォルダーです");
    // 3 << 30 is 3221225472 bytes, against a text limit of 67108864, which is 64 MiB. The limit is
    // for texts; the next test shows that a fare file of this size is accepted.
    QTest::newRow("check a 3 GB text") << "check"
                                       << "1.csv" << none << (qint64(3) << 30)
                                       << QStringLiteral("3221225472バイトあります"
                                                         "(テキストは67108864バイトまで)");
    QTest::newRow("check a missing file")
        << "check"
        << "none.hy3" << none << qint64(0) << QStringLiteral("ファイルがありません");
}

void TestHy3Tool::refusesWhatItCannotRead() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(std::optional<SpecialPaths::Kind>, special);
    QFETCH(qint64, textBytes);
    QFETCH(QString, reason);
    QString input = path(name);
    if (special) {
        // The input may get another name than the one asked for, and the expected message has to
        // carry the name the tool was really given.
        input = SpecialPaths::make(*special, input).name; // for /dev/zero its own name
        QVERIFY(!input.isEmpty());
    } else if (textBytes > 0) {
        // The text starts with valid lines, so the size is the only reason left to refuse it.
        writeAll(input, "駅前,1\n本町,2\n");
        QVERIFY(QFile::resize(input, textBytes)); // sparse: no disk taken
    }

    QStringList arguments{command, input};
    // check takes inputs only; dump and build also get an output name, which must not exist
    // afterwards.
    if (command != QLatin1String("check"))
        arguments << path("out");
    const Run run = hy3tool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, input + QStringLiteral(": 読み込めません: ") + reason + u'\n');
    QVERIFY(!QFile::exists(path("out")));
}

void TestHy3Tool::readsOnlyTheRecordsOfAHugeFareFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("records"); // otherwise nothing but zeros
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // after the file's name; empty: nothing at all
    // The surplus is counted from the end of the second record, so it is exactly the 3 GiB added.
    // It is a warning only, and the status stays 0.
    QTest::newRow("check two stops then 3 GB")
        << "check" << true << 0
        << QStringLiteral(": 警告: 2件目の後に3221225472バイトの余りがあります(読まれません)\n");
    QTest::newRow("dump two stops then 3 GB") << "dump" << true << 0 << QString();
    // Zeros at the start read as a record count of 0, which is an error in the content and so
    // status 1.
    QTest::newRow("check 3 GB of zeros")
        << "check" << false << 1 << QStringLiteral(": エラー: データの数が0です(未登録)\n");
}

void TestHy3Tool::readsOnlyTheRecordsOfAHugeFareFile() {
    QFETCH(QString, command);
    QFETCH(bool, records);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    std::vector<DataRec> stops(2);
    stops[0].ChimeiBytes = "A";
    stops[1].ChimeiBytes = "B";
    stops[1].Col[0] = 170;
    // Without records the file starts empty, and the resize below turns it into nothing but zeros.
    const QByteArray valid = records ? Hy3File::write(stops) : QByteArray();
    writeAll(path("1.hy3"), valid);
    // Growing the file fills it with zeros without writing them. The length is added to the valid
    // part, so the records at the front stay whole.
    QVERIFY(QFile::resize(path("1.hy3"), valid.size() + (qint64(3) << 30)));

    const Run run = hy3tool({command, path("1.hy3")});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, err.isEmpty() ? err : path("1.hy3") + err);
    if (command == QLatin1String("dump")) {
        QVERIFY(run.out.startsWith("地名,整理券,1,2,3,"));
        // B was given no SeiriNum, so it shows as 0, followed by Col[0] as 170 and the next fare
        // as 0.
        QVERIFY(run.out.contains("\nB,0,170,0,"));
    }
}

void TestHy3Tool::importsAGtfsFeed_data() {
    QTest::addColumn<QStringList>("arguments"); // after the feed
    QTest::addColumn<int>("exitCode");
    // Only the stem is given: 12 stands for the pair 12.hy3 and 12tp.csv.
    QTest::addColumn<QString>("written"); // the files made, or empty
    QTest::addColumn<QString>("err");

    QTest::newRow("route short name as the number") << QStringList{"12"} << 0 << "12"
                                                    << "";
    // The leading zeros are dropped, so 0034 writes 34.hy3 and 34tp.csv.
    QTest::newRow("trip with a number and a direction")
        << QStringList{"T11-0900", "--route-number", "0034", "--direction", "1"} << 0 << "34"
        << "";
    QTest::newRow("parent route needs a number")
        << QStringList{"HILL", "--route-number", "7"} << 0 << "7"
        << "";
    // The feed was read but has no such trip or route, so this is a finding with status 1, not a
    // wrong call with status 2.
    QTest::newRow("unknown route: a finding")
        << QStringList{"99"} << 1 << ""
        << "FEED/trips.txt: エラー: 「99」という便(trip_id)も系統(route_id・route_short_name・"
           "jp_parent_route_id)もありません\n";
    QTest::newRow("route number of six digits")
        << QStringList{"12", "--route-number", "123456"} << 2 << ""
        << "--route-number「123456」は5桁までの"
           "数字ではありません\n";
    // Status 2 with an empty err column tells the test to expect the usage text instead of an
    // exact message.
    QTest::newRow("direction other than 0 or 1") << QStringList{"12", "--direction", "2"} << 2 << ""
                                                 << "";
}

// The sample feed, as a folder named FEED so that the findings read the same everywhere.
void TestHy3Tool::importsAGtfsFeed() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, written);
    QFETCH(QString, err);
    copySampleFeed();
    // The feed is passed as a relative name with the test folder as working directory, which makes
    // the findings start with FEED/ and not with a random temporary path. The output folder goes
    // between the route and the options.
    const Run run =
        runTool(QStringLiteral(KNR_HY3TOOL),
                QStringList{"gtfs", "FEED", arguments.value(0), path({})} + arguments.mid(1),
                {.workingDirectory = path({})});
    const QString& stderrText = run.err;
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 2 || !err.isEmpty())
        QCOMPARE(stderrText, err);
    else
        QVERIFY(stderrText.startsWith(QStringLiteral("使い方:")));
    // Lists files only, so the FEED folder doesn't count, and anything else lying here was written
    // by the tool.
    const QStringList made = QDir(path({})).entryList(QDir::Files);
    if (written.isEmpty()) {
        QCOMPARE(made, QStringList());
        return;
    }
    // entryList sorts by name, and the fare file comes before the announcement list. The exact
    // comparison also rules out leftover temporary files.
    QCOMPARE(made, (QStringList{written + ".hy3", written + "tp.csv"}));
    const QByteArray& out = run.out;
    QCOMPARE(out.count('\n'), 5);
    QVERIFY(out.endsWith(QStringLiteral("出力: %1、%2\n")
                             .arg(path(written + ".hy3"), path(written + "tp.csv"))
                             .toUtf8()));
}

void TestHy3Tool::copySampleFeed() {
    QDir(path({})).mkdir(QStringLiteral("FEED"));
    const QDir sample(QStringLiteral(KNR_SOURCE_DIR "/samples/gtfs"));
    for (const QString& name : sample.entryList(QDir::Files))
        QVERIFY(QFile::copy(sample.filePath(name), path("FEED/" + name)));
}

namespace {

struct Save {
    const char* name;
    // For the gtfs saves the tool makes up this name itself from route number 12 and the folder it
    // is given.
    const char* output; // the file it writes
};
// The gtfs command writes two files in one run, so it appears twice, each time with a different
// one of the pair as the obstructed target.
const Save Saves[] = {
    {"build", "1.hy3"},       {"dump", "1.csv"},         {"tape", "1tp.csv"},
    {"gtfs fares", "12.hy3"}, {"gtfs tape", "12tp.csv"},
};

} // namespace

void TestHy3Tool::neverLosesOrReplacesWhatItCannotWrite_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("output");
    QTest::addColumn<std::optional<SpecialPaths::Kind>>("kind"); // none: a full disk
    // Crosses each save with each special kind offered for writing, then adds one full-disk row
    // per save.
    for (const Save& save : Saves) {
        for (const SpecialPaths::Row& special : SpecialPaths::rows(SpecialPaths::Use::Write))
            QTest::addRow("%s to a %s", save.name, special.name)
                << save.name << save.output << std::optional(special.kind);
        QTest::addRow("%s on a full disk", save.name)
            << save.name << save.output << SaveTargets::FullDiskRow;
    }
}

// Every file the tool writes: a name that is not a file is left as it is, a full disk leaves
// the old file whole, and either is status 2 with the reason.
void TestHy3Tool::neverLosesOrReplacesWhatItCannotWrite() {
    QFETCH(QString, save);
    QFETCH(QString, output);
    QFETCH(std::optional<SpecialPaths::Kind>, kind);
    // On the full disk the fare file of the pair fits; its announcement list does not.
    const SaveTargets::RowTarget target(kind, output, "the old file",
                                        save == QLatin1String("gtfs tape") ? 1 : 0);
    // Some targets cannot be set up on every machine; such a row is skipped with its reason and
    // does not count as a failure.
    if (!target.skipReason().isEmpty())
        QSKIP(qPrintable(target.skipReason()));

    // All inputs are valid, so the write is the only step that can fail. The .in endings keep the
    // sources apart from the output names 1.csv and 1.hy3.
    writeAll(path("1.csv.in"), "駅前,1,170\n本町,2,180\n");
    writeAll(path("1.tape.csv"), "次は、駅前です。,1,1\n");
    std::vector<DataRec> rows(1);
    rows[0].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("駅前"));
    writeAll(path("1.hy3.in"), Hy3File::write(rows));
    copySampleFeed();
    QStringList arguments;
    if (save == QLatin1String("build"))
        arguments = QStringList{"build", path("1.csv.in"), target.path()};
    else if (save == QLatin1String("dump"))
        arguments = QStringList{"dump", path("1.hy3.in"), target.path()};
    else if (save == QLatin1String("tape"))
        arguments = QStringList{"tape", path("1.tape.csv"), target.path()};
    else
        arguments = QStringList{"gtfs", path("FEED"), "12", target.folder()};
    // The gtfs command is given the target's folder, the others the target's full path.
    const Run run = hy3tool(arguments);
    QCOMPARE(run.exitCode, 2);
    // The message must name the file that could not be written, even for gtfs, where only a folder
    // was passed.
    QCOMPARE(run.err,
             target.path() + QStringLiteral(": 書き込めません: ") + target.refusal() + u'\n');
    QVERIFY(target.isUnchanged());
}

QTEST_GUILESS_MAIN(TestHy3Tool)
#include "test_hy3tool.moc"
