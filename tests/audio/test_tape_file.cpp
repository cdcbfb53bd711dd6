// The announcement file's reading rules: one record of text, link and flag per line, quoted
// text with commas, unquoted text to the first comma, leading spaces, line ends, and the records
// that do not match their lines; the bound of what a list may hold, and the files that are no list.
#include "Cp932.h"
#include "SpecialPaths.h"
#include "TapeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Checks TapeFile on bytes in memory, on the name it finds in a folder and on files on disk. A
// list with a fault still gives a Reading, with ok false and what was read up to the fault, while
// one that is too long or is no regular file gives an empty optional. shown() turns entries into
// text|link|flag lines, so a whole list is compared at once, and lineOf() makes lines of a chosen
// length for the size limits.
QStringList shown(const std::vector<TapeEntry>& entries) {
    QStringList lines;
    for (const TapeEntry& e : entries)
        lines << QStringLiteral("%1|%2|%3").arg(e.Text).arg(e.LinkToData).arg(e.SoundFlag);
    return lines;
}

// A line of exactly `bytes` bytes: quoted text of double-byte characters (one single-byte one
// to make an odd length), link 1, flag 2, CR LF.
QByteArray lineOf(qint64 bytes) {
    // The closing quote, numbers and line end take 7 bytes and the opening quote 1, so the text
    // gets bytes - 8. あ is two bytes in CP932: 8192 bytes leave 8184 for text, 4092 characters,
    // and 8193 add one 'a'. bytes must be at least 8.
    const QByteArray numbers = "\",1,2\r\n";
    const qint64 text = bytes - 1 - numbers.size();
    return '"' + Cp932::fromUnicode(u"あ"_qs).repeated(text / 2) + QByteArray(text % 2, 'a') +
           numbers;
}

} // namespace

class TestTapeFile : public QObject {
    Q_OBJECT
private slots:
    void readingRules_data();
    void readingRules();
    void nameIsFoundWhateverItsCase_data();
    void nameIsFoundWhateverItsCase();
    void noMoreLinesThanATapeHolds_data();
    void noMoreLinesThanATapeHolds();
    void noMoreBytesThanATapeHolds_data();
    void noMoreBytesThanATapeHolds();
    void specialFilesReturnAtOnceUnread_data();
    void specialFilesReturnAtOnceUnread();
};

