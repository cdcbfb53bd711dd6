/*
 * Writes small route files into a temporary folder, loads them into a DataIo and checks what the
 * table holds, or which message a refusal shows. The stops are computed from their position and a
 * tag, so verifyRoute can tell which file each row came from and whether rows beyond the route are
 * blank. A refused load must leave the earlier route and position untouched. Other tests store
 * single cells through SetData, where bad input is reported by exceptions instead of messages. The
 * folder, table and recorded messages are shared members that init renews before each run.
 */
#include "AppIdentity.h"
#include "AsOtherUser.h"
#include "Cp932.h"
#include "DataIo.h"
#include "RecordingMessageService.h"
#include "SpecialPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QString MissingText = QStringLiteral("指定した系統のデータがありません...");
const QString ZeroText = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
// Shown whenever the section is not below the count, which includes most negative counts.
const QString SectionText = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                           "  解決法：正しい区間を入力して下さい.");

// Low byte first, as numbers stand in the file: 3 gives 03 00, -1 gives FF FF. The masks make
// negative values come out as their two's complement bits.
QByteArray le16(int value) {
    QByteArray bytes;
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    return bytes;
}

// Stop e of a route marked `tag`: every field tells which stop and which route it came from.
DataRec stop(int e, int tag) {
    DataRec rec;
    // Stop 2 of tag 7 is named 停留所2-7, with ticket number 9 and a first data column of 2*100+1+7 =
    // 208.
    rec.ChimeiBytes = Cp932::fromUnicode(QStringLiteral("停留所%1-%2").arg(e).arg(tag));
    rec.SeiriNum = int16_t(e + tag);
    // The sums have to stay within 16 bits. The largest used here, stop 302 of tag 7 in column
    // 150, is 30357, below 32767.
    for (int k = 1; k <= DataRec::ColumnCount; ++k)
        rec.Col[size_t(k - 1)] = int16_t(e * 100 + k + tag);
    return rec;
}

std::vector<DataRec> route(int count, int tag) {
    std::vector<DataRec> records;
    for (int e = 1; e <= count; ++e)
        records.push_back(stop(e, tag));
    return records;
}

// The file starts with the count in two bytes. Tests replace just these with le16(n) + file.mid(2)
// to make a count that does not fit the records.
QByteArray routeFile(int count, int tag) {
    return Hy3File::write(route(count, tag));
}

// What stands under the route's file name: a name that is not a regular file, or (AFile) the
// row's file, if any.
using Entry = std::optional<SpecialPaths::Kind>;
constexpr Entry AFile = std::nullopt;

} // namespace

// Lets a DataRec be held in a QVariant, which is how the expected record travels through a test
// table.
Q_DECLARE_METATYPE(DataRec)

class TestDataIo : public QObject {
    Q_OBJECT
private slots:
    void init();

    void startsClearAndEmpty();
    void sectionMustBeBelowTheCount_data();
    void sectionMustBeBelowTheCount();
    void refusedLoadLeavesTheRouteAsItWas_data();
    void refusedLoadLeavesTheRouteAsItWas();
    void missingFileIsNotCreated();
    void unreadableFileIsNamed();
    void unreadableFolderIsNotMissingData_data();
    void unreadableFolderIsNotMissingData();
    void onlyTheRecordsAreRead();
    void namesAreReadByteExactly_data();
    void namesAreReadByteExactly();
    void shorterRouteClearsTheRowsBeyondIt();
    void rowsStayWhereTheyAre();
    void bytesAfterTheLastRecordAreIgnored();
    void routeEntry007Loads7hy3();
    void fareFilePath_data();
    void fareFilePath();

    void setDataStoresCells_data();
    void setDataStoresCells();
    void setDataRefusesBadSubscripts_data();
    void setDataRefusesBadSubscripts();
    void setDataRefusesBadNumbers_data();
    void setDataRefusesBadNumbers();
    void clearDataEmptiesEveryRow();
    void sectionOutsideItsRangeIsACallersError();

private:
    bool makeEntry(Entry entry, const QString& path);
    QString writeFile(const QString& name, const QByteArray& bytes);
    bool load(const QString& path, int section);
    void verifyRoute(int count, int tag);

    std::unique_ptr<QTemporaryDir> dir_; // fresh for every test case
    DataIo data_;
    RecordingMessageService messages_;
};

