/*
 * Gives CSV text to TapeCsv::convert in memory and checks both outcomes: the code page 932 bytes
 * of a good file and the messages for a bad one. No file is read or written. Diagnostics pass
 * through formatDiagnostic, so the tests pin the whole line a user sees, position included.
 */
#include "TapeCsv.h"

#include <QTest>

namespace {

// The file name is just the prefix for the messages; nothing opens it.
QStringList rendered(const Diagnostics& diagnostics) {
    QStringList lines;
    for (const Diagnostic& d : diagnostics)
        lines << formatDiagnostic(QStringLiteral("1.tape.csv"), d);
    return lines;
}

} // namespace

class TestTapeCsv : public QObject {
    Q_OBJECT
private slots:
    void writesCodePage932Lines();
    void reportsLineAndColumn_data();
    void reportsLineAndColumn();
};

// The heading and the # line give no entry, so four lines make two. Texts come out quoted whether
// or not they were quoted before, the leading space is kept, and lines end in CRLF.
void TestTapeCsv::writesCodePage932Lines() {
    const TapeCsv::Result result = TapeCsv::convert(
        "放送文,データ連動,チャイム\n# comment\n\"次は、駅前です。\",1,2\n ﾊﾞｽ,0,-1\n");
    QCOMPARE(rendered(result.diagnostics), QStringList());
    QCOMPARE(result.entries, 2);
    QCOMPARE(result.cp932, QByteArray("\"\x8e\x9f\x82\xcd\x81\x41\x89\x77\x91\x4f\x82\xc5\x82\xb7"
                                      "\x81\x42\",1,2\r\n\" \xca\xde\xbd\",0,-1\r\n"));
}

void TestTapeCsv::reportsLineAndColumn_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("two fields")
        << QByteArray("次は駅前,1,1\n終点です,1\n")
        << QStringList{"1.tape.csv:2: エラー: "
                       "欄が2つあります(放送文・データ連動・チャイムの3欄にして下さい)"};
    QTest::newRow("flag not 16-bit")
        << QByteArray("次は駅前,1,40000\n")
        << QStringList{
               "1.tape.csv:1:3: エラー: 「40000」は16ビットの整数(-32768～32767)ではありません"};
    QTest::newRow("empty link")
        << QByteArray("次は駅前,1,1\n終点です,,1\n")
        << QStringList{"1.tape.csv:2:2: エラー: 「」は16ビットの整数(-32768～32767)ではありません"};
    QTest::newRow("quote in the text")
        << QByteArray("\"「\"\"」\",1,1\n")
        << QStringList{"1.tape.csv:1:1: エラー: 放送文に「\"」や改行は使えません"};
    // The four UTF-8 bytes are one character, so it is reported as the third, after two kana and
    // kanji.
    QTest::newRow("character code page 932 lacks")
        << QByteArray("次は\xF0\x9F\x9A\x8C,1,1\n")
        << QStringList{"1.tape.csv:1:1: エラー: 放送文の「\xF0\x9F\x9A\x8C」(3文字目)はCP932"
                       "(シフトJIS)で表せません"};
    QTest::newRow("nothing to announce")
        << QByteArray("# only a comment\n")
        << QStringList{"1.tape.csv: エラー: 放送文が1件もありません"};
}

void TestTapeCsv::reportsLineAndColumn() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, messages);
    const TapeCsv::Result result = TapeCsv::convert(csv);
    // The whole list is compared, so a second message for the same fault would fail too.
    QCOMPARE(rendered(result.diagnostics), messages);
}

QTEST_GUILESS_MAIN(TestTapeCsv)
#include "test_tape_csv.moc"
