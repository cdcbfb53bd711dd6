// hy3tool yomi as a user runs it: the readings Open JTalk speaks, one line for each text or
// input line, the user's readings file, and what it says when it cannot run.
#include "Cp932.h"
#include "ToolRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

ToolRun hy3tool(const QStringList& arguments, const ToolRunOptions& options = {}) {
    return runTool(QStringLiteral(KNR_HY3TOOL), arguments, options);
}

// Finding the dictionary file does not prove that a voice is present, so the tool is also run on
// one kana and must exit with 0. The file check comes first, so no process starts when the
// dictionary is absent.
bool openJTalkInstalled() {
    return QFile::exists(QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic/sys.dic")) &&
           hy3tool({"yomi", "あ"}).exitCode == 0;
}

} // namespace

class TestYomi : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots and skips them when it fails, so they can rely on
    // the directory being there.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void printsTheSpokenReadingOfEachText_data();
    void printsTheSpokenReadingOfEachText();
    void readsPlaceNamesAsTheListsDo_data();
    void readsPlaceNamesAsTheListsDo();
    void saysWhatItCannotRun_data();
    void saysWhatItCannotRun();

private:
    // Shared by all the test functions as the tool's working directory. A yomi.csv written by one
    // row stays for the later ones, which is why the row for an absent file asks for another name,
    // missing.csv.
    QTemporaryDir dir_;
};

void TestYomi::printsTheSpokenReadingOfEachText_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("out");
    QTest::newRow("texts given")
        << QStringList{"次は、市役所前です。", "このバスは、駅前行きです。", "はい？いいえ。"}
        << QByteArray()
        << u"ツギワ、シヤクショマエデス\nコノバスワ、エキマエユキデス\nハイ？イーエ\n"_qs;
    QTest::newRow("bus words first") << QStringList{"バスが停まってから、お立ちください。"}
                                     << QByteArray() << u"バスガトマッテカラ、オタチクダサイ\n"_qs;
    // With no text among the arguments, the tool reads standard input. Three lines go in and three
    // come out: CR LF leaves no trace in the reading, and both the empty line and the lone ・ give
    // an empty line, so output can be matched to input by position.
    QTest::newRow("each input line, an empty one kept")
        << QStringList{} << QByteArray("\xE6\x9C\xAC\xE7\x94\xBA\r\n\r\n\xE3\x83\xBB\n")
        << u"ホンマチ\n\n\n"_qs; // 本町, nothing, ・
    QTest::newRow("お降りの方 as おおりのかた")
        << QStringList{"お降りの方は、お知らせください。"} << QByteArray()
        << u"オオリノカタワ、オシラセクダサイ\n"_qs;
    // Read to its end a line at a time: a first line far longer than any text spoken is cut
    // to what is spoken, and the lines after it are still read.
    QTest::newRow("input past 64 MiB")
        << QStringList{} << QByteArray((qint64(65) << 20), ' ') + "\n\xE6\x9C\xAC\xE7\x94\xBA\n"
        << u"\nホンマチ\n"_qs;
    // The same 本町 is read ホンマチ in the rows above, although yomi.csv lies in the working directory
    // then too: the file counts only when --yomi names it. Its ほんちょう is spoken with a long vowel,
    // hence ホンチョー.
    QTest::newRow("the user's readings")
        << QStringList{"--yomi", "yomi.csv"} << QByteArray("\xE6\x9C\xAC\xE7\x94\xBA\n")
        << u"ホンチョー\n"_qs;
}

void TestYomi::printsTheSpokenReadingOfEachText() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    if (!openJTalkInstalled())
        QSKIP("Open JTalk with its dictionary and a voice is not installed");
    // The readings file is written in CP932 with a comment line and CR LF ends, so the row that
    // uses it covers those as well. It is closed before the run so that the child process finds
    // all its bytes on disk.
    QFile yomi(dir_.filePath(QStringLiteral("yomi.csv")));
    QVERIFY(yomi.open(QIODevice::WriteOnly));
    yomi.write(Cp932::fromUnicode(u"# 表記,よみ\r\n本町,ほんちょう\r\n"_qs));
    yomi.close();
    const ToolRun run =
        hy3tool(QStringList{"yomi"} + arguments, {.workingDirectory = dir_.path(), .input = input});
    // Compared before the exit code because QCOMPARE leaves the function at the first mismatch: a
    // failed run then shows the tool's own message, not just a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), out);
}

// Debian's place-name lists through the real engine: names the dictionary reads as words.
void TestYomi::readsPlaceNamesAsTheListsDo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("out");
    QTest::newRow("a station") << u"次は、日暮里駅前です。"_qs
                               << u"ツギワ、ニッポリエキマエデス\n"_qs;
    QTest::newRow("a name before a compass point") << u"三輪北"_qs << u"ミワキタ\n"_qs;
    QTest::newRow("a town") << u"放出"_qs << u"ハナテン\n"_qs;
    QTest::newRow("a name the rules would misread") << u"御徒町"_qs << u"オカチマチ\n"_qs;
}

void TestYomi::readsPlaceNamesAsTheListsDo() {
    QFETCH(QString, text);
    QFETCH(QString, out);
    if (!openJTalkInstalled())
        QSKIP("Open JTalk with its dictionary and a voice is not installed");
    if (!QFile::exists(QStringLiteral("/usr/share/skk/SKK-JISYO.geo")))
        QSKIP("skkdic-extra is not installed: place names are read by the dictionary alone");
    const ToolRun run = hy3tool({"yomi", text}, {.workingDirectory = dir_.path()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.outText(), out);
}

void TestYomi::saysWhatItCannotRun_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("err");
    // The useless PATH hides Open JTalk even where it is installed, so the row gives the same
    // result on any machine.
    QTest::newRow("no Open JTalk")
        << QStringList{"yomi", "本町"} << QStringList{"PATH=/nonexistent"}
        << u"hy3tool: 音声合成(Open JTalkと辞書と音声)が見つかりません\n"_qs;
    QTest::newRow("no readings file")
        << QStringList{"yomi", "--yomi", "missing.csv", "本町"} << QStringList{}
        << u"missing.csv: 読み込めません: ファイルがありません\n"_qs;
    // The empty last column does not mean that the tool stays silent; it tells saysWhatItCannotRun
    // to check only how the usage text begins.
    QTest::newRow("--yomi without its file")
        << QStringList{"yomi", "--yomi"} << QStringList{} << QString();
}

// Nothing is skipped here when Open JTalk is absent, so the missing readings file has to be
// reported on such machines too.
void TestYomi::saysWhatItCannotRun() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, err);
    const ToolRun run =
        hy3tool(arguments, {.workingDirectory = dir_.path(), .environment = environment});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    if (err.isEmpty())
        QVERIFY(run.err.startsWith(u"使い方:"_qs));
    else
        QCOMPARE(run.err, err);
}

QTEST_GUILESS_MAIN(TestYomi)
#include "test_yomi.moc"