// Qt Test calls this before every test function and again before each row of its table. Assigning
// a new folder deletes the previous one with its files, so no file, row or message is carried
// over.
void TestDataIo::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    data_ = DataIo();
    messages_.clear();
}

QString TestDataIo::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_->filePath(name);
    QFile file(path);
    // A short write stops the whole program: a truncated file would make the load fail for another
    // reason than the one under test. The QFile closes when it goes out of scope, so the bytes are
    // on file before a load opens the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Puts what `entry` names under `path`; a file is left to writeFile.
bool TestDataIo::makeEntry(Entry entry, const QString& path) {
    // AFile asks for nothing here and counts as success; otherwise an empty name means that the
    // entry could not be made.
    return !entry || !SpecialPaths::make(*entry, path).name.isEmpty();
}

// Messages go to the recorder, so a refusal can be read back afterwards. The section is narrowed
// to 16 bits, which the values used here fit.
bool TestDataIo::load(const QString& path, int section) {
    return data_.LoadHy3(path, int16_t(section), messages_, nullptr);
}

// The table holds route `tag` of `count` stops and nothing else.
void TestDataIo::verifyRoute(int count, int tag) {
    // A failing check returns from this helper alone; the calling test is marked as failed but
    // runs on.
    QCOMPARE(int(data_.DataCnt), count);
    // Rows count from 1. Going on to the last row catches remains of a longer route loaded before.
    for (int r = 1; r <= DataIo::RowCount; ++r) {
        if (r <= count)
            QVERIFY2(data_.row(r) == stop(r, tag), qPrintable(QStringLiteral("row %1").arg(r)));
        else
            QVERIFY2(data_.row(r) == DataRec{}, qPrintable(QStringLiteral("row %1").arg(r)));
    }
}

void TestDataIo::startsClearAndEmpty() {
    QCOMPARE(int(data_.DataCnt), 0);
    QCOMPARE(int(data_.NowIdx), 0);
    QVERIFY(data_.KeitoStr.isEmpty());
    verifyRoute(0, 0);
    QCOMPARE(data_.row(1).Chimei(), QString());
    // The first subscripts outside the table on either side: valid rows are 1 to 301.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, data_.row(0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, data_.row(302));
}

// A section lies between two neighbouring stops, so N stops have N-1 sections. The pairs stand on
// both sides of that limit, up to the full table of 301 stops with section 300.
void TestDataIo::sectionMustBeBelowTheCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("N=1, section 1") << 1 << 1 << false;
    QTest::newRow("N=2, section 1") << 2 << 1 << true;
    QTest::newRow("N=2, section 2") << 2 << 2 << false;
    QTest::newRow("N=10, section 9") << 10 << 9 << true;
    QTest::newRow("N=10, section 10") << 10 << 10 << false;
    QTest::newRow("N=300, section 300") << 300 << 300 << false;
    QTest::newRow("N=301, section 300") << 301 << 300 << true;
}

void TestDataIo::sectionMustBeBelowTheCount() {
    QFETCH(int, count);
    QFETCH(int, section);
    QFETCH(bool, accepted);
    const QString path = writeFile(QStringLiteral("1.hy3"), routeFile(count, 0));
    QCOMPARE(load(path, section), accepted);
    if (accepted) {
        QVERIFY(messages_.shown().isEmpty());
        // The position counts from 0 and the section from 1, so section 9 gives 8.
        QCOMPARE(int(data_.NowIdx), section - 1);
        verifyRoute(count, 0);
    } else {
        QCOMPARE(messages_.shown().size(), 1);
        QCOMPARE(messages_.shown().at(0).text, SectionText);
        // A refusal comes before anything is stored: the table is as blank as init left it.
        verifyRoute(0, 0);
        QCOMPARE(int(data_.NowIdx), 0);
    }
}

