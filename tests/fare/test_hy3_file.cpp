/*
 * Pins down the Hy3 byte format by comparing the reader and writer with files built by hand. A
 * file is a 16-bit little-endian count followed by that many records. A record is a 16-bit name
 * length, the name bytes, a 16-bit number and 150 16-bit columns, so it takes 304 bytes plus its
 * name. The data slots supply files and expected results to the test slots of the same name. The
 * last group checks that reading just the needed prefix from a device parses exactly as the whole
 * file does.
 */
#include "Hy3File.h"

#include <QBuffer>
#include <QTest>

#include <stdexcept>

namespace {

// Keeps the low 16 bits, low byte first. Negative values come out in two's complement, so -1 gives
// FF FF and also stands for the unsigned length 65535, while -32768 gives 00 80.
QByteArray le16(int value) {
    QByteArray bytes;
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    return bytes;
}

// A record with the given name length whose fields are all 0.
QByteArray plainRecord(const QByteArray& name) {
    // The zeros are the 2-byte number and 150 columns of 2 bytes. With the length field a record
    // has 304 bytes plus its name: "ab" makes 306 and "c" makes 305, the sums used in the offsets
    // below.
    return le16(int(name.size())) + name + QByteArray(2 + 300, '\0');
}

} // namespace

class TestHy3File : public QObject {
    Q_OBJECT
private slots:
    void writesTheStoredLayout();
    void readsBackWhatItWrites();
    void readCount_data();
    void readCount();
    void reportsProblems_data();
    void reportsProblems();
    void bytesAfterTheLastRecordAreNotRead();
    void readNeededBytesParsesLikeTheWholeFile_data();
    void readNeededBytesParsesLikeTheWholeFile();
    void writeRefusesWhatTheFormatCannotHold();
};

// Compares with bytes put together here instead of parsing them back, because a mistake shared by
// writer and parser would survive a round trip.
void TestHy3File::writesTheStoredLayout() {
    DataRec rec;
    rec.ChimeiBytes = QByteArray("\x89\x77\x91\x4f", 4) + 'X'; // 駅前X: odd length
    rec.SeiriNum = 0x0102;
    rec.Col[0] = -1;
    rec.Col[39] = 230;
    rec.Col[149] = 0x7FFF;

    // The length field counts bytes, not characters: two double-byte characters and one
    // single-byte letter give 5.
    QByteArray expected = le16(1) + le16(5) + rec.ChimeiBytes + le16(0x0102) + le16(-1);
    // The zero runs fill the columns left unset: indexes 1 to 38 are 38 columns and 40 to 148 are
    // 109. With the three set ones that makes 150.
    expected += QByteArray(38 * 2, '\0') + le16(230) + QByteArray(109 * 2, '\0') + le16(0x7FFF);

    const QByteArray written = Hy3File::write({rec});
    QCOMPARE(written.size(), 2 + 304 + 5);
    QCOMPARE(written, expected);
}

void TestHy3File::readsBackWhatItWrites() {
    std::vector<DataRec> records(3);
    // A null array is written as length 0. Qt's comparison treats null and empty arrays as equal,
    // so the final check holds whichever of the two the parser returns.
    records[0].ChimeiBytes = QByteArray();
    records[1].ChimeiBytes = QByteArray("\xb1", 1); // a single half-width katakana byte
    // 32767 is the longest name a signed 16-bit length can state; one byte more is refused by the
    // last test.
    records[2].ChimeiBytes = QByteArray(32767, 'n');
    for (size_t e = 0; e < records.size(); ++e) {
        records[e].SeiriNum = int16_t(-32768 + int(e));
        // Gives every column of a record its own value, from -16000 to 15439 in the first, and
        // shifts the next record by one. A swapped column or record therefore shows, and
        // everything stays within 16 bits.
        for (int k = 0; k < DataRec::ColumnCount; ++k)
            records[e].Col[size_t(k)] = int16_t(k * 211 - 16000 + int(e));
    }
    const QByteArray file = Hy3File::write(records);
    const Hy3File::Contents contents = Hy3File::parse(file, Hy3File::MaxRecords);
    QVERIFY(contents.ok());
    QCOMPARE(contents.count, 3);
    QCOMPARE(contents.end, file.size());
    QVERIFY(contents.records == records);
}

