// The settings-file tool as a user and the build run it: the dump, the first-start sample file
// that never replaces a file, exit codes.
#include "IniFormat.h"
#include "SaveTargets.h"
#include "SpecialPaths.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The tool's path is a string literal that the build defines as KNR_IN4TOOL, so the tests run the
// built program itself and not a function linked into them.
ToolRun in4tool(const QStringList& arguments) {
    return runTool(QStringLiteral(KNR_IN4TOOL), arguments);
}

// QVERIFY needs a void function and on failure returns from this helper, not from the calling
// test, which runs on with the failure recorded. An existing file is truncated. The QFile closes
// when the helper returns, so the bytes are written out before the tool starts.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened and an empty file both give empty bytes. Callers tell them apart by
// what they check next.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Exit status 0 means the dump was printed or a settings file is in place, 1 that the file was
// read but is damaged, and 2 wrong use or a path that cannot be read or written. Qt Test fills
// each _data slot's table first and then runs the slot of the same name once per row.
class TestIn4tool : public QObject {
    Q_OBJECT
private slots:
    void dumpsEveryFieldByName();
    void damagedFilesAreStatus1_data();
    void damagedFilesAreStatus1();
    void wrongUseIsStatus2();
    void sampleUsesTheSampleFolderAndNeverReplacesAFile();
    void sampleNeverReplacesWhatIsNotAFile_data();
    void sampleNeverReplacesWhatIsNotAFile();
    void sampleOnAFullDiskLeavesNoFile();
};