void TestDataIo::refusedLoadLeavesTheRouteAsItWas_data() {
    QTest::addColumn<QByteArray>("file"); // a null one: no file at all
    QTest::addColumn<Entry>("entry");     // what stands under the route's file name
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("text"); // %1: the file's path

    const QByteArray three = routeFile(3, 7);
    const QString remake = QStringLiteral("\r\n  解決法：運賃データを作り直して下さい.");

    const QString notAFile =
        QStringLiteral("指定した系統のデータがファイルではありません(パイプや装置です)...\r\n"
                       "  ファイル：%1");

    QTest::newRow("missing file") << QByteArray() << AFile << 1 << MissingText;
    QTest::newRow("a folder of that name")
        << QByteArray() << Entry(SpecialPaths::Kind::Folder) << 1 << MissingText;
    // Neither may block the program: a pipe with no writer, a device that never ends.
    QTest::newRow("a pipe of that name")
        << QByteArray() << Entry(SpecialPaths::Kind::Pipe) << 1 << notAFile;
    QTest::newRow("a link to /dev/zero")
        << QByteArray() << Entry(SpecialPaths::Kind::LinkToZero) << 1 << notAFile;
    // The records are still there behind a count of 0, so the count alone decides.
    QTest::newRow("zero count") << le16(0) + three.mid(2) << AFile << 1 << ZeroText;
    // QByteArray("") is empty but not null, so the file is written with no bytes. It is reported
    // like a count of 0, while a file of one byte is reported as cut short.
    QTest::newRow("empty file") << QByteArray("") << AFile << 1 << ZeroText;
    QTest::newRow("section too large") << three << AFile << 3 << SectionText;
    // Section 1 is not below -1, so a negative count ends in the ordinary section message; -32768
    // alone has a text of its own.
    QTest::newRow("count -1") << le16(-1) + three.mid(2) << AFile << 1 << SectionText;
    QTest::newRow("count -32767") << le16(-32767) << AFile << 1 << SectionText;
    QTest::newRow("count -32768") << le16(-32768) + three.mid(2) << AFile << 1
                                  << QStringLiteral(
                                         "指定した系統のデータの数(-32768)が正しくありません...") +
                                         remake;
    QTest::newRow("302 records") << routeFile(302, 7) << AFile << 1
                                 << QStringLiteral(
                                        "指定した系統のデータの数(302)が多すぎます...\r\n"
                                        "  解決法：データの数を301以下にして下さい.");
    // The file holds nothing but the count. The message is about the count, so it is judged before
    // any record is looked for, and before the section.
    QTest::newRow("32767 records announced")
        << le16(32767) << AFile << 300
        << QStringLiteral("指定した系統のデータの数(32767)が多すぎます...\r\n"
                          "  解決法：データの数を301以下にして下さい.");
    // One byte less than three whole records: the third is incomplete, and the message names it.
    QTest::newRow("file ends inside record 3")
        << three.chopped(1) << AFile << 1
        << QStringLiteral("指定した系統のデータが途中で切れています(データの数は3ですが、"
                          "3件目が不完全です)...") +
               remake;
    QTest::newRow("count says 4, file holds 3")
        << le16(4) + three.mid(2) << AFile << 1
        << QStringLiteral("指定した系統のデータが途中で切れています(データの数は4ですが、"
                          "4件目が不完全です)...") +
               remake;
    // The second name announces 6 bytes and 3 follow, so the file ends within the name itself.
    QTest::newRow("file ends inside a name")
        << le16(2) + Hy3File::write(route(1, 7)).mid(2) + le16(6) + "abc" << AFile << 1
        << QStringLiteral("指定した系統のデータが途中で切れています(データの数は2ですが、"
                          "2件目が不完全です)...") +
               remake;
    QTest::newRow("one byte")
        << QByteArray("\x03", 1) << AFile << 1
        << QStringLiteral("指定した系統のデータが途中で切れています(データの数が不完全です)...") +
               remake;
    // 40000 - 65536 is -25536, which has the same 16 bits as 40000. The message shows the length
    // as 40000, so it is not taken for a negative number. Enough bytes follow for a name that
    // long, so the refusal is due to the length and not to the end of the file.
    QTest::newRow("name length 40000")
        << le16(2) + Hy3File::write(route(1, 7)).mid(2) + le16(40000 - 65536) +
               QByteArray(40400, 'x')
        << AFile << 1
        << QStringLiteral("指定した系統のデータが壊れています(2件目の地名の長さ40000バイトは"
                          "32767を超えています)...") +
               remake;
}

