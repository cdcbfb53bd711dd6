/*
 * Tests the conversion between fare tables as CSV text and as binary fare files, and the messages
 * given for bad input. Records are compared as joined strings and diagnostics as formatted lines,
 * so a failing row shows readable text. The reading and checking tests are driven by tables, while
 * the stop limit, the writer and the round trip build their own input.
 */
#include "Cp932.h"
#include "FareCsv.h"

#include <QTest>

namespace {

// Flattens a record to "name,ticket,col1,...", using col(k), which counts from 1, whereas the Col
// array used further down counts from 0. The name is not quoted again, so a comma inside it looks
// like a separator.
QString fieldsOf(const DataRec& rec, int columns) {
    QStringList fields{rec.Chimei(), QString::number(rec.SeiriNum)};
    for (int k = 1; k <= columns; ++k)
        fields << QString::number(rec.col(k));
    return fields.join(u',');
}

// Every diagnostic is formatted under the same made-up file name, which is why each expected
// message starts with "r.csv".
QStringList rendered(const Diagnostics& diagnostics) {
    QStringList lines;
    for (const Diagnostic& d : diagnostics)
        lines << formatDiagnostic(QStringLiteral("r.csv"), d);
    return lines;
}

} // namespace

// Qt Test pairs each slot with the one named after it plus "_data", and runs it once for every row
// added there.
class TestFareCsv : public QObject {
    Q_OBJECT
private slots:
    void readsStops_data();
    void readsStops();
    void reportsLineAndColumn_data();
    void reportsLineAndColumn();
    void refusesMoreThan301Stops();
    void writesReadableText();
    void writeWarnsAboutNamesTextCannotHold();
    void textRoundTripsThroughTheFareFile();
    void checksFareFiles_data();
    void checksFareFiles();
};

// Every row needs at least two stops, because readsStops() accepts no diagnostics and a single
// stop draws a warning.
void TestFareCsv::readsStops_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("stops"); // name, ticket, columns 1..3
    QTest::newRow("header, comment, blank line, CRLF")
        << QByteArray("# comment\r\n地名,整理券,1,2\r\n\r\n駅前,1,170\r\n  \r\n本町,2,180,170\r\n")
        << QStringList{"駅前,1,170,0,0", "本町,2,180,170,0"};
    // An empty field and missing trailing fields both read as 0: "170,,5" gives 170,0,5 and "本町,2"
    // gives three zeros.
    QTest::newRow("no header, no final line end")
        << QByteArray("駅前,1,170,,5\n本町,2") << QStringList{"駅前,1,170,0,5", "本町,2,0,0,0"};
    // Quoting keeps the spaces around a name and stops "#1" from being taken for a comment; a
    // doubled quote stands for one. An empty quoted name is still a stop.
    QTest::newRow("quoted names keep commas, quotes, spaces and #")
        << QByteArray("\"市役所, 東口\",1\n\"\"\"本町\"\"\",2\n\" 港 \",3\n\"#1\",4\n\"\",5")
        << QStringList{"市役所, 東口,1,0,0,0", "\"本町\",2,0,0,0", " 港 ,3,0,0,0", "#1,4,0,0,0",
                       ",5,0,0,0"};
    // The byte order mark must not end up in the first name. Spaces around numbers and a plus sign
    // are accepted, and both ends of the 16-bit range pass.
    QTest::newRow("byte order mark, signs and spaces")
        << QByteArray("\xEF\xBB\xBF駅前, +3 , -1 ,-32768,32767\n本町,4")
        << QStringList{"駅前,3,-1,-32768,32767", "本町,4,0,0,0"};
    QTest::newRow("half-width kana and the wave dash")
        << QByteArray("ﾊﾞｽ停,1\n桜～緑,2") << QStringList{"ﾊﾞｽ停,1,0,0,0", "桜～緑,2,0,0,0"};
}

void TestFareCsv::readsStops() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, stops);
    const FareCsv::Result result = FareCsv::read(csv);
    QCOMPARE(rendered(result.diagnostics), QStringList());
    QStringList read;
    for (const DataRec& rec : result.records)
        read << fieldsOf(rec, 3);
    QCOMPARE(read, stops);
}