void TestTapeFile::readingRules_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("quoted text holds commas")
        << u"\"次は、市役所前です。\",1,2\r\n\"a,b\",0,3\r\n"_qs << true << 2 << 2
        << QStringList{u"次は、市役所前です。|1|2"_qs, "a,b|0|3"};
    QTest::newRow("unquoted text ends at the first comma")
        << u"駅前 行き,1,2\r\n"_qs << true << 1 << 1 << QStringList{u"駅前 行き|1|2"_qs};
    // Spaces are skipped before a field, not inside the quotes: the second text keeps its two.
    QTest::newRow("leading spaces are skipped")
        << u"  本町,  1,   3\r\n   \"  駅\",0,0\r\n"_qs << true << 2 << 2
        << QStringList{u"本町|1|3"_qs, u"  駅|0|0"_qs};
    QTest::newRow("empty text") << ",1,0\r\n\"\",0,2\r\n"
                                << true << 2 << 2 << QStringList{"|1|0", "|0|2"};
    QTest::newRow("16-bit bounds") << "a,-32768,32767\r\n"
                                   << true << 1 << 1 << QStringList{"a|-32768|32767"};
    // Reading stops at the bad number: the link stays 0, the flag 1 after it is not taken, and the
    // second line remains an empty entry. There are as many entries as lines even so, and position
    // tells the record reached.
    QTest::newRow("link above 16 bits") << "a,32768,1\r\nb,0,0\r\n"
                                        << false << 2 << 1 << QStringList{"a|0|0", "|0|0"};
    QTest::newRow("flag below 16 bits") << "a,1,-32769\r\n"
                                        << false << 1 << 1 << QStringList{"a|1|0"};
    QTest::newRow("flag not a whole number") << "a,1,2\r\nb,1,x\r\n"
                                             << false << 2 << 2 << QStringList{"a|1|2", "b|1|0"};
    QTest::newRow("empty number") << "a,,2\r\n" << false << 1 << 1 << QStringList{"a|0|0"};
    QTest::newRow("more fields: more records than lines")
        << "a,1,2,3\r\n"
        << false << 1 << 2 << QStringList{"a|1|2"};
    // The fourth field starts a new record with the text 3, whose link is then looked for in the
    // next line; b is no number, so the second record fails.
    QTest::newRow("more fields run into the next line")
        << "a,1,2,3\r\nb,0,0\r\n"
        << false << 2 << 2 << QStringList{"a|1|2", "3|0|0"};
    QTest::newRow("a comma at the line's end is one more field")
        << "a,1,2,\r\n"
        << false << 1 << 2 << QStringList{"a|1|2"};
    // The flag is missing, so b from the next line is taken for it and the first record fails,
    // with its link 1 already stored.
    QTest::newRow("fewer fields take the next line's")
        << "a,1\r\nb,0,0\r\n"
        << false << 2 << 1 << QStringList{"a|1|0", "|0|0"};
    QTest::newRow("file ends inside a record") << "a,1,2\r\nb,0\r\n"
                                               << false << 2 << 2 << QStringList{"a|1|2", "b|0|0"};
    QTest::newRow("LF lines read as CR LF") << "a,1,2\nb,0,3\n"
                                            << true << 2 << 2 << QStringList{"a|1|2", "b|0|3"};
    QTest::newRow("CR lines") << "a,1,2\rb,0,3\r" << true << 2 << 2
                              << QStringList{"a|1|2", "b|0|3"};
    QTest::newRow("last line without its line end")
        << "a,1,2\r\nb,0,3" << true << 2 << 2 << QStringList{"a|1|2", "b|0|3"};
    // Here position stays below lineCount and ok is still true; the blank line leaves an empty
    // entry at the end, not in the middle.
    QTest::newRow("a blank line counts, holds no record")
        << "a,1,2\r\n\r\nb,0,3\r\n"
        << true << 3 << 2 << QStringList{"a|1|2", "b|0|3", "|0|0"};
    QTest::newRow("empty file") << "" << false << 0 << 0 << QStringList{};
}

void TestTapeFile::readingRules() {
    QFETCH(QString, file);
    const std::optional<TapeFile::Reading> reading = TapeFile::read(Cp932::fromUnicode(file));
    // A faulty list has to give a Reading as well; an empty optional here would mean that the list
    // was refused outright.
    QVERIFY(reading);
    QTEST(reading->ok, "ok");
    // QTEST needs the type of the column, hence the casts to int.
    QTEST(int(reading->lineCount), "lineCount");
    QTEST(int(reading->position), "position");
    QTEST(shown(reading->entries), "entries");
}

void TestTapeFile::nameIsFoundWhateverItsCase_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("lower") << "12tp.csv";
    QTest::newRow("as the options name it") << "12Tp.csv";
    QTest::newRow("upper") << "12TP.CSV";
}

void TestTapeFile::nameIsFoundWhateverItsCase() {
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = dir.path() + u'/';
    QCOMPARE(TapeFile::path(folder, QStringLiteral("12")), folder + fileName);
    // No file matches "1", so the lower-case name is returned for it. The file for 12 in the same
    // folder must not be taken instead.
    QCOMPARE(TapeFile::path(folder, QStringLiteral("1")), folder + QStringLiteral("1tp.csv"));
}

void TestTapeFile::noMoreLinesThanATapeHolds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("read");
    const QByteArray line = "a,0,0\r\n";
    QTest::newRow("as many lines as a tape holds") << line.repeated(TapeFile::MaxEntries) << true;
    QTest::newRow("one line more") << line.repeated(TapeFile::MaxEntries + 1) << false;
    // A blank line holds no record but counts as a line, so it is refused too.
    QTest::newRow("one blank line more") << line.repeated(TapeFile::MaxEntries) + "\r\n" << false;
}