void TestDataIo::refusedLoadLeavesTheRouteAsItWas() {
    QFETCH(QByteArray, file);
    QFETCH(Entry, entry);
    QFETCH(int, section);
    QFETCH(QString, text);

    // A route of ten stops is loaded and the bus has moved on to its fifth stop.
    QVERIFY(load(writeFile(QStringLiteral("10.hy3"), routeFile(10, 1)), 1));
    // Moved off the value a load leaves, so that a refused load which resets the position is
    // noticed.
    data_.NowIdx = 4;

    const QString path = dir_->filePath(QStringLiteral("2.hy3"));
    QVERIFY(makeEntry(entry, path));
    // A null array writes nothing, which leaves the name free or to the entry made above.
    if (!file.isNull())
        writeFile(QStringLiteral("2.hy3"), file);

    // Starts as true, so the check below fails if the load never got to store its result.
    bool loaded = true;
    QVERIFY(SpecialPaths::returnsAtOnce([&] { loaded = load(path, section); }, path));
    QVERIFY(!loaded);
    QCOMPARE(messages_.shown().size(), 1);
    const Message& message = messages_.shown().at(0);
    // Just the texts for pipes and devices have a place for the path; the others are compared as
    // they are.
    QCOMPARE(message.text, text.contains(u"%1") ? text.arg(path) : text);
    QCOMPARE(message.title, AppIdentity::executableBaseName());
    QCOMPARE(message.icon, MsgIcon::None);
    QCOMPARE(message.buttons, MsgButtons::Ok);
    verifyRoute(10, 1);
    QCOMPARE(int(data_.NowIdx), 4);
}

void TestDataIo::missingFileIsNotCreated() {
    const QString path = dir_->filePath(QStringLiteral("5.hy3"));
    QVERIFY(!load(path, 1));
    // Opening a route for reading must not leave an empty file behind.
    QVERIFY(!QFile::exists(path));
}

void TestDataIo::unreadableFileIsNamed() {
    // A file that opens but cannot be read: the kernel refuses reading this process's memory at
    // address 0.
    const QString path = QStringLiteral("/proc/self/mem");
    if (!QFileInfo(path).isFile())
        QSKIP("no /proc/self/mem here");
    // The open succeeds and the first read fails, so this has to be told apart from a missing file
    // and from one that is cut short.
    QVERIFY(!load(path, 1));
    QCOMPARE(messages_.shown().size(), 1);
    QCOMPARE(messages_.shown().at(0).text,
             QStringLiteral("指定した系統のデータを読み込めませんでした...\r\n"
                            "  ファイル：/proc/self/mem"));
    verifyRoute(0, 0);
}

void TestDataIo::unreadableFolderIsNotMissingData_data() {
    QTest::addColumn<bool>("linkLoop"); // otherwise a folder without access rights
    QTest::addColumn<QString>("reason");
    QTest::newRow("no access") << false << QStringLiteral("アクセスが許可されていません");
    // Unreadable for root as well.
    QTest::newRow("a link loop") << true << QStringLiteral("シンボリックリンクが循環しています");
}

void TestDataIo::unreadableFolderIsNotMissingData() {
    QFETCH(bool, linkLoop);
    QFETCH(QString, reason);
    const QString folder = dir_->filePath(QStringLiteral("fares"));
    std::optional<AsOtherUser> otherUser;
    if (linkLoop) {
        // A link that points to itself: resolving the folder never ends, so the system gives up
        // with an error that rights cannot avoid.
        QVERIFY(QFile::link(folder, folder));
    } else {
        QVERIFY(QDir().mkdir(folder));
        // The file has to be written before the rights are taken away; it exists, so a report of
        // missing data would be wrong.
        writeFile(QStringLiteral("fares/2.hy3"), routeFile(3, 0));
        QVERIFY(QFile::setPermissions(folder, {}));
        // Access rights do not stop root: as root the load is made as another user.
        QVERIFY(AsOtherUser::openForOthers(dir_->path()));
        otherUser.emplace();
        if (!otherUser->isActive())
            QSKIP("cannot take another user's ids here");
        if (!AsOtherUser::finds(folder))
            QSKIP("the temporary folder is closed to other users");
    }
    const QString path = DataIo::fareFilePath(folder, QStringLiteral("2"));
    const bool loaded = load(path, 1);
    // Back to the own user before anything else: restoring the rights and removing the folder need
    // its owner, and the checks below may return early.
    otherUser.reset();
    if (!linkLoop)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!loaded);
    QCOMPARE(messages_.shown().size(), 1);
    QCOMPARE(messages_.shown().at(0).text,
             QStringLiteral("指定した系統のデータのあるフォルダーを読み込めませんでした(%1)...\r\n"
                            "  ファイル：%2")
                 .arg(reason, path));
    verifyRoute(0, 0);
}

