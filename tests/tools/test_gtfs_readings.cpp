// A feed's stop names with their published readings as a user's readings file: both layouts of
// translations.txt, the names it cannot hold, and the file hy3tool writes.
#include "Cp932.h"
#include "GtfsImport.h"
#include "ToolRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Files = QHash<QString, QByteArray>;

// Flattens each finding into the line a user would read, so one QCOMPARE covers file, position,
// wording and order together.
QStringList findingTexts(const GtfsImport::ReadingsList& list) {
    QStringList texts;
    for (const FeedFinding& finding : list.findings)
        texts << formatDiagnostic(finding.file, finding.diagnostic);
    return texts;
}

} // namespace

class TestGtfsReadings : public QObject {
    Q_OBJECT
private slots:
    void listsEachNameWithItsReading_data();
    void listsEachNameWithItsReading();
    void hy3toolWritesTheFeedsReadings();
};

void TestGtfsReadings::listsEachNameWithItsReading_data() {
    QTest::addColumn<QByteArray>("stops");
    QTest::addColumn<QByteArray>("translations"); // empty: no translations.txt
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("findings");
    // S1 and S3b share the name 緑川町, so a correct list has one line for two stops.
    const QByteArray stops = "stop_id,stop_name,parent_station\nS1,緑川町,\nS2,三ノ橋,\n"
                             "S3,港西口,\nS3b,緑川町,\n";
    // Only the ja-Hrkt rows give a reading: the en row and the ja row add no line, so 港西口 is left
    // out without a finding. The spaces around みどりかわちょう are gone from the expected line.
    QTest::newRow("GTFS-JP's first layout: by the text, each name once")
        << stops
        << QByteArray("trans_id,lang,translation\n緑川町,ja-Hrkt, みどりかわちょう \n"
                      "緑川町,en,Midorikawa-cho\n三ノ橋,ja-Hrkt,さんのはし\n港西口,ja,港西口\n")
        << u"緑川町,みどりかわちょう\r\n三ノ橋,さんのはし\r\n"_qs << QStringList();
    // P1 has no translation of its own and shares its station P's name and reading, so the two
    // give one line. Q is matched by field_value because its record_id is empty. The trips row
    // must add nothing.
    QTest::newRow("current layout: by record, a pole by its station's")
        << QByteArray("stop_id,stop_name,parent_station\nP,港西口,\nP1,港西口,P\nQ,三ノ橋,\n")
        << QByteArray("table_name,field_name,language,translation,record_id,field_value\n"
                      "stops,stop_name,ja-Hrkt,こうさいぐち,P,\n"
                      "stops,stop_name,ja-Hrkt,さんのはし,,三ノ橋\n"
                      "trips,trip_headsign,ja-Hrkt,みどりかわちょう,,緑川町\n")
        << u"港西口,こうさいぐち\r\n三ノ橋,さんのはし\r\n"_qs << QStringList();
    QTest::newRow("names the file cannot hold")
        << QByteArray("stop_id,stop_name\nA,\"東,西\"\nB,𠮷野\nC,#1\nD,本町\nE,\"北\n南\"\n")
        << QByteArray("trans_id,lang,translation\n\"東,西\",ja-Hrkt,ひがしにし\n"
                      "𠮷野,ja-Hrkt,よしの\n#1,ja-Hrkt,いち\n本町,ja-Hrkt,ほんちょう\n"
                      "\"北\n南\",ja-Hrkt,きたみなみ\n")
        << u"本町,ほんちょう\r\n"_qs
        << QStringList{
               u"stops.txt:2:2: 警告: 停留所名「東,西」の読みは読みのファイルに書けません(カンマ、改行、前後の空白、先頭の#かCP932で表せない文字があります)"_qs,
               u"stops.txt:3:2: 警告: 停留所名「𠮷野」の読みは読みのファイルに書けません(カンマ、改行、前後の空白、先頭の#かCP932で表せない文字があります)"_qs,
               u"stops.txt:4:2: 警告: 停留所名「#1」の読みは読みのファイルに書けません(カンマ、改行、前後の空白、先頭の#かCP932で表せない文字があります)"_qs,
               u"stops.txt:6:2: 警告: 停留所名「北\n南」の読みは読みのファイルに書けません(カンマ、改行、前後の空白、先頭の#かCP932で表せない文字があります)"_qs};
    QTest::newRow("no translations") << stops << QByteArray() << QString() << QStringList();
}

void TestGtfsReadings::listsEachNameWithItsReading() {
    QFETCH(QByteArray, stops);
    QFETCH(QByteArray, translations);
    QFETCH(QString, lines);
    QFETCH(QStringList, findings);
    Files files{{"stops.txt", stops}};
    // An empty array leaves the key out of the feed altogether, which differs from a
    // translations.txt with no content.
    if (!translations.isEmpty())
        files.insert("translations.txt", translations);
    const GtfsImport::ReadingsList list =
        GtfsImport::readingsList(*GtfsFeed::fromFiles(std::move(files)));
    QCOMPARE(findingTexts(list), findings);
    // The rows leave out the heading line, so it is put in front here before the whole is compared
    // as CP932 bytes.
    QCOMPARE(list.cp932, Cp932::fromUnicode(u"# 表記,よみ\r\n"_qs + lines));
    // The heading is not a name: two expected lines mean 2, and the row without translations means
    // 0.
    QCOMPARE(list.names, int(lines.count(u'\n')));
}

void TestGtfsReadings::hy3toolWritesTheFeedsReadings() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("yomi.csv"));
    const ToolRun run =
        runTool(QStringLiteral(KNR_HY3TOOL),
                {"gtfs", QStringLiteral(KNR_SOURCE_DIR "/samples/gtfs"), "--yomi", out});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The 9 is the number of name lines compared below, without the heading.
    QCOMPARE(run.outText(), u"読み: 9件、出力: "_qs + out + u'\n');
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(
        file.readAll(),
        Cp932::fromUnicode(u"# 表記,よみ\r\n港駅前,みなとえきまえ\r\n市役所前,しやくしょまえ\r\n"
                           u"本町,ほんまち\r\n海辺通り,うみべどおり\r\n旅客埠頭,りょかくふとう\r\n"
                           u"灯台公園,とうだいこうえん\r\n高校前,こうこうまえ\r\n"
                           u"中央病院,ちゅうおうびょういん\r\n山手台,やまてだい\r\n"_qs));
    // A feed that cannot be found is status 2.
    const ToolRun missing =
        runTool(QStringLiteral(KNR_HY3TOOL), {"gtfs", dir.filePath("none.zip"), "--yomi", out});
    QCOMPARE(missing.exitCode, 2);
}

QTEST_GUILESS_MAIN(TestGtfsReadings)
#include "test_gtfs_readings.moc"