void TestTapeFile::noMoreLinesThanATapeHolds() {
    QFETCH(QByteArray, file);
    const std::optional<TapeFile::Reading> reading = TapeFile::read(file);
    QTEST(reading.has_value(), "read");
    if (reading) {
        QVERIFY(reading->ok);
        QCOMPARE(reading->lineCount, TapeFile::MaxEntries);
    }
}

void TestTapeFile::noMoreBytesThanATapeHolds_data() {
    QTest::addColumn<int>("fullLines");     // lines as long as an entry may be
    QTest::addColumn<qint64>("lastLine");   // the bytes of one more line, 0 for none
    QTest::addColumn<qint64>("sparseSize"); // the file made this long unwritten, 0 to leave it
    QTest::addColumn<bool>("read");
    const int most = TapeFile::MaxEntries;
    const qint64 longest = TapeFile::MaxEntryBytes;
    // With the last line the file has MaxEntries lines of MaxEntryBytes each, which is exactly
    // MaxFileBytes. The zeros are written as qint64 because the value's type must match the
    // column's.
    QTest::newRow("at the bound") << most - 1 << longest << qint64(0) << true;
    // As many lines as a tape holds, so that only the size refuses it.
    QTest::newRow("one byte over") << most - 1 << longest + 1 << qint64(0) << false;
    // The file is one line made longer without writing the rest, so the test need not write a
    // gigabyte.
    QTest::newRow("a gigabyte") << 1 << qint64(0) << (qint64(1) << 30) << false;
}

void TestTapeFile::noMoreBytesThanATapeHolds() {
    QFETCH(int, fullLines);
    QFETCH(qint64, lastLine);
    QFETCH(qint64, sparseSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("1tp.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray line = lineOf(TapeFile::MaxEntryBytes);
    QCOMPARE(line.size(), TapeFile::MaxEntryBytes);
    for (int i = 0; i < fullLines; ++i)
        QCOMPARE(file.write(line), line.size());
    if (lastLine > 0)
        QCOMPARE(file.write(lineOf(lastLine)), lastLine);
    if (sparseSize > 0)
        QVERIFY(file.resize(sparseSize));
    // Closing writes out what QFile still buffers; readFile() opens the path on its own and must
    // find the full size.
    file.close();

    const std::optional<TapeFile::Reading> reading = TapeFile::readFile(path);
    QTEST(reading.has_value(), "read");
    if (reading) {
        QCOMPARE(QFileInfo(path).size(), TapeFile::MaxFileBytes);
        QVERIFY(reading->ok);
        QCOMPARE(reading->lineCount, TapeFile::MaxEntries);
        const TapeEntry& last = reading->entries.back();
        // 4092 characters of two bytes and 8 bytes around them make 8192, so the last entry came
        // through whole at the longest length allowed.
        QCOMPARE(last.Text, QString(u"あ"_qs).repeated(4092));
        QCOMPARE(last.LinkToData, int16_t(1));
        QCOMPARE(last.SoundFlag, int16_t(2));
    }
}

void TestTapeFile::specialFilesReturnAtOnceUnread_data() {
    SpecialPaths::addRows(SpecialPaths::Use::Read, false);
}

void TestTapeFile::specialFilesReturnAtOnceUnread() {
    QFETCH(SpecialPaths::Kind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name to read comes from make(), not from the path asked for, and an empty one fails the
    // test before anything is read.
    const QString path = SpecialPaths::make(kind, dir.filePath(QStringLiteral("1tp.csv"))).name;
    QVERIFY(!path.isEmpty());
    std::optional<TapeFile::Reading> reading;
    // Opening a pipe that nobody writes to can wait forever, so the read runs under a watch that
    // reports a block as a failure.
    QVERIFY2(SpecialPaths::returnsAtOnce([&] { reading = TapeFile::readFile(path); }, path),
             "the reader blocked");
    QVERIFY(!reading);
}

// Nothing here needs a window, so the test runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestTapeFile)
#include "test_tape_file.moc"