// Bytes this process has passed through read() so far.
static qint64 bytesReadByThisProcess() {
    // The kernel keeps this count for the process, so reads made inside the loader are included.
    // From "rchar: 1234" the six characters of the label are cut and 1234 is left; -1 means that
    // there is no such count.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray first = io.readLine(); // "rchar: N"
    return first.startsWith("rchar:") ? first.mid(6).trimmed().toLongLong() : -1;
}

void TestDataIo::onlyTheRecordsAreRead() {
    // A route of two stops followed by 64 MiB of nothing (a sparse file: no disk taken).
    const QByteArray records = routeFile(2, 5);
    const QString path = writeFile(QStringLiteral("2.hy3"), records);
    // Growing the file adds zeros behind the records without writing them. A loader that read to
    // the end would pass 67108864 bytes more than it needs.
    QVERIFY(QFile::resize(path, records.size() + (qint64(64) << 20)));
    const qint64 before = bytesReadByThisProcess();
    if (before < 0)
        QSKIP("no /proc/self/io here");
    QVERIFY(load(path, 1));
    // The difference is taken straight after the load, before verifyRoute or a message could read
    // anything.
    const qint64 read = bytesReadByThisProcess() - before;
    verifyRoute(2, 5);
    // The records, and the few bytes of /proc/self/io read in between.
    QVERIFY2(read <= records.size() + 4096, qPrintable(QString::number(read)));
}

void TestDataIo::namesAreReadByteExactly_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    // A name of length 0 is valid, and the next field follows directly after the length.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("odd length, half-width kana")
        << QByteArray("\xca\xde\xbd", 3) << QStringLiteral("ﾊﾞｽ");
    QTest::newRow("kanji and ASCII") << QByteArray("\x89\x77\x91\x4f"
                                                   "A",
                                                   5)
                                     << QStringLiteral("駅前A");
    // Half of a two-byte character cannot be shown and turns into "?", yet the stored bytes must
    // stay the same.
    QTest::newRow("a lone lead byte") << QByteArray("\x82", 1) << QStringLiteral("?");
    // The length is given explicitly because the array holds a NUL; without it the name would end
    // after the first letter.
    QTest::newRow("control bytes and NUL") << QByteArray("a\0\r\n", 4) << QStringLiteral("a\0\r\n");
    // The longest name a positive 16-bit length can announce.
    QTest::newRow("32767 bytes") << QByteArray(32767, 'z') << QString(32767, u'z');
}

void TestDataIo::namesAreReadByteExactly() {
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    // The odd-named stop stands between two ordinary ones, so that a misplaced byte shows in the
    // stop after it.
    std::vector<DataRec> records = route(3, 0);
    // The vector counts from 0 and the table from 1, so this record becomes row 2.
    records[1].ChimeiBytes = name;
    QVERIFY(load(writeFile(QStringLiteral("1.hy3"), Hy3File::write(records)), 1));
    // Bytes and text are checked apart, since decoding can lose what the bytes still hold.
    QCOMPARE(data_.row(2).ChimeiBytes, name);
    QCOMPARE(data_.row(2).Chimei(), text);
    QVERIFY(data_.row(1) == records[0]);
    QVERIFY(data_.row(2) == records[1]);
    QVERIFY(data_.row(3) == records[2]);
}

void TestDataIo::shorterRouteClearsTheRowsBeyondIt() {
    // Fills all 301 rows first, so the route of three stops has 298 old rows to clear behind it.
    QVERIFY(load(writeFile(QStringLiteral("1.hy3"), routeFile(301, 1)), 200));
    QCOMPARE(int(data_.NowIdx), 199);
    QVERIFY(load(writeFile(QStringLiteral("2.hy3"), routeFile(3, 2)), 2));
    QCOMPARE(int(data_.NowIdx), 1);
    verifyRoute(3, 2);

    // A cell stored by hand far beyond the route is cleared by the next load as well.
    data_.ClearData();
    data_.SetData(250, 1, QStringLiteral("臨時"));
    data_.SetData(251, 152, 9);
    QVERIFY(load(dir_->filePath(QStringLiteral("2.hy3")), 1));
    verifyRoute(3, 2);
}