// Messages read file:line:column, where the line counts the header too and the column is the
// number of the field, not of the character. Rows with one good and one faulty line expect only
// the error, without the single-stop warning.
void TestFareCsv::reportsLineAndColumn_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("not a number") << QByteArray("地名,整理券,1\n駅前,1,170\n本町,2,1７0\n")
                                  << QStringList{"r.csv:3:3: エラー: 「1７0」は整数ではありません"};
    QTest::newRow("decimal fare") << QByteArray("駅前,1,170.5\n本町,2")
                                  << QStringList{
                                         "r.csv:1:3: エラー: 「170.5」は整数ではありません"};
    QTest::newRow("16-bit ranges")
        << QByteArray("駅前,32768,1\n本町,2,-32769,99999999999999999999")
        << QStringList{"r.csv:1:2: エラー: 32768 は16ビットの範囲(-32768～32767)を超えています",
                       "r.csv:2:3: エラー: -32769 は16ビットの範囲(-32768～32767)を超えています",
                       "r.csv:2:4: エラー: 99999999999999999999 は16ビットの範囲(-32768～32767)"
                       "を超えています"};
    // The character takes four bytes in UTF-8 and a surrogate pair in QString; the message must
    // show it whole and count it as character 1.
    QTest::newRow("name code page 932 cannot hold")
        << QByteArray("駅前,1\n\xF0\xA0\xAE\xB7野家前,2\n")
        << QStringList{"r.csv:2:1: エラー: 地名の「\xF0\xA0\xAE\xB7」(1文字目)はCP932(シフトJIS)"
                       "で表せません"};
    // Name, ticket and 151 fares make 153 fields, one over the limit of 152; the column given is
    // the first one too many.
    QTest::newRow("too many fields")
        << QByteArray("駅前,1") + QByteArray(",0").repeated(151) + "\n本町,2"
        << QStringList{"r.csv:1:153: エラー: 欄が多すぎます(153欄。地名・整理券と列1～150の152欄"
                       "まで)"};
    // The limit counts CP932 bytes, two for each of these characters: 16384 * 2 = 32768, one over
    // 32767.
    QTest::newRow("name too long")
        << QByteArray("駅前,1\n") + QByteArray("あ").repeated(16384) + ",2"
        << QStringList{"r.csv:2:1: エラー: 地名が32768バイトあります(32767バイトまで)"};
    QTest::newRow("quoted field not closed")
        << QByteArray("駅前,1\n\"本町,2\n市役所,3\n")
        << QStringList{
               "r.csv:2:1: エラー: 「\"」で始まった欄が閉じられないままファイルが終わっています"};
    QTest::newRow("text after a closing quote")
        << QByteArray("駅前,1\n\"本町\"x,2\n")
        << QStringList{"r.csv:2:1: エラー: 閉じた「\"」の後に「,」でない文字があります"};
    // An undecodable byte has a line but no column, and no stop is taken from the file, not even
    // from the good first line.
    QTest::newRow("not UTF-8") << QByteArray("駅前,1\n\x89\x77\x91\x4f,2\n")
                               << QStringList{
                                      "r.csv:2: エラー: UTF-8として読めないバイトがあります",
                                      "r.csv: エラー: 停留所が1件もありません"};
    QTest::newRow("header only") << QByteArray("地名,整理券,1\n")
                                 << QStringList{"r.csv: エラー: 停留所が1件もありません"};
    QTest::newRow("a single stop")
        << QByteArray("駅前,1\n")
        << QStringList{"r.csv: 警告: 停留所が1件だけです。区間は停留所の数より小さくなければ"
                       "ならないため、この系統はどの区間からも設定できません"};
}

void TestFareCsv::reportsLineAndColumn() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, messages);
    QCOMPARE(rendered(FareCsv::read(csv).diagnostics), messages);
}

void TestFareCsv::refusesMoreThan301Stops() {
    QByteArray csv("地名,整理券\n");
    for (int e = 1; e <= 303; ++e)
        csv += "停" + QByteArray::number(e) + "," + QByteArray::number(e) + "\n";
    const FareCsv::Result result = FareCsv::read(csv);
    QCOMPARE(rendered(result.diagnostics),
             QStringList{"r.csv:303: エラー: 停留所が301件を超えています(この行は302件目)"});
}

