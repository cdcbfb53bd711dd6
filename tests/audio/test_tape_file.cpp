// The announcement file's reading rules: one record of text, link and flag per line, quoted
// text with commas, unquoted text to the first comma, leading spaces, line ends, and the records
// that do not match their lines.
#include "Cp932.h"
#include "TapeFile.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList shown(const std::vector<TapeEntry>& entries) {
    QStringList lines;
    for (const TapeEntry& e : entries)
        lines << QStringLiteral("%1|%2|%3").arg(e.Text).arg(e.LinkToData).arg(e.SoundFlag);
    return lines;
}

} // namespace

class TestTapeFile : public QObject {
    Q_OBJECT
private slots:
    void readingRules_data();
    void readingRules();
    void nameIsFoundWhateverItsCase_data();
    void nameIsFoundWhateverItsCase();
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
    QTest::newRow("leading spaces are skipped")
        << u"  本町,  1,   3\r\n   \"  駅\",0,0\r\n"_qs << true << 2 << 2
        << QStringList{u"本町|1|3"_qs, u"  駅|0|0"_qs};
    QTest::newRow("empty text") << ",1,0\r\n\"\",0,2\r\n" << true << 2 << 2
                                << QStringList{"|1|0", "|0|2"};
    QTest::newRow("16-bit bounds") << "a,-32768,32767\r\n" << true << 1 << 1
                                   << QStringList{"a|-32768|32767"};
    QTest::newRow("link above 16 bits") << "a,32768,1\r\nb,0,0\r\n" << false << 2 << 1
                                        << QStringList{"a|0|0", "|0|0"};
    QTest::newRow("flag below 16 bits") << "a,1,-32769\r\n" << false << 1 << 1
                                        << QStringList{"a|1|0"};
    QTest::newRow("flag not a whole number") << "a,1,2\r\nb,1,x\r\n" << false << 2 << 2
                                             << QStringList{"a|1|2", "b|1|0"};
    QTest::newRow("empty number") << "a,,2\r\n" << false << 1 << 1 << QStringList{"a|0|0"};
    QTest::newRow("more fields: more records than lines")
        << "a,1,2,3\r\n" << false << 1 << 2 << QStringList{"a|1|2"};
    QTest::newRow("more fields run into the next line")
        << "a,1,2,3\r\nb,0,0\r\n" << false << 2 << 2 << QStringList{"a|1|2", "3|0|0"};
    QTest::newRow("a comma at the line's end is one more field")
        << "a,1,2,\r\n" << false << 1 << 2 << QStringList{"a|1|2"};
    QTest::newRow("fewer fields take the next line's")
        << "a,1\r\nb,0,0\r\n" << false << 2 << 1 << QStringList{"a|1|0", "|0|0"};
    QTest::newRow("file ends inside a record")
        << "a,1,2\r\nb,0\r\n" << false << 2 << 2 << QStringList{"a|1|2", "b|0|0"};
    QTest::newRow("LF lines read as CR LF") << "a,1,2\nb,0,3\n" << true << 2 << 2
                                            << QStringList{"a|1|2", "b|0|3"};
    QTest::newRow("CR lines") << "a,1,2\rb,0,3\r" << true << 2 << 2
                              << QStringList{"a|1|2", "b|0|3"};
    QTest::newRow("last line without its line end") << "a,1,2\r\nb,0,3" << true << 2 << 2
                                                    << QStringList{"a|1|2", "b|0|3"};
    QTest::newRow("a blank line counts, holds no record")
        << "a,1,2\r\n\r\nb,0,3\r\n" << true << 3 << 2 << QStringList{"a|1|2", "b|0|3", "|0|0"};
    QTest::newRow("empty file") << "" << false << 0 << 0 << QStringList{};
}

void TestTapeFile::readingRules() {
    QFETCH(QString, file);
    const TapeFile::Reading reading = TapeFile::read(Cp932::fromUnicode(file));
    QTEST(reading.ok, "ok");
    QTEST(int(reading.lineCount), "lineCount");
    QTEST(int(reading.position), "position");
    QTEST(shown(reading.entries), "entries");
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
    QCOMPARE(TapeFile::path(folder, QStringLiteral("1")), folder + QStringLiteral("1tp.csv"));
}

QTEST_GUILESS_MAIN(TestTapeFile)
#include "test_tape_file.moc"