void TestDataIo::bytesAfterTheLastRecordAreIgnored() {
    // A whole second file of six stops is appended; the count of 4 in front ends the reading
    // before it.
    QVERIFY(load(writeFile(QStringLiteral("1.hy3"), routeFile(4, 0) + routeFile(6, 9)), 1));
    verifyRoute(4, 0);
}

void TestDataIo::routeEntry007Loads7hy3() {
    writeFile(QStringLiteral("7.hy3"), routeFile(5, 7));
    // A decoy under the name as typed. It has another length and tag, so loading it by mistake
    // would show.
    writeFile(QStringLiteral("007.hy3"), routeFile(2, 9));
    const QString path = DataIo::fareFilePath(dir_->path(), QStringLiteral("007"));
    QCOMPARE(path, dir_->path() + QStringLiteral("/7.hy3"));
    QVERIFY(load(path, 1));
    verifyRoute(5, 7);
}

void TestDataIo::fareFilePath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("keitoStr");
    QTest::addColumn<QString>("path");
    QTest::newRow("leading zeros dropped") << "/data"
                                           << "00012"
                                           << "/data/12.hy3";
    QTest::newRow("folder already ends in a separator") << "/data/"
                                                        << "12"
                                                        << "/data/12.hy3";
    // Dropping zeros must not leave the name empty: no entry and all zeros both become 0.
    QTest::newRow("empty entry") << "/data"
                                 << ""
                                 << "/data/0.hy3";
    QTest::newRow("all zeros") << "/data"
                               << "000"
                               << "/data/0.hy3";
    QTest::newRow("five digits") << "fares"
                                 << "99999"
                                 << "fares/99999.hy3";
    // No separator is put in front, so the path is relative to the current folder and not to the
    // root.
    QTest::newRow("no folder") << ""
                               << "00012"
                               << "12.hy3";
}

void TestDataIo::fareFilePath() {
    QFETCH(QString, folder);
    QFETCH(QString, keitoStr);
    QFETCH(QString, path);
    QCOMPARE(DataIo::fareFilePath(folder, keitoStr), path);
}

void TestDataIo::setDataStoresCells_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<DataRec>("expected");

    // Builds the expected record from a blank one with a single change, so each row names just the
    // cell that should differ.
    const auto with = [](auto change) {
        DataRec rec;
        change(rec);
        return rec;
    };
    QTest::newRow("name as text is stored in code page 932")
        << 1 << 1 << QVariant(QStringLiteral("市役所前"))
        << with([](DataRec& r) { r.ChimeiBytes = QByteArray("\x8e\x73\x96\xf0\x8f\x8a\x91\x4f"); });
    // A byte array skips the conversion, so even half a character is kept.
    QTest::newRow("name as bytes is stored as it is")
        << 301 << 1 << QVariant(QByteArray("\x82", 1))
        << with([](DataRec& r) { r.ChimeiBytes = QByteArray("\x82", 1); });
    QTest::newRow("ticket number")
        << 2 << 2 << QVariant(12) << with([](DataRec& r) { r.SeiriNum = 12; });
    // Columns 1 and 2 are the name and the ticket number, so column c is Col[c - 3]: 42 goes to
    // Col[39] and 152 to Col[149].
    QTest::newRow("column 3 is data column 1")
        << 3 << 3 << QVariant(-1) << with([](DataRec& r) { r.Col[0] = -1; });
    QTest::newRow("column 152 is data column 150")
        << 4 << 152 << QVariant(32767) << with([](DataRec& r) { r.Col[149] = 32767; });
    QTest::newRow("text with spaces") << 5 << 42 << QVariant(QStringLiteral(" -230 "))
                                      << with([](DataRec& r) { r.Col[39] = -230; });
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding up would give 3
    // for the first.
    QTest::newRow("2.5 rounds to even")
        << 6 << 3 << QVariant(2.5) << with([](DataRec& r) { r.Col[0] = 2; });
    QTest::newRow("3.5 rounds to even")
        << 6 << 3 << QVariant(3.5) << with([](DataRec& r) { r.Col[0] = 4; });
    QTest::newRow("no value is 0") << 7 << 2 << QVariant() << DataRec{};
}