// An empty file counts as 0 records, but a single byte is no count at all. Negative counts are
// handed back unchanged here; rejecting them is left to parse.
void TestHy3File::readCount_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("count");
    QTest::newRow("empty file reads as zero") << QByteArray() << true << 0;
    QTest::newRow("one byte") << QByteArray("\x05", 1) << false << 0;
    QTest::newRow("301") << le16(301) << true << 301;
    QTest::newRow("-1") << le16(-1) << true << -1;
    QTest::newRow("-32768") << le16(-32768) << true << -32768;
}

void TestHy3File::readCount() {
    QFETCH(QByteArray, file);
    QFETCH(bool, present);
    QFETCH(int, count);
    const std::optional<int16_t> read = Hy3File::readCount(file);
    // Presence is checked first because dereferencing an empty optional is undefined. For the
    // one-byte row the count column is not looked at.
    QCOMPARE(read.has_value(), present);
    if (present)
        QCOMPARE(int(*read), count);
}

// The record number is 1-based, and 0 when the count itself is at fault. The offset is where the
// faulty record starts, not where the bytes ran out, and the records completed before it are kept.
void TestHy3File::reportsProblems_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("record");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<int>("recordsRead");

    const QByteArray two = plainRecord("ab") + plainRecord("c");
    const auto problem = [](Hy3File::Problem p) { return int(p); };
    QTest::newRow("count cut") << QByteArray("\x01", 1) << problem(Hy3File::Problem::Truncated) << 0
                               << qsizetype(0) << 0;
    QTest::newRow("negative") << le16(-2) + two << problem(Hy3File::Problem::NegativeCount) << 0
                              << qsizetype(0) << 0;
    // No record bytes follow, yet the expected problem is the count, not truncation, so the limit
    // has to be tested before any record is read.
    QTest::newRow("302 of 301") << le16(302) << problem(Hy3File::Problem::TooManyRecords) << 0
                                << qsizetype(0) << 0;
    QTest::newRow("third record missing") << le16(3) + two << problem(Hy3File::Problem::Truncated)
                                          << 3 << qsizetype(2 + 306 + 305) << 2;
    QTest::newRow("length field cut")
        << le16(3) + two + "\x01" << problem(Hy3File::Problem::Truncated) << 3
        << qsizetype(2 + 306 + 305) << 2;
    QTest::newRow("name cut") << le16(1) + le16(10) + "abc" << problem(Hy3File::Problem::Truncated)
                              << 1 << qsizetype(2) << 0;
    // One missing byte drops the whole second record. It starts at 2 + 306 = 308, and just the
    // first record is returned.
    QTest::newRow("columns one byte short")
        << le16(2) + plainRecord("ab") + plainRecord("c").chopped(1)
        << problem(Hy3File::Problem::Truncated) << 2 << qsizetype(2 + 306) << 1;
    // The length is judged before the remaining bytes are: nothing follows it here, and the answer
    // is still a bad length, not a cut file.
    QTest::newRow("name length 32768")
        << le16(2) + plainRecord("") + le16(-32768) << problem(Hy3File::Problem::BadNameLength) << 2
        << qsizetype(2 + 304) << 1;
    QTest::newRow("name length 65535")
        << le16(1) + le16(-1) + QByteArray(400, 'x') << problem(Hy3File::Problem::BadNameLength)
        << 1 << qsizetype(2) << 0;
}

void TestHy3File::reportsProblems() {
    QFETCH(QByteArray, file);
    QFETCH(int, problem);
    QFETCH(int, record);
    QFETCH(qsizetype, offset);
    QFETCH(int, recordsRead);
    const Hy3File::Contents contents = Hy3File::parse(file);
    QCOMPARE(int(contents.problem), problem);
    QCOMPARE(contents.record, record);
    QCOMPARE(contents.offset, offset);
    QCOMPARE(int(contents.records.size()), recordsRead);
}