void TestFareCsv::writesReadableText() {
    std::vector<DataRec> records(2);
    records[0].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市役所, 東口"));
    records[0].SeiriNum = 1;
    records[0].Col[0] = 170;
    records[1].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("本町"));
    records[1].SeiriNum = 2;
    // The highest column in use sets the width for the header and all rows, so the first stop is
    // padded with 41 zeros after its 170.
    records[1].Col[41] = 3; // column 42: the text runs to it
    Diagnostics warnings;
    const QString text = QString::fromUtf8(FareCsv::write(records, warnings));
    QVERIFY(warnings.empty());
    QString header = QStringLiteral("地名,整理券");
    for (int k = 1; k <= 42; ++k)
        header += QStringLiteral(",%1").arg(k);
    QCOMPARE(text, header + QStringLiteral("\n\"市役所, 東口\",1,170") +
                       QStringLiteral(",0").repeated(41) + QStringLiteral("\n本町,2") +
                       QStringLiteral(",0").repeated(41) + QStringLiteral(",3\n"));
}

void TestFareCsv::writeWarnsAboutNamesTextCannotHold() {
    std::vector<DataRec> records(2);
    records[0].ChimeiBytes = "ok";
    records[1].ChimeiBytes = QByteArray("\x82", 1);
    Diagnostics warnings;
    FareCsv::write(records, warnings);
    QCOMPARE(rendered(warnings),
             QStringList{"r.csv:3:1: 警告: 2件目の地名はテキストにすると元のバイト列に戻りません"
                         "(CP932として読めないバイトか重複した文字コードがあります)"});
}

void TestFareCsv::textRoundTripsThroughTheFareFile() {
    const QByteArray source(
        "地名,整理券,1,2,3\n県営バスターミナル（１番のりば）,1,170\n\"ｼｮｯﾋﾟﾝｸﾞ,ﾓｰﾙ\",2,180,170\n"
        "『みなと公園』南口,3,200,180,170\n");
    const FareCsv::Result first = FareCsv::read(source);
    QVERIFY(first.diagnostics.empty());
    const QByteArray file = Hy3File::write(first.records);
    Diagnostics warnings;
    const QByteArray text = FareCsv::write(Hy3File::parse(file).records, warnings);
    const FareCsv::Result second = FareCsv::read(text);
    QVERIFY(second.diagnostics.empty());
    // Compares the binary files rather than the texts, since writing pads short rows: the first
    // stop's "170" comes back as "170,0,0".
    QCOMPARE(Hy3File::write(second.records), file);
}

void TestFareCsv::checksFareFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("messages");
    std::vector<DataRec> two(2);
    const QByteArray good = Hy3File::write(two);
    QTest::newRow("good") << good << QStringList();
    QTest::newRow("one byte") << QByteArray("\x01", 1)
                              << QStringList{
                                     "r.csv: エラー: ファイルが短すぎます(データの数が読めません)"};
    // The explicit size is needed because a QByteArray made from a literal alone would stop at the
    // first zero byte.
    QTest::newRow("zero") << QByteArray("\0\0", 2)
                          << QStringList{"r.csv: エラー: データの数が0です(未登録)"};
    QTest::newRow("negative") << QByteArray("\xff\xff", 2)
                              << QStringList{"r.csv: エラー: データの数が負です(-1)"};
    // The count is a little-endian 16-bit number: 2e 01 is 0x012E, or 302.
    QTest::newRow("too many") << QByteArray("\x2e\x01", 2)
                              << QStringList{"r.csv: エラー: データの数が301を超えています(302)"};
    // The count takes 2 bytes and the first default record 304, so the second starts at offset
    // 306.
    QTest::newRow("truncated")
        << good.chopped(1)
        << QStringList{
               "r.csv: エラー: 2件目(オフセット306)でファイルが終わっています(データの数は2)"};
    // The length bytes 00 90 give 0x9000, or 36864. The 400 bytes that follow are too few for such
    // a name, yet the length is what must be reported, not the early end.
    QTest::newRow("bad name length")
        << QByteArray("\x01\x00\x00\x90", 4) + QByteArray(400, '\0')
        << QStringList{"r.csv: エラー: 1件目(オフセット2)の地名の長さ36864は32767を超えています"};
    // Left-over bytes are only a warning, as the counted records are complete.
    QTest::newRow("trailing bytes")
        << good + "xyz"
        << QStringList{"r.csv: 警告: 2件目の後に3バイトの余りがあります(読まれません)"};
}

void TestFareCsv::checksFareFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    QCOMPARE(rendered(FareCsv::checkFareFile(file)), messages);
}

// These tests need no windows, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFareCsv)
#include "test_fare_csv.moc"