void TestDataIo::setDataStoresCells() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(DataRec, expected);
    // Without an earlier value, the row that stores "no value" would pass even if SetData did
    // nothing.
    data_.SetData(row, column, QVariant(7)); // a value the cell held before
    if (column == 1)
        data_.SetData(row, 1, QVariant(QStringLiteral("前")));
    data_.SetData(row, column, value);
    // The whole record is compared, so a value that landed in a neighbouring column fails as well.
    QVERIFY(data_.row(row) == expected);
    for (int r = 1; r <= DataIo::RowCount; ++r) {
        if (r != row)
            QVERIFY(data_.row(r) == DataRec{});
    }
}

// The nearest values outside the limits: rows run from 1 to 301 and columns from 1 to 152.
void TestDataIo::setDataRefusesBadSubscripts_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("row 0") << 0 << 1;
    QTest::newRow("row 302") << 302 << 2;
    QTest::newRow("column 0") << 1 << 0;
    QTest::newRow("column 153") << 301 << 153;
}

void TestDataIo::setDataRefusesBadSubscripts() {
    QFETCH(int, row);
    QFETCH(int, column);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, data_.SetData(row, column, QVariant(1)));
    // The exception has to come before the store, so the table is still blank.
    verifyRoute(0, 0);
}

void TestDataIo::setDataRefusesBadNumbers_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("overflow"); // otherwise: not a number
    QTest::newRow("32768") << QVariant(32768) << true;
    QTest::newRow("-32769") << QVariant(-32769) << true;
    QTest::newRow("1e10") << QVariant(1e10) << true;
    QTest::newRow("text 40000") << QVariant(QStringLiteral("40000")) << true;
    // The value does not fit a signed 64-bit number either; taken as one it would turn negative,
    // and still it must count as too large.
    QTest::newRow("unsigned above 32767") << QVariant(qulonglong(1) << 63) << true;
    QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << false;
    // Empty text is refused, while a QVariant without a value is stored as 0.
    QTest::newRow("empty text") << QVariant(QString()) << false;
}

void TestDataIo::setDataRefusesBadNumbers() {
    QFETCH(QVariant, value);
    QFETCH(bool, overflow);
    // The two kinds of error go to different columns, so a data column and the ticket number are
    // both covered.
    if (overflow)
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, data_.SetData(1, 3, value));
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, data_.SetData(1, 2, value));
    verifyRoute(0, 0);
}

// A row read once is the same object for the rest of the run, whatever is loaded after it.
void TestDataIo::rowsStayWhereTheyAre() {
    QVERIFY(load(writeFile(QStringLiteral("1.hy3"), routeFile(3, 1)), 1));
    // Addresses, not contents, are kept. The second load fills 301 rows instead of 3, and the old
    // pointers must still lead to the same rows, so rows have to be overwritten in place.
    const DataRec* first = &data_.row(1);
    const DataRec* third = &data_.row(3);
    QVERIFY(load(writeFile(QStringLiteral("2.hy3"), routeFile(301, 2)), 1));
    QCOMPARE(&data_.row(1), first);
    QCOMPARE(&data_.row(3), third);
    verifyRoute(301, 2);
}

void TestDataIo::clearDataEmptiesEveryRow() {
    QVERIFY(load(writeFile(QStringLiteral("1.hy3"), routeFile(301, 3)), 1));
    data_.ClearData();
    // All 301 rows held stops before, so each of them has to be emptied by the call.
    for (int r = 1; r <= DataIo::RowCount; ++r)
        QVERIFY(data_.row(r) == DataRec{});
    QCOMPARE(int(data_.DataCnt), 301); // the route state is LoadHy3's to change
}

// Sections outside 1 to 300 can fit no route and raise an exception. One that is merely too large
// for the loaded file is answered with a message, as in the tests above; here none may be shown.
void TestDataIo::sectionOutsideItsRangeIsACallersError() {
    const QString path = writeFile(QStringLiteral("1.hy3"), routeFile(5, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, load(path, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, load(path, 301));
    QVERIFY(messages_.shown().isEmpty());
}

// These tests use no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestDataIo)
#include "test_data_io.moc"