// The end offset tells where the last record stopped, 308 here, so text behind it is neither an
// error nor part of the name.
void TestHy3File::bytesAfterTheLastRecordAreNotRead() {
    const QByteArray file = le16(1) + plainRecord("ab") + "trailing";
    const Hy3File::Contents contents = Hy3File::parse(file);
    QVERIFY(contents.ok());
    QCOMPARE(contents.end, qsizetype(2 + 306));
    QCOMPARE(contents.records.at(0).ChimeiBytes, QByteArray("ab"));
}

void TestHy3File::readNeededBytesParsesLikeTheWholeFile_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("bytesRead"); // -1: as many as it takes to see the problem

    const QByteArray two = plainRecord("ab") + plainRecord("c");
    QByteArray full = le16(301);
    // Every third name has the full 32767 bytes and the others have 1 to 301, so the reader has to
    // follow each length field and cannot work with one fixed record size.
    for (int e = 1; e <= 301; ++e)
        full += plainRecord(QByteArray(e % 3 == 0 ? 32767 : e, 'n'));
    const QByteArray after(1 << 20, 'T');

    QTest::newRow("two records, 1 MiB after") << le16(2) + two + after << qsizetype(2 + 306 + 305);
    QTest::newRow("301 records, long names") << full + after << full.size();
    QTest::newRow("empty file") << QByteArray() << qsizetype(0);
    QTest::newRow("count cut") << QByteArray("\x01", 1) << qsizetype(1);
    // With a count of 0, below 0 or above the limit no record is wanted, so reading stops after
    // the two count bytes although records follow.
    QTest::newRow("count 0") << le16(0) + two << qsizetype(2);
    QTest::newRow("negative count") << le16(-3) + two << qsizetype(2);
    QTest::newRow("302 records") << le16(302) + two << qsizetype(2);
    QTest::newRow("third record missing") << le16(3) + two << qsizetype(-1);
    QTest::newRow("name cut") << le16(2) + plainRecord("ab") + le16(10) + "abc" << qsizetype(-1);
    QTest::newRow("bad name length, then more")
        << le16(3) + plainRecord("ab") + le16(-1) + after << qsizetype(-1);
}

void TestHy3File::readNeededBytesParsesLikeTheWholeFile() {
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, bytesRead);
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const std::optional<QByteArray> needed = Hy3File::readNeededBytes(device);
    QVERIFY(needed);
    QVERIFY(file.startsWith(*needed));
    // The device must stand right behind the returned bytes: nothing may be consumed and then left
    // out of the result.
    QCOMPARE(device.pos(), needed->size());
    if (bytesRead >= 0)
        QCOMPARE(needed->size(), bytesRead);

    // Offsets are counted from the start of the file, so these comparisons hold because the part
    // is a prefix. In the rows with a problem it must also reach far enough to show the same
    // problem.
    const Hy3File::Contents fromPart = Hy3File::parse(*needed);
    const Hy3File::Contents fromWhole = Hy3File::parse(file);
    QCOMPARE(int(fromPart.problem), int(fromWhole.problem));
    QCOMPARE(fromPart.count, fromWhole.count);
    QCOMPARE(fromPart.record, fromWhole.record);
    QCOMPARE(fromPart.offset, fromWhole.offset);
    QCOMPARE(fromPart.end, fromWhole.end);
    QVERIFY(fromPart.records == fromWhole.records);
}

void TestHy3File::writeRefusesWhatTheFormatCannotHold() {
    DataRec longName;
    // One byte beyond the signed 16-bit maximum. Written anyway, the length would be read back as
    // -32768.
    longName.ChimeiBytes = QByteArray(32768, 'n');
    QVERIFY_THROWS_EXCEPTION(std::length_error, Hy3File::write({longName}));
    QVERIFY_THROWS_EXCEPTION(std::length_error,
                             Hy3File::write(std::vector<DataRec>(Hy3File::MaxRecords + 1)));
}

QTEST_GUILESS_MAIN(TestHy3File)
#include "test_hy3_file.moc"