void TestIn4tool::dumpsEveryFieldByName() {
    QTemporaryDir dir;
    IniRecords records;
    records.dataFolder.FareDataFolder = QStringLiteral("/運賃");
    records.ctrlData.ScrollSpeed = 300;
    const QString path = dir.filePath("a.in4");
    write(path, IniFormat::encode(records));
    const ToolRun run = in4tool({QStringLiteral("dump"), path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Comparing with IniFormat::dump alone would miss a mistake in dump itself, so the two checks
    // below pin literal lines. They also show that an empty field, TapeDataFolder, still gets its
    // line.
    QCOMPARE(run.outText(), IniFormat::dump(records).join(u'\n') + u'\n');
    QVERIFY(run.outText().startsWith(QStringLiteral("FareDataFolder=/運賃\nTapeDataFolder=\n")));
    QVERIFY(run.outText().contains(QStringLiteral("\nScrollSpeed=300\n")));
}

void TestIn4tool::damagedFilesAreStatus1_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("complaint");
    const QByteArray whole = IniFormat::encode(IniRecords{});
    // The first 477 bytes of a valid file must be reported as ending early.
    QTest::newRow("short") << whole.left(477)
                           << QStringLiteral("壊れています(途中で終わっています)");
    // encode writes the 7 without refusing it, so this file has its full length and fails on the
    // value alone.
    IniRecords odd;
    odd.chimei.StripBold = 7;
    QTest::newRow("a value no control takes")
        << IniFormat::encode(odd) << QStringLiteral("使えない値 StripBold=7");
}

void TestIn4tool::damagedFilesAreStatus1() {
    QFETCH(QByteArray, file);
    QFETCH(QString, complaint);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.in4");
    write(path, file);
    const ToolRun run = in4tool({QStringLiteral("dump"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, path + QStringLiteral(": ") + complaint + u'\n');
}

// None of these runs gets as far as judging a file's contents, so the status is 2 and not 1. A
// missing file and a folder in its place count the same.
void TestIn4tool::wrongUseIsStatus2() {
    QTemporaryDir dir;
    QCOMPARE(in4tool({}).exitCode, 2);
    QCOMPARE(in4tool({QStringLiteral("dump")}).exitCode, 2);
    QCOMPARE(in4tool({QStringLiteral("dump"), dir.filePath("missing.in4")}).exitCode, 2);
    QCOMPARE(in4tool({QStringLiteral("dump"), dir.path()}).exitCode, 2);
    QCOMPARE(
        in4tool({QStringLiteral("sample"), dir.filePath("b.in4"), dir.filePath("none")}).exitCode,
        2);
    // A missing sample folder must be noticed before the settings file is created.
    QVERIFY(!QFile::exists(dir.filePath("b.in4")));
}

void TestIn4tool::sampleUsesTheSampleFolderAndNeverReplacesAFile() {
    QTemporaryDir dir;
    const QString samples = dir.filePath("sample-data");
    QVERIFY(QDir().mkpath(samples));
    // A few leading bytes are enough here, as the checks below look at the paths put into the
    // settings. route_set.mp3 is left out on purpose, to see that its setting stays empty.
    write(samples + QStringLiteral("/pinpon.wav"), "RIFF");
    write(samples + QStringLiteral("/announce.mid"), "MThd");
    write(samples + QStringLiteral("/nw7.4SP"), "[plugin]");
    const QString path = dir.filePath("KNR-40A.in4");
    QCOMPARE(in4tool({QStringLiteral("sample"), path, samples}).exitCode, 0);

    const std::optional<IniRecords> written = IniFormat::decode(readAll(path));
    // Decoding gives an empty optional for a bad file, and the lines below dereference it, so this
    // check has to come first.
    QVERIFY(written);
    QCOMPARE(written->dataFolder.FareDataFolder, samples);
    QCOMPARE(written->dataFolder.TapeDataFolder, samples);
    QCOMPARE(written->sound.StepSound, samples + QStringLiteral("/pinpon.wav"));
    QCOMPARE(written->sound.PreAnnounceSound, samples + QStringLiteral("/announce.mid"));
    // Both chimes are played to their end before the voice starts.
    QCOMPARE(written->sound.StepSoundSync, int16_t(-1));
    QCOMPARE(written->sound.StepSoundAsync, int16_t(0));
    QCOMPARE(written->sound.PreAnnounceSync, int16_t(-1));
    QCOMPARE(written->sound.RouteSetSound, QString()); // not built: left out
    QCOMPARE(written->seirikenPrev.TicketPluginFile, samples + QStringLiteral("/nw7.4SP"));
    QCOMPARE(written->seirikenPrev.UseTicketPreview, int16_t(1));
    QCOMPARE(written->chimei.StripFontMode, int16_t(0)); // "ゴシック体", not an empty list
    QCOMPARE(IniFormat::rejectedValue(*written), QString());

    // This text is no valid settings file, yet the second run must succeed and leave it byte for
    // byte: a file that is there is kept whatever it holds.
    write(path, "the user's own settings");
    QCOMPARE(in4tool({QStringLiteral("sample"), path, samples}).exitCode, 0);
    QCOMPARE(readAll(path), QByteArray("the user's own settings"));
}

void TestIn4tool::sampleNeverReplacesWhatIsNotAFile_data() {
    SpecialPaths::addRows(SpecialPaths::Use::Write);
}

void TestIn4tool::sampleNeverReplacesWhatIsNotAFile() {
    QFETCH(SpecialPaths::Kind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("KNR-40A.in4");
    // Some kinds cannot be made on every machine. An empty name marks that, and the row is skipped
    // with the reason.
    if (const SpecialPaths::Made made = SpecialPaths::make(kind, path); made.name.isEmpty())
        QSKIP(qPrintable(made.whyNot));
    const QString before = SpecialPaths::kindOf(path);
    // The sample folder is one that exists, so the refusal can come only from the target path.
    // Unlike a regular file already there, which gives status 0, these are an error.
    const ToolRun run = in4tool({QStringLiteral("sample"), path, dir.path()});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, path + QStringLiteral(": 書き込めません: ") +
                          SaveTargets::refusalReason(kind) + u'\n');
    QCOMPARE(SpecialPaths::kindOf(path), before);
}

void TestIn4tool::sampleOnAFullDiskLeavesNoFile() {
    SaveTargets::FullDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNot()));
    // The disk has to be full before the tool starts, so that the write itself fails.
    QVERIFY(disk.fill());
    const QString path = disk.filePath("KNR-40A.in4");
    const ToolRun run = in4tool({QStringLiteral("sample"), path, disk.path()});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, path + QStringLiteral(": 書き込めません: ディスクの空きがありません\n"));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // fail the test.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
}

QTEST_GUILESS_MAIN(TestIn4tool)
#include "test_in4tool.moc"
