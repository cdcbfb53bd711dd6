// Importing a trip of a GTFS(-JP) feed: the fare table by each kind of fare rule, ticket numbers,
// readings from both translation layouts, findings for broken feeds, zip and folder alike.
#include "Cp932.h"
#include "GtfsImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zip.h>

// Runs GtfsImport over small feeds held in memory and compares the parts of its Result: the
// records, the tape, the report and the findings. Most tests start from threeStops or zonedLine,
// replace whole files in that map, import, and compare the outcome with a row from the matching
// _data slot. Helpers turn findings and tape into plain string lists, so a comparison also fixes
// their order. Later tests read the sample folder, zips written on the spot and real feeds through
// GtfsFeed, where a feed that opens may still hold an entry that cannot be read.
Q_DECLARE_METATYPE(GtfsImport::TicketRule)

namespace {

using Files = QHash<QString, QByteArray>;

// Three stops in three zones on route R1 of agency A1, at one fare; the tests change the fares.
Files threeStops() {
    // There is no fare_rules.txt here, so F0 is a flat 150 yen for every ride. R2 has a route but
    // no trip, which the test of a route without trips relies on, and the headsign 終点 is
    // deliberately no stop's name. Inserting under an existing key replaces that file, which is
    // how the tests vary the feed.
    return {
        {"fare_attributes.txt", "fare_id,price\nF0,150\n"},
        {"routes.txt", "route_id,agency_id,route_short_name\nR1,A1,5\nR2,A1,6\n"},
        {"trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,終点\n"},
        {"stops.txt", "stop_id,stop_name,zone_id\nS1,一丁目,Z1\nS2,二丁目,Z2\nS3,三丁目,Z3\n"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\nT1,S3,3\n"},
    };
}

// Selects by trip or route key and leaves the direction open. The feed is a temporary that is gone
// once this returns, so the Result must own everything it carries.
GtfsImport::Result import(const Files& files, const QString& select = QStringLiteral("T1"),
                          GtfsImport::TicketRule tickets = GtfsImport::TicketRule::Automatic) {
    return GtfsImport::import(*GtfsFeed::fromFiles(files), {select, std::nullopt, tickets});
}

// Each finding becomes one string of file, place, severity and message, such as "stops.txt:2:2:
// エラー: ...". Comparing whole lists checks the number and order of findings too, and an empty list
// means that nothing was reported.
QStringList findingTexts(const GtfsImport::Result& result) {
    QStringList texts;
    for (const FeedFinding& finding : result.findings)
        texts << formatDiagnostic(finding.file, finding.diagnostic);
    return texts;
}

// The tape is CP932 bytes, so it is decoded before it is split. Skipping empty parts drops the
// piece after the last CR LF, but it would hide blank lines and a missing final line end as well;
// sampleFeedImports checks the ending separately.
QStringList tapeLines(const GtfsImport::Result& result) {
    return Cp932::toUnicode(result.tape).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The fares of the three-stop trip in boarding order: 1->1, 1->2, 1->3, 2->2, 2->3, 3->3.
QList<int> pairFares(const std::vector<DataRec>& records) {
    // A record belongs to the stop where one gets off and a column to a ticket, so the ride 1->3
    // is records[2].col(1). Reading the boarding stop as the ticket number works only while each
    // of the three stops issues its own ticket. The caller must have three records, as the index
    // is not checked.
    QList<int> fares;
    for (int from = 1; from <= 3; ++from)
        for (int to = from; to <= 3; ++to)
            fares << records[size_t(to - 1)].col(from);
    return fares;
}

// Sequence numbers go up in tens, so they have gaps and differ from the stop's position. With the
// header on the first line, stop i stands on line i + 1: findings about the 41st stop therefore
// point at stop_times.txt:42.
QByteArray stopTimesOf(int count) {
    QByteArray text = "trip_id,stop_id,stop_sequence\n";
    for (int i = 1; i <= count; ++i)
        text += "T1,S" + QByteArray::number(i) + ',' + QByteArray::number(i * 10) + '\n';
    return text;
}

// zoneOf is given the stop number counted from 1, the same number that appears in the stop's id
// and name, so S7 gets zoneOf(7).
QByteArray stopsOf(int count, const std::function<QByteArray(int)>& zoneOf) {
    QByteArray text = "stop_id,stop_name,zone_id\n";
    for (int i = 1; i <= count; ++i)
        text += "S" + QByteArray::number(i) + ",停留所" + QByteArray::number(i) + ',' + zoneOf(i) +
                '\n';
    return text;
}

QByteArray number(int n) {
    return QByteArray::number(n);
}

// A trip of `count` stops, `perZone` stops to a zone, on route R1; a ride over d zones costs
// 100 + 50 d yen (zonedFare).
Files zonedLine(int count, int perZone) {
    // Starts from the three-stop feed for its routes and trip and overwrites the rest. With
    // fare_rules.txt present the fares go by zone pairs, and stops of one zone have equal fares to
    // every later stop, which makes each zone one fare section.
    Files files = threeStops();
    // Zones count from 0 while stops count from 1: with five stops to a zone, S1 to S5 are in Z0
    // and S6 opens Z1.
    files.insert("stops.txt",
                 stopsOf(count, [perZone](int i) { return "Z" + number((i - 1) / perZone); }));
    files.insert("stop_times.txt", stopTimesOf(count));
    // Rounds up, so that a last zone that is not full still counts: 41 stops by 5 give 45 / 5 = 9
    // zones, the ninth holding stop 41 alone.
    const int zones = (count + perZone - 1) / perZone;
    QByteArray attributes = "fare_id,price\n";
    QByteArray rules = "fare_id,origin_id,destination_id\n";
    // One fare for each distance in zones, F0 for a ride within a zone at 100 yen, F8 at 500 when
    // there are nine zones.
    for (int d = 0; d < zones; ++d)
        attributes += "F" + number(d) + ',' + number(100 + 50 * d) + '\n';
    // Rules are written for forward rides only, the zone of getting off never before that of
    // boarding. Nine zones give 45 rules.
    for (int from = 0; from < zones; ++from)
        for (int to = from; to < zones; ++to)
            rules += "F" + number(to - from) + ",Z" + number(from) + ",Z" + number(to) + '\n';
    files.insert("fare_attributes.txt", attributes);
    files.insert("fare_rules.txt", rules);
    return files;
}

// The expected fare, worked out apart from the importer. Each stop is turned into its zone before
// subtracting, since dividing the difference would miss a border: from stop 5 to stop 6 at five a
// zone is 5 / 5 - 4 / 5 = 1 zone and 150 yen, while (6 - 5) / 5 would give 0.
int zonedFare(int from, int to, int perZone) {
    return 100 + 50 * ((to - 1) / perZone - (from - 1) / perZone);
}

// The last stop is included only if the steps land on it: stopRange(1, 36, 5) gives the eight
// stops 1, 6, 11 and so on to 36.
QList<int> stopRange(int first, int last, int step = 1) {
    QList<int> stops;
    for (int stop = first; stop <= last; stop += step)
        stops << stop;
    return stops;
}

// Packs the files directly inside the folder, without subfolders, all with the one compression
// method. The method matters to the tests of misstated sizes, which try stored and deflated
// entries.
bool writeZip(const QString& path, const QString& folder, zip_int32_t method = ZIP_CM_DEFAULT) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // libzip does not copy a buffer source; it reads the bytes when zip_close writes the archive.
    // The contents must therefore outlive the loop. The vector may move its elements as it grows,
    // but a moved QByteArray keeps its heap block, so the pointers already handed over stay valid.
    std::vector<QByteArray> keep;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        keep.push_back(file.readAll());
        // The closing 0 tells libzip not to free the buffer, which belongs to keep.
        zip_source_t* source = zip_source_buffer(archive, keep.back().constData(),
                                                 zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, 0) : -1;
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), method, 0) != 0)
            return false;
    }
    // The archive is written to disk only here, so a failure to write shows up as this result and
    // not at the earlier calls.
    return zip_close(archive) == 0;
}

// Offsets in a central directory record: the checksum, the uncompressed size, the name's length,
// the name.
constexpr qsizetype ChecksumField = 16;
// Four bytes, little-endian, like the checksum. The compressed size is a separate field and is not
// touched, so changing this one alters what is claimed about the contents and not the contents.
constexpr qsizetype SizeField = 24;
constexpr qsizetype NameLengthField = 28;
// This is also the length of a record's fixed part: the name follows it at once.
constexpr qsizetype NameField = 46;

// Adds `delta` to a field of `name`'s record in the archive's central directory.
bool misstate(QByteArray& zip, const QByteArray& name, qsizetype field, int delta) {
    // The signature could turn up by chance in compressed data, so a hit counts only if the name
    // fits too. The search resumes one byte further on, not after a whole record, because a chance
    // hit has no meaningful length.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0;
         at = zip.indexOf("PK\x01\x02", at + 1)) {
        const auto* record = reinterpret_cast<const uchar*>(zip.constData() + at);
        // The bounds check has to come first: the two tests after it read up to the end of the
        // name. Comparing the length as well keeps a longer name that merely begins with this one
        // from matching.
        if (zip.size() < at + NameField + name.size() ||
            qFromLittleEndian<quint16>(record + NameLengthField) != name.size() ||
            zip.mid(at + NameField, name.size()) != name)
            continue;
        // The value is read before zip.data() is called, since that call may detach the array and
        // leave record pointing into the old copy.
        const quint32 size = qFromLittleEndian<quint32>(record + field);
        // The sum is made in 64 bits and then cut to 32, so a negative delta needs no special case
        // and a checksum of 0xFFFFFFFF plus 1 wraps to 0.
        qToLittleEndian<quint32>(quint32(qint64(size) + delta), zip.data() + at + field);
        return true;
    }
    return false;
}

// Both macros must be string literals supplied by the build; this one is joined to the rest of the
// path at compile time.
const QString SampleFeed = QStringLiteral(KNR_SOURCE_DIR "/samples/gtfs");
const QString RealFeeds = QStringLiteral(KNR_REAL_FEEDS);

// An absent direction is a value of its own and not the same as 0, so a route whose trips give 0
// in some rows and nothing in others makes two pairs.
struct RouteDirection {
    QString route;
    std::optional<int> direction;
    bool operator==(const RouteDirection&) const = default;
};

// Every route of the feed in each direction its trips give, in the order of trips.txt.
std::vector<RouteDirection> routeDirections(const GtfsFeed& feed) {
    // Needed by the table reader but not looked at: the callers check the feed's findings through
    // the import itself.
    FeedFindings findings;
    GtfsTable trips(QStringLiteral("trips.txt"), {{"route_id", true}, {"direction_id"}}, findings);
    std::vector<RouteDirection> found;
    trips.read(feed.read(QStringLiteral("trips.txt")).bytes, [&](const GtfsTable::Row& row) {
        // A blank field has to become nullopt before the conversion, because toInt() returns 0 for
        // empty text and would turn it into direction 0.
        const QString direction = row.text(1).trimmed();
        const RouteDirection pair{row.text(0), direction.isEmpty()
                                                   ? std::nullopt
                                                   : std::optional<int>(direction.toInt())};
        // A linear search keeps the pairs in the order of their first trip, and with a few dozen
        // pairs in a feed it costs little.
        if (std::find(found.begin(), found.end(), pair) == found.end())
            found.push_back(pair);
    });
    return found;
}

// A real feed from beside the repository; the test skips without it.
#define OPEN_REAL_FEED(variable, name)                                                             \
    const QString variable##Path = RealFeeds + u'/' + (name) + QStringLiteral(".zip");             \
    if (!QFileInfo::exists(variable##Path))                                                        \
        QSKIP(qPrintable(QStringLiteral("実際のフィード%1がありません").arg(variable##Path)));     \
    QString variable##Problem;                                                                     \
    const std::unique_ptr<GtfsFeed> variable = GtfsFeed::open(variable##Path, variable##Problem);  \
    QVERIFY2(variable, qPrintable(variable##Problem))

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of the
// slot of the same name with _data. The class has no fields: each test makes or opens its own
// feed, so none depends on another having run.
class TestGtfs : public QObject {
    Q_OBJECT
private slots:
    void faresByRuleKind_data();
    void faresByRuleKind();
    void routeWithoutFaresIsWarned_data();
    void routeWithoutFaresIsWarned();
    void headsignEndingInGoing_data();
    void headsignEndingInGoing();
    void readings_data();
    void readings();
    void twoReadingsKeepTheFirst_data();
    void twoReadingsKeepTheFirst();
    void readingsThatWillSoundWrong_data();
    void readingsThatWillSoundWrong();
    void chime2AtInterchanges_data();
    void chime2AtInterchanges();
    void listsEveryRouteAndDirection();
    void brokenFeeds_data();
    void brokenFeeds();
    void tripOf302StopsIsRefused();
    void ticketsBeyond40ShareTheLastCell();
    void ticketNumbering_data();
    void ticketNumbering();
    void stopsWithoutPickupIssueNoTicket_data();
    void stopsWithoutPickupIssueNoTicket();
    void sampleFeedImports();
    void realFeedsImportEveryRoute_data();
    void realFeedsImportEveryRoute();
    void realFeedCells_data();
    void realFeedCells();
    void zipAndFolderGiveTheSameRoute();
    void brokenZipIsNotAFeed();
    void entryMisstatedInTheDirectoryIsDamaged_data();
    void entryMisstatedInTheDirectoryIsDamaged();
    void csvAsGtfsWritesIt();
    void nameOutsideCodePage932IsWarnedWhereServed();
};

// The fares are listed in the order of pairFares, six rides for three stops. The report text names
// the kinds of rule that were used and counts the rides, including those from a stop to itself,
// for which no rule was found.
void TestGtfs::faresByRuleKind_data() {
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("rules"); // empty: no fare_rules.txt
    QTest::addColumn<QList<int>>("fares");
    QTest::addColumn<QString>("report");

    const QByteArray threeFares = "fare_id,price\nF1,150\nF2,200\nF3,250\n";
    QTest::newRow("origin and destination zones")
        << threeFares
        << QByteArray("fare_id,origin_id,destination_id\nF1,Z1,Z1\nF1,Z2,Z2\nF1,Z3,Z3\n"
                      "F2,Z1,Z2\nF2,Z2,Z3\nF3,Z1,Z3\n")
        << QList<int>{150, 200, 250, 150, 200, 150}
        << "運賃: 発着ゾーン(origin_id・destination_id)、規則のない組0件(0円)";
    // Only the rule from Z3 to Z3 is left out, so the sixth fare is 0 and the count is 1. The
    // columns are also in another order than in the row before, which must make no difference.
    QTest::newRow("a pair without a rule is 0 and counted")
        << threeFares
        << QByteArray("destination_id,fare_id,origin_id\nZ1,F1,Z1\nZ2,F1,Z2\nZ2,F2,Z1\n"
                      "Z3,F2,Z2\nZ3,F3,Z1\n")
        << QList<int>{150, 200, 250, 150, 200, 0}
        << "運賃: 発着ゾーン(origin_id・destination_id)、規則のない組1件(0円)";
    // The set of a fare's zones must equal the zones passed, neither more nor fewer. The ride 1->2
    // passes Z1 and Z2: F1 (Z1 alone, 100) and F4 (Z2 alone, 120) are cheaper but do not match, so
    // F2 gives 200.
    QTest::newRow("contains: exactly the zones passed")
        << QByteArray("fare_id,price\nF1,100\nF2,200\nF3,300\nF4,120\nF5,170\nF6,140\n")
        << QByteArray("fare_id,contains_id\nF1,Z1\nF2,Z1\nF2,Z2\nF3,Z1\nF3,Z2\nF3,Z3\nF4,Z2\n"
                      "F5,Z2\nF5,Z3\nF6,Z3\n")
        << QList<int>{100, 200, 300, 120, 170, 140}
        << "運賃: 通過ゾーン(contains_id)、規則のない組0件(0円)";
    // F2 is cheaper but bound to R2. If the route were ignored, the lowest price would win and
    // every cell would be 100.
    QTest::newRow("route-bound") << QByteArray("fare_id,price\nF1,300\nF2,100\n")
                                 << QByteArray("fare_id,route_id\nF1,R1\nF2,R2\n")
                                 << QList<int>{300, 300, 300, 300, 300, 300}
                                 << "運賃: 路線(route_id)、規則のない組0件(0円)";
    QTest::newRow("flat fare without rules")
        << QByteArray("fare_id,price\nF1,220\n") << QByteArray()
        << QList<int>{220, 220, 220, 220, 220, 220}
        << "運賃: 均一運賃(規則のない運賃)、規則のない組0件(0円)";
    // R1 belongs to A1 in routes.txt, so only F2 applies. The other agency's fare is the lower
    // one, so that ignoring agency_id would show as 220.
    QTest::newRow("flat fare of another agency does not apply")
        << QByteArray("fare_id,price,agency_id\nF1,220,A2\nF2,260,A1\n") << QByteArray()
        << QList<int>{260, 260, 260, 260, 260, 260}
        << "運賃: 均一運賃(規則のない運賃)、規則のない組0件(0円)";
    // An empty field in a rule sets no condition. F1 fits every ride on R1, F2 any ride boarding
    // in Z1, so the three rides from stop 1 take the lower 250 and the other three stay at 300.
    // The price written 250.0 must read as 250 yen.
    QTest::newRow("the lowest matching price")
        << QByteArray("fare_id,price\nF1,300\nF2,250.0\n")
        << QByteArray("fare_id,route_id,origin_id\nF1,R1,\nF2,,Z1\n")
        << QList<int>{250, 250, 250, 300, 300, 300}
        << "運賃: 発着ゾーン(origin_id・destination_id)・路線(route_id)、規則のない組0件(0円)";
    // All six rides count as having no rule, and the records are still made. The warning this
    // causes is taken out in the test body.
    QTest::newRow("no fares in the feed")
        << QByteArray() << QByteArray() << QList<int>{0, 0, 0, 0, 0, 0}
        << "運賃: なし、規則のない組6件(0円)";
}

// The warning names the file in which the fare is lacking: fare_attributes.txt if it is absent or
// none of its fares applies without rules, fare_rules.txt if there are rules but none fits the
// trip.
void TestGtfs::routeWithoutFaresIsWarned_data() {
    QTest::addColumn<QByteArray>("attributes"); // empty: no fare_attributes.txt
    QTest::addColumn<QByteArray>("rules");      // empty: no fare_rules.txt
    QTest::addColumn<QStringList>("findings");

    QTest::newRow("no fare files")
        << QByteArray() << QByteArray()
        << QStringList{"fare_attributes.txt: 警告: ファイルがありません: 便「T1」(系統「R1」)の"
                       "運賃はすべて0円になります"};
    QTest::newRow("rules for other routes only")
        << QByteArray("fare_id,price\nF1,300\n") << QByteArray("fare_id,route_id\nF1,R2\n")
        << QStringList{"fare_rules.txt: 警告: 便「T1」(系統「R1」)にはどの運賃も当てはまりません: "
                       "運賃はすべて0円になります"};
    QTest::newRow("a fare of another agency, no rules")
        << QByteArray("fare_id,price,agency_id\nF1,220,A2\n") << QByteArray()
        << QStringList{"fare_attributes.txt: 警告: 便「T1」(系統「R1」)にはどの運賃も当てはまり"
                       "ません: 運賃はすべて0円になります"};
    // Only 1->2 has a fare and the other rides are 0. The warning is for a trip with no fare at
    // all; single gaps are counted in the report instead.
    QTest::newRow("some pairs without a rule: no warning")
        << QByteArray("fare_id,price\nF1,150\n")
        << QByteArray("fare_id,origin_id,destination_id\nF1,Z1,Z2\n") << QStringList();
    // What counts is that a fare matched, not that its price is above 0, so a feed of free rides
    // must not be reported as lacking fares.
    QTest::newRow("a free ride is a fare")
        << QByteArray("fare_id,price\nF1,0\n") << QByteArray() << QStringList();
}

// The file is still made (every cell 0), with a warning saying so.
void TestGtfs::routeWithoutFaresIsWarned() {
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, rules);
    QFETCH(QStringList, findings);
    Files files = threeStops();
    // threeStops brings its own fare F0, so it has to go first; otherwise the rows with empty
    // attributes would still find a flat fare.
    files.remove("fare_attributes.txt");
    if (!attributes.isEmpty())
        files.insert("fare_attributes.txt", attributes);
    if (!rules.isEmpty())
        files.insert("fare_rules.txt", rules);
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result), findings);
    // A warning leaves the result usable, with one record a stop. An error empties it, as
    // brokenFeeds checks.
    QCOMPARE(result.records.size(), size_t(3));
}

// Puts the row's fare files into the three-stop feed and checks every ride, the cells of tickets
// not yet issued, and the third report line.
void TestGtfs::faresByRuleKind() {
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, rules);
    QFETCH(QList<int>, fares);
    QFETCH(QString, report);
    Files files = threeStops();
    files.remove("fare_attributes.txt");
    if (!attributes.isEmpty())
        files.insert("fare_attributes.txt", attributes);
    if (!rules.isEmpty())
        files.insert("fare_rules.txt", rules);
    const GtfsImport::Result result = import(files);
    QStringList findings = findingTexts(result);
    // Only this exact text is removed, for the row without fares, and any other finding still
    // fails the next check. Should it turn up in a row that has fares, the zeros would fail the
    // comparison of fares.
    findings.removeAll(
        u"fare_attributes.txt: 警告: ファイルがありません: 便「T1」(系統「R1」)の運賃"
        "はすべて0円になります"_qs); // as routeWithoutFaresIsWarned shows
    QCOMPARE(findings, QStringList());
    QCOMPARE(pairFares(result.records), fares);
    // Tickets not issued yet stay 0.
    QCOMPARE(result.records[0].col(2), int16_t(0));
    QCOMPARE(result.records[1].col(3), int16_t(0));
    // The report's lines have fixed places: the trip first, then the tickets, then the fares.
    // value() gives an empty string if the report is shorter, so the test fails instead of
    // stopping the program.
    QCOMPARE(result.report.value(2), report);
}

// The announcement adds 行きです by itself, so a headsign that already ends in 行 or 行き would be spoken
// with it twice. The rows fix what is cut from the headsign and what from its reading.
void TestGtfs::headsignEndingInGoing_data() {
    QTest::addColumn<QByteArray>("headsign");
    QTest::addColumn<QByteArray>("reading"); // in ja-Hrkt; empty: none
    QTest::addColumn<QString>("destination");

    QTest::newRow("行") << QByteArray("芝浦車庫行") << QByteArray() << "芝浦車庫";
    QTest::newRow("行き") << QByteArray("芝浦車庫行き") << QByteArray() << "芝浦車庫";
    // The space after 行 must not hide the ending, and it goes along with it. The space in front is
    // kept.
    QTest::newRow("行 and a space") << QByteArray(" 芝浦車庫行 ") << QByteArray() << " 芝浦車庫";
    QTest::newRow("reading in ゆき")
        << QByteArray("芝浦車庫行") << QByteArray("しばうらしゃこゆき") << "しばうらしゃこ";
    QTest::newRow("reading in いき")
        << QByteArray("芝浦車庫行き") << QByteArray("しばうらしゃこいき") << "しばうらしゃこ";
    QTest::newRow("reading in katakana")
        << QByteArray("芝浦車庫行") << QByteArray("シバウラシャコユキ") << "シバウラシャコ";
    QTest::newRow("reading without it")
        << QByteArray("芝浦車庫行") << QByteArray("しばうらしゃこ") << "しばうらしゃこ";
    // Only a headsign that says 行 loses it: a place may be read ending in ゆき.
    QTest::newRow("a name read みゆき") << QByteArray("深雪") << QByteArray("みゆき") << "みゆき";
    QTest::newRow("行 in the middle") << QByteArray("行徳駅") << QByteArray() << "行徳駅";
    // Cutting 行 leaves nothing, so the name of the last stop served, 三丁目, takes its place.
    QTest::newRow("nothing but 行: the terminus") << QByteArray("行") << QByteArray() << "三丁目";
}

void TestGtfs::headsignEndingInGoing() {
    QFETCH(QByteArray, headsign);
    QFETCH(QByteArray, reading);
    QFETCH(QString, destination);
    Files files = threeStops();
    files.insert("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1," + headsign + '\n');
    // The reading is tied to the trip by record_id T1, in the layout that names table and field.
    if (!reading.isEmpty())
        files.insert("translations.txt", "table_name,field_name,language,translation,record_id\n"
                                         "trips,trip_headsign,ja-Hrkt," +
                                             reading + ",T1\n");
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result), QStringList());
    QCOMPARE(tapeLines(result).value(0),
             QStringLiteral("\"ご乗車ありがとうございます。このバスは、%1行きです。\",0,1")
                 .arg(destination));
}

// Two layouts are covered: one keyed by the text itself in trans_id, the other by table and field
// with either record_id or field_value. The second column is the greeting with the headsign, the
// third the announcement of stop 2.
void TestGtfs::readings_data() {
    QTest::addColumn<QByteArray>("translations");
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<QString>("second");

    // The greeting when the headsign has no reading: the written 終点 is used.
    const QString unread =
        QStringLiteral("\"ご乗車ありがとうございます。このバスは、終点行きです。\",0,1");
    QTest::newRow("GTFS-JP's first layout")
        << QByteArray("trans_id,lang,translation\n二丁目,en,Nichome\n二丁目,ja-Hrkt,にちょうめ\n"
                      "終点,ja-Hrkt,しゅうてん\n")
        << QStringLiteral("\"ご乗車ありがとうございます。このバスは、しゅうてん行きです。\",0,1")
        << QStringLiteral("\"次は、にちょうめです。\",1,1");
    // The last row is about a stop S9 that the feed does not have. It is passed over without a
    // finding.
    QTest::newRow("current layout by record")
        << QByteArray("table_name,field_name,language,translation,record_id,field_value\n"
                      "stops,stop_name,ja-Hrkt,にちょうめ,S2,\n"
                      "trips,trip_headsign,ja-Hrkt,しゅうてん,T1,\n"
                      "stops,stop_name,ja-Hrkt,さんちょうめ,S9,\n")
        << QStringLiteral("\"ご乗車ありがとうございます。このバスは、しゅうてん行きです。\",0,1")
        << QStringLiteral("\"次は、にちょうめです。\",1,1");
    // Both rows have the value 二丁目 but belong to different tables. The second must not replace the
    // stop's reading, and it does not reach the greeting either, since the headsign is 終点.
    QTest::newRow("current layout by value, columns in another order")
        << QByteArray("language,field_value,translation,record_id,table_name,field_name\n"
                      "ja-Hrkt,二丁目,にちょうめ,,stops,stop_name\n"
                      "ja-Hrkt,二丁目,ふたちょうめ,,trips,trip_headsign\n")
        << unread << QStringLiteral("\"次は、にちょうめです。\",1,1");
    // Language tags are case-insensitive.
    QTest::newRow("first layout, tag in lower case")
        << QByteArray("trans_id,lang,translation\n二丁目,ja-hrkt,にちょうめ\n") << unread
        << QStringLiteral("\"次は、にちょうめです。\",1,1");
    QTest::newRow("current layout, tag in upper case")
        << QByteArray("table_name,field_name,language,translation,record_id\n"
                      "stops,stop_name,JA-HRKT,にちょうめ,S2\n")
        << unread << QStringLiteral("\"次は、にちょうめです。\",1,1");
    // ja-Latn shares its language with ja-Hrkt but not its script, so comparing only the part
    // before the hyphen would wrongly take nichome as the reading.
    QTest::newRow("another language is no reading")
        << QByteArray("table_name,field_name,language,translation,record_id\n"
                      "stops,stop_name,ja-Latn,nichome,S2\n")
        << unread << QStringLiteral("\"次は、二丁目です。\",1,1");
    QTest::newRow("no reading: the name")
        << QByteArray("trans_id,lang,translation\n二丁目,en,Nichome\n") << unread
        << QStringLiteral("\"次は、二丁目です。\",1,1");
}

void TestGtfs::readings() {
    QFETCH(QByteArray, translations);
    QFETCH(QString, greeting);
    QFETCH(QString, second);
    Files files = threeStops();
    files.insert("translations.txt", translations);
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result), QStringList());
    const QStringList lines = tapeLines(result);
    // Three stops make three lines: the greeting at the first stop, then one announcement each for
    // the second and the third. The size is checked before the list is indexed.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], greeting);
    QCOMPARE(lines[1], second);
    // The reading goes to the tape only; the record keeps the name as written in stops.txt.
    QCOMPARE(result.records[1].Chimei(), QStringLiteral("二丁目"));
}

// Two readings conflict if table, field, key and language agree and the text differs. The finding
// stands at the later one and points at its translation column, the third in the first layout and
// the fourth in the current one.
void TestGtfs::twoReadingsKeepTheFirst_data() {
    QTest::addColumn<QByteArray>("translations");
    QTest::addColumn<QStringList>("findings");

    const QByteArray current = "table_name,field_name,language,translation,record_id,field_value\n";
    // The English row in between is no reading and raises no conflict, but it still counts as a
    // line, so the second reading is found at 4:3.
    QTest::newRow("first layout")
        << QByteArray("trans_id,lang,translation\n二丁目,ja-Hrkt,にちょうめ\n二丁目,en,Nichome\n"
                      "二丁目,ja-Hrkt,ふたちょうめ\n")
        << QStringList{
               "translations.txt:4:3: 警告: 「二丁目」に二つの読み「にちょうめ」と「ふたちょう"
               "め」があります(初めの「にちょうめ」を使います)"};
    // The tags differ in case only, ja-Hrkt and ja-hrkt, and so count as the same language.
    QTest::newRow("by record")
        << current +
               "stops,stop_name,ja-Hrkt,にちょうめ,S2,\nstops,stop_name,ja-hrkt,ふたちょうめ,S2,\n"
        << QStringList{
               "translations.txt:3:4: 警告: 「S2」に二つの読み「にちょうめ」と「ふたちょうめ」"
               "があります(初めの「にちょうめ」を使います)"};
    QTest::newRow("by value")
        << current + "stops,stop_name,ja-Hrkt,にちょうめ,,二丁目\n"
                     "stops,stop_name,ja-Hrkt,ふたちょうめ,,二丁目\n"
        << QStringList{
               "translations.txt:3:4: 警告: 「二丁目」に二つの読み「にちょうめ」と「ふたちょう"
               "め」があります(初めの「にちょうめ」を使います)"};
    QTest::newRow("the same reading twice") << current + "stops,stop_name,ja-Hrkt,にちょうめ,S2,\n"
                                                         "stops,stop_name,ja-Hrkt,にちょうめ,S2,\n"
                                            << QStringList();
    // The key 二丁目 is used once for stop names and once for headsigns. These are separate entries,
    // so there is no conflict.
    QTest::newRow("one key in two tables")
        << current + "stops,stop_name,ja-Hrkt,にちょうめ,,二丁目\n"
                     "trips,trip_headsign,ja-Hrkt,ふたちょうめ,,二丁目\n"
        << QStringList();
}

void TestGtfs::twoReadingsKeepTheFirst() {
    QFETCH(QByteArray, translations);
    QFETCH(QStringList, findings);
    Files files = threeStops();
    files.insert("translations.txt", translations);
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result), findings);
    // The first reading is used in every row, also in those where no warning is expected.
    QCOMPARE(tapeLines(result).value(1), QStringLiteral("\"次は、にちょうめです。\",1,1"));
}

// The expected problems are only the ends of the messages; the test puts the place, the name and
// the reading in front. An empty list means the reading passes without a warning.
void TestGtfs::readingsThatWillSoundWrong_data() {
    QTest::addColumn<QString>("name"); // of stop S2, or the headsign with "trips"
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QStringList>("problems"); // of the warnings, after the reading

    QTest::newRow("brackets") << "了義寺（半僧坊）前"
                              << "stops"
                              << "りょうぎじ（はんそうぼう）まえ"
                              << QStringList{"に括弧があります"};
    QTest::newRow("kanji") << "米田"
                           << "stops"
                           << "米田" << QStringList{"に漢字があります"};
    QTest::newRow("full-width Latin") << "Ｂバリ通り"
                                      << "stops"
                                      << "Ｂばりとおり" << QStringList{"にラテン文字があります"};
    // One reading can have several problems. Each gets its own warning, brackets before kanji.
    QTest::newRow("brackets and kanji")
        << "米田（東）"
        << "stops"
        << "米田（ひがし）" << QStringList{"に括弧があります", "に漢字があります"};
    // The reading covers only the part before the first ・ of a much longer name.
    QTest::newRow("cut short") << "カフェすえひろ・西本整形外科・リハビリクリニック"
                               << "stops"
                               << "かふぇすえひろ・"
                               << QStringList{"は名前に比べてずっと短く、途中で切れているようです"};
    QTest::newRow("a headsign in Latin letters")
        << "JR岐阜駅"
        << "trips"
        << "JRぎふえき" << QStringList{"にラテン文字があります"};
    // The reading leaves out the bracketed part of the name, which is not to be mistaken for a
    // reading cut short.
    QTest::newRow("a qualifier in brackets left unread") << "三川目（みーばす専用）"
                                                         << "stops"
                                                         << "みかわめ" << QStringList();
    // Digits in the name are no fault of the reading, which here is written out in full in
    // hiragana.
    QTest::newRow("digits in the name") << "3丁目"
                                        << "stops"
                                        << "さんちょうめ" << QStringList();
    // Katakana and the mark ー are as good as hiragana in a reading; neither may be taken for
    // kanji.
    QTest::newRow("katakana and the long vowel mark") << "スーパー三心"
                                                      << "stops"
                                                      << "スーパーサンシン" << QStringList();
}

// Passed on as they stand, with a warning each at the reading's place in translations.txt.
void TestGtfs::readingsThatWillSoundWrong() {
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(QString, reading);
    QFETCH(QStringList, problems);
    Files files = threeStops();
    // The table column decides where the name goes: to the trip's headsign or to the middle stop
    // S2. The same choice picks the field and record id of the translation and the tape line to
    // look at.
    const bool headsign = table == u"trips";
    if (headsign)
        files.insert("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1," + name.toUtf8() + '\n');
    else
        files.insert("stops.txt",
                     "stop_id,stop_name\nS1,一丁目\nS2," + name.toUtf8() + "\nS3,三丁目\n");
    // The reading is in the fourth column of the only data row, which is why every expected
    // warning is placed at 2:4.
    files.insert("translations.txt", "table_name,field_name,language,translation,record_id\n" +
                                         QStringLiteral("%1,%2,ja-Hrkt,%3,%4\n")
                                             .arg(table, headsign ? "trip_headsign" : "stop_name",
                                                  reading, headsign ? "T1" : "S2")
                                             .toUtf8());
    const GtfsImport::Result result = import(files);
    QStringList findings;
    for (const QString& problem : problems)
        findings << QStringLiteral("translations.txt:2:4: 警告: 「%1」の読み「%2」%3(そのまま読み"
                                   "上げます)")
                        .arg(name, reading, problem);
    QCOMPARE(findingTexts(result), findings);
    QVERIFY(tapeLines(result).value(headsign ? 0 : 1).contains(reading));
}

// A stop gets chime 2 when a route of another line stops anywhere in the same station, with
// parent_station tying the poles together. The rows vary one thing at a time: the route of T2, the
// pole it uses, and whether the stop has a station at all.
void TestGtfs::chime2AtInterchanges_data() {
    QTest::addColumn<QByteArray>("middle");     // the middle stop of T1 (route R1)
    QTest::addColumn<QByteArray>("otherRoute"); // of trip T2
    QTest::addColumn<QByteArray>("otherStop");  // where T2 stops
    QTest::addColumn<int>("chime");             // of T1's middle stop

    QTest::newRow("a pole of a station only its own route serves")
        << QByteArray("ST_1") << QByteArray("R1") << QByteArray("ST_2") << 1;
    QTest::newRow("another route at another pole of the station")
        << QByteArray("ST_1") << QByteArray("R2") << QByteArray("ST_2") << 2;
    QTest::newRow("another route at the same pole")
        << QByteArray("ST_1") << QByteArray("R2") << QByteArray("ST_1") << 2;
    // T2 names the station ST itself as its stop instead of one of the poles. It must still be
    // joined with ST_1, whose parent it is.
    QTest::newRow("another route at the station itself")
        << QByteArray("ST_1") << QByteArray("R2") << QByteArray("ST") << 2;
    // R1 and R3 have the same jp_parent_route_id, LINE, and so count as one line: changing between
    // them is no interchange.
    QTest::newRow("a route of the same parent route")
        << QByteArray("ST_1") << QByteArray("R3") << QByteArray("ST_2") << 1;
    // Both routes stop at S2 itself, yet it has no parent_station, and without a station there is
    // no interchange.
    QTest::newRow("another route at a stop without a station")
        << QByteArray("S2") << QByteArray("R2") << QByteArray("S2") << 1;
}

void TestGtfs::chime2AtInterchanges() {
    QFETCH(QByteArray, middle);
    QFETCH(QByteArray, otherRoute);
    QFETCH(QByteArray, otherStop);
    QFETCH(int, chime);
    Files files = threeStops();
    files.insert("routes.txt", "route_id,agency_id,route_short_name,jp_parent_route_id\n"
                               "R1,A1,5,LINE\nR2,A1,6,\nR3,A1,7,LINE\n");
    files.insert("trips.txt", "route_id,trip_id\nR1,T1\n" + otherRoute + ",T2\n");
    files.insert("stops.txt", "stop_id,stop_name,zone_id,parent_station\nS1,一丁目,Z1,\n"
                              "ST,駅前,,\nST_1,駅前,Z2,ST\nST_2,駅前,Z2,ST\nS2,二丁目,Z2,\n"
                              "S3,三丁目,Z3,\n");
    // T2 always runs on to S3, so two routes can meet there as well. That does not matter to the
    // result: S3 has no station, and the last stop has chime 3.
    files.insert("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1," + middle +
                                       ",2\nT1,S3,3\nT2," + otherStop + ",1\nT2,S3,2\n");
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result), QStringList());
    QList<int> chimes;
    for (const DataRec& rec : result.records)
        chimes << rec.col(GtfsImport::ChimeColumn);
    // The first stop has chime 1 here and the last one 3; only the middle value depends on the
    // row.
    QCOMPARE(chimes, (QList<int>{1, chime, 3}));
    // The last field of a tape line is the chime and must agree with the record's chime column.
    // One character is enough, as the chimes here have one digit.
    QCOMPARE(tapeLines(result).value(1).right(1), QString::number(chime));
}

// One feed holds routes in different states: good in two directions, without fares, not
// importable, and missing from routes.txt. Trouble with one must not keep the others from being
// listed.
void TestGtfs::listsEveryRouteAndDirection() {
    Files files = threeStops();
    files.insert("routes.txt", "route_id,route_short_name,route_long_name\nR1,5,本線\nR2,急行,\n"
                               "R3,,\n");
    // R1 has two trips in direction 0, T1 with three stops and T2 with two. They share one entry,
    // which counts both trips but shows the headsign and stops of the longer T1. R9 comes first
    // here and is still listed last.
    files.insert("trips.txt", "route_id,trip_id,trip_headsign,direction_id\nR9,T5,,\n"
                              "R1,T1,終点,0\nR1,T2,二丁目,0\nR1,T3,一丁目行,1\nR2,T4,,\nR3,T6,,\n");
    files.insert("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\nT1,S3,3\n"
                                   "T2,S1,1\nT2,S2,2\nT3,S3,1\nT3,S2,2\nT3,S1,3\nT4,S1,1\n"
                                   "T4,S2,2\nT4,S3,3\nT5,S1,1\nT5,S2,2\nT5,S3,3\nT6,S1,1\n"
                                   "T6,S9,2\n");
    // R1 at one fare, R2 at none, R9 (not in routes.txt) from zone Z1 only.
    files.insert("fare_attributes.txt", "fare_id,price\nF1,150\nF2,200\n");
    files.insert("fare_rules.txt", "fare_id,route_id,origin_id\nF1,R1,\nF2,R9,Z1\n");
    const GtfsImport::Listing listing = GtfsImport::list(*GtfsFeed::fromFiles(files));
    // Findings about single routes do not make the feed as a whole unreadable, so this stays empty
    // although an error follows below.
    QCOMPARE(listing.unreadable, QString());
    QStringList findings;
    for (const FeedFinding& finding : listing.findings)
        findings << formatDiagnostic(finding.file, finding.diagnostic);
    // R2 gets a warning, since no fare fits it, and R3 an error for its unknown stop S9. R9, with
    // fares for only some of its rides, gets no finding; its line in the listing says so instead.
    QCOMPARE(
        findings,
        (QStringList{"fare_rules.txt: 警告: 便「T4」(系統「R2」)にはどの運賃も当てはまりません: "
                     "運賃はすべて0円になります",
                     "stop_times.txt:17:2: エラー: 停留所「S9」はstops.txtにありません"}));
    QStringList lines;
    for (const GtfsImport::ListedRoute& route : listing.routes)
        lines << GtfsImport::listLine(route);
    // R2's short name 急行 is not a number, so it is listed as 番号なし like the routes without a name.
    // For R9 the fare covers boarding in Z1 only: of the rides 1->2, 1->3 and 2->3 just the last
    // has none, hence 1組. Rides from a stop to itself are not counted here, unlike in the report.
    QCOMPARE(
        lines,
        (QStringList{
            "5: 系統「R1」(5、本線)、方向0、行先「終点」、停留所3件、便2本、整理券1～3、運賃あり",
            "5: 系統「R1」(5、本線)、方向1、行先「一丁目行」、停留所3件、便1本、整理券1～3、"
            "運賃あり",
            "番号なし: 系統「R2」(急行)、行先なし、停留所3件、便1本、整理券1～3、運賃なし(すべて"
            "0円)",
            "番号なし: 系統「R3」、行先なし、停留所2件、便1本、取り込めません",
            "番号なし: 系統「R9」、行先なし、停留所3件、便1本、整理券1～3、運賃は一部だけ(運賃"
            "のない乗車1組)"}));
    // Each route is made as importing it alone makes it.
    const GtfsImport::Result alone = GtfsImport::import(*GtfsFeed::fromFiles(files), {"R1", 1});
    QVERIFY(listing.routes[1].result.records == alone.records);
    QCOMPARE(listing.routes[1].result.tape, alone.tape);
    QCOMPARE(listing.routes[1].result.report, alone.report);
}

// Each row replaces or removes one file and expects exactly one error. The place shows how exactly
// it can be located: the file alone, a line, or a line and column.
void TestGtfs::brokenFeeds_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is left out
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("findings");

    QTest::newRow("missing required file")
        << "stops.txt" << QByteArray() << "T1"
        << QStringList{"stops.txt: エラー: 必須のファイルがありません"};
    // The selection is tried as a trip id and as each of the route keys named in the message, and
    // T9 fits none of them.
    QTest::newRow("unknown trip")
        << "trips.txt" << QByteArray("route_id,trip_id\nR1,T1\n") << "T9"
        << QStringList{"trips.txt: エラー: 「T9」という便(trip_id)も系統(route_id・"
                       "route_short_name・jp_parent_route_id)もありません"};
    QTest::newRow("stop time of an unknown stop")
        << "stop_times.txt" << QByteArray("trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S9,2\n")
        << "T1" << QStringList{"stop_times.txt:3:2: エラー: 停留所「S9」はstops.txtにありません"};
    // F1 alone would be enough for the fares, but a price that cannot be read is an error and not
    // a fare to be skipped.
    QTest::newRow("price that is not a number")
        << "fare_attributes.txt" << QByteArray("fare_id,price\nF1,150\nF2,百円\n") << "T1"
        << QStringList{
               "fare_attributes.txt:3:2: エラー: 運賃(price)「百円」は0以上の数ではありません"};
    QTest::newRow("missing required column")
        << "stop_times.txt" << QByteArray("trip_id,stop_id\nT1,S1\n") << "T1"
        << QStringList{"stop_times.txt:1: エラー: 必須の列「stop_sequence」がありません"};
    // The columns are swapped so that stop_sequence comes first. The finding must say column 1,
    // its place in this file, and not its usual place.
    QTest::newRow("stop sequence that is not a number")
        << "stop_times.txt" << QByteArray("stop_sequence,trip_id,stop_id\n1,T1,S1\nx,T1,S2\n")
        << "T1"
        << QStringList{"stop_times.txt:3:1: エラー: stop_sequence「x」は0以上の整数ではありません"};
    QTest::newRow("bytes that are not UTF-8")
        << "stops.txt" << QByteArray("stop_id,stop_name\nS1,\xff\xfe\nS2,b\nS3,c\n") << "T1"
        << QStringList{"stops.txt:2:2: エラー: UTF-8として読めないバイトがあります"};
    // The finding points at where the quoted field begins, not at the end of the file where the
    // missing quote is noticed.
    QTest::newRow("unclosed quote")
        << "routes.txt" << QByteArray("route_id\n\"R1\n") << "T1"
        << QStringList{"routes.txt:2:1: エラー: 「\"」で始まった欄が閉じられないままファイルが"
                       "終わっています"};
    // R2 is in routes.txt, so it is a known route without trips. That gets another message than a
    // name that is not known at all.
    QTest::newRow("route without trips in that direction")
        << "trips.txt" << QByteArray("route_id,trip_id,direction_id\nR1,T1,0\n") << "R2"
        << QStringList{"trips.txt: エラー: 系統「R2」に便がありません"};
}

void TestGtfs::brokenFeeds() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, select);
    QFETCH(QStringList, findings);
    Files files = threeStops();
    // This must come before the row's own file goes in, because one of the rows replaces
    // fare_attributes.txt itself.
    files.insert("fare_attributes.txt", "fare_id,price\nF1,150\n");
    if (content.isEmpty())
        files.remove(file);
    else
        files.insert(file, content);
    const GtfsImport::Result result = import(files, select);
    QCOMPARE(findingTexts(result), findings);
    // After an error neither part of the output may be left half made.
    QVERIFY(result.records.empty());
    QVERIFY(result.tape.isEmpty());
}

void TestGtfs::tripOf302StopsIsRefused() {
    Files files = threeStops();
    // With one zone and the flat fare F0 the trip is a single fare section, so the limit of 40
    // tickets does not interfere with the limit on stops.
    files.insert("stops.txt", stopsOf(302, [](int) { return QByteArray("Z1"); }));
    files.insert("stop_times.txt", stopTimesOf(302));
    QCOMPARE(findingTexts(import(files)),
             QStringList{"stop_times.txt:303: エラー: 便「T1」の停留所が302件あります(運賃データは"
                         "301停留所まで)"});
    files.insert("stop_times.txt", stopTimesOf(301));
    const GtfsImport::Result full = import(files);
    QCOMPARE(findingTexts(full), QStringList());
    QCOMPARE(full.records.size(), size_t(301));
}

void TestGtfs::ticketsBeyond40ShareTheLastCell() {
    Files files = threeStops();
    // The fare depends on the boarding stop alone: 500 yen before stop 40, 300 from it, 100 after.
    files.insert("stops.txt", stopsOf(45, [](int i) {
                     return QByteArray(i < 40 ? "ZA" : i == 40 ? "ZB" : "ZC");
                 }));
    files.insert("stop_times.txt", stopTimesOf(45));
    files.insert("fare_attributes.txt", "fare_id,price\nF1,500\nF2,300\nF3,100\n");
    files.insert("fare_rules.txt", "fare_id,origin_id\nF1,ZA\nF2,ZB\nF3,ZC\n");
    // The rule has to be given: by default a trip with more than 40 boarding stops is numbered by
    // fare section, and ticket 40 would never be reached.
    const GtfsImport::Result result = import(files, "T1", GtfsImport::TicketRule::ByStop);
    QCOMPARE(findingTexts(result),
             QStringList{"stop_times.txt:42: 警告: 便「T1」(系統「R1」)は乗車できる停留所が45件あり"
                         "ます: 41件目以降も整理券40とし、その運賃は40件目の停留所からのものです"
                         "(違う運賃があり得ます)"});
    QCOMPARE(result.records.size(), size_t(45));
    // Covers the stops around the limit and after it: 39 and 40 keep their own number, and 41 to
    // 45 all show 40.
    for (int stop = 39; stop <= 45; ++stop)
        QCOMPARE(int(result.records[size_t(stop - 1)].SeiriNum), std::min(stop, 40));
    const DataRec& last = result.records.back();
    // Cell 39 holds the 500 yen from stop 39. Cell 40 must hold the 300 yen from stop 40; 100
    // would mean that a later stop sharing the ticket had overwritten it.
    QCOMPARE(last.col(39), int16_t(500));
    QCOMPARE(last.col(40), int16_t(300));
    QCOMPARE(result.report.value(1),
             QStringLiteral("整理券: 1～40(41番目以降の停留所も整理券40、整理券40の運賃は40番目の"
                            "停留所から)"));
}

// The feeds come from zonedLine. By default every boarding stop issues a ticket as long as there
// are at most 40; beyond that a ticket is issued where the fare section changes. An empty report
// marks a row in which the import is refused.
void TestGtfs::ticketNumbering_data() {
    QTest::addColumn<int>("stops");
    QTest::addColumn<int>("perZone");
    QTest::addColumn<GtfsImport::TicketRule>("rule");
    QTest::addColumn<QList<int>>("ticketStarts"); // the stops where tickets 1, 2, ... are issued
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("findings");

    using Rule = GtfsImport::TicketRule;
    QTest::newRow("40 boarding stops: by stop")
        << 40 << 5 << Rule::Automatic << stopRange(1, 40) << "整理券: 1～40" << QStringList();
    // From the last stop no fare differs: it never starts a section.
    QTest::newRow("41 boarding stops: by fare section")
        << 41 << 5 << Rule::Automatic << stopRange(1, 36, 5)
        << "整理券: 1～8(運賃区間ごと、乗車できる停留所41件)" << QStringList();
    QTest::newRow("by fare section when asked, however short")
        << 10 << 5 << Rule::BySection << QList<int>{1, 6}
        << "整理券: 1～2(運賃区間ごと、乗車できる停留所10件)" << QStringList();
    QTest::newRow("one stop a zone: every stop its own section")
        << 50 << 1 << Rule::BySection << QList<int>() << QString()
        << QStringList{"stop_times.txt:42: エラー: 便「T1」(系統「R1」)は運賃区間が49あり、整理券"
                       "40枚に収まりません(乗車できる停留所50件。--tickets stop なら41件目以降を"
                       "整理券40にします)"};
    QTest::newRow("41 sections: a finding naming the route and the count")
        << 82 << 2 << Rule::Automatic << QList<int>() << QString()
        << QStringList{"stop_times.txt:82: エラー: 便「T1」(系統「R1」)は運賃区間が41あり、整理券"
                       "40枚に収まりません(乗車できる停留所82件。--tickets stop なら41件目以降を"
                       "整理券40にします)"};
    // The feed of the row before, now accepted because tickets go by stop. The warning stands at
    // the 41st stop, the first to share ticket 40.
    QTest::newRow("41 sections by stop: ticket 40 from the 40th stop on, with a warning")
        << 82 << 2 << Rule::ByStop << stopRange(1, 40)
        << "整理券: 1～40(41番目以降の停留所も整理券40、整理券40の運賃は40番目の停留所から)"
        << QStringList{"stop_times.txt:42: 警告: 便「T1」(系統「R1」)は乗車できる停留所が82件あり"
                       "ます: 41件目以降も整理券40とし、その運賃は40件目の停留所からのものです"
                       "(違う運賃があり得ます)"};
}

// Each ticket's cell holds, at every stop from the one issuing it on, the fare from that stop.
void TestGtfs::ticketNumbering() {
    QFETCH(int, stops);
    QFETCH(int, perZone);
    QFETCH(GtfsImport::TicketRule, rule);
    QFETCH(QList<int>, ticketStarts);
    QFETCH(QString, report);
    QFETCH(QStringList, findings);
    const GtfsImport::Result result = import(zonedLine(stops, perZone), "T1", rule);
    QCOMPARE(findingTexts(result), findings);
    // For a refused trip the finding checked above is the whole outcome, so there are no cells to
    // go through.
    if (report.isEmpty()) {
        QVERIFY(result.records.empty());
        return;
    }
    QCOMPARE(result.report.value(1), report);
    QCOMPARE(result.records.size(), size_t(stops));
    for (int to = 1; to <= stops; ++to) {
        const DataRec& rec = result.records[size_t(to - 1)];
        // The ticket number at a stop is the number of issuing stops up to and including it: with
        // starts 1, 6, 11 and so on, stop 12 shows ticket 3.
        const auto issued = std::count_if(ticketStarts.begin(), ticketStarts.end(),
                                          [to](int start) { return start <= to; });
        QCOMPARE(int(rec.SeiriNum), int(issued));
        for (int ticket = 1; ticket <= GtfsImport::TicketCells; ++ticket) {
            // A ticket beyond the last one issued gets the start stops + 1, which no stop reaches,
            // so its cell is expected to be 0. Every cell of every record is checked this way. For
            // starts 1 and 6 at five stops a zone, ticket 2 at stop 10 costs zonedFare(6, 10, 5) =
            // 100.
            const int from = ticketStarts.value(ticket - 1, stops + 1);
            QCOMPARE(int(rec.col(ticket)), from <= to ? zonedFare(from, to, perZone) : 0);
        }
    }
}

void TestGtfs::stopsWithoutPickupIssueNoTicket_data() {
    QTest::addColumn<QByteArray>("pickupTypes"); // of the three stops
    QTest::addColumn<QList<int>>("tickets");     // issued at each stop, or the one before
    QTest::addColumn<QString>("report");
    // Only pickup_type 1 means that nobody boards. An empty field and the value 2 both leave the
    // stop with a ticket of its own.
    QTest::newRow("every stop") << QByteArray("0,,2") << QList<int>{1, 2, 3} << "整理券: 1～3";
    QTest::newRow("none at the terminus") << QByteArray("0,0,1") << QList<int>{1, 2, 2}
                                          << "整理券: 1～2(乗車のない停留所1件は整理券なし)";
    // The spaces around the 1 must be ignored. Stop 2 repeats ticket 1, and stop 3 issues ticket
    // 2, not 3.
    QTest::newRow("none midway") << QByteArray("0, 1 ,0") << QList<int>{1, 1, 2}
                                 << "整理券: 1～2(乗車のない停留所1件は整理券なし)";
    // Before anyone has boarded there is no ticket to repeat, so the first stop shows 0.
    QTest::newRow("none at the first stop") << QByteArray("1,0,0") << QList<int>{0, 1, 2}
                                            << "整理券: 1～2(乗車のない停留所1件は整理券なし)";
}

// Each ticket's cell shows the fares from the stop that issues it; a stop where nobody may board
// uses no cell.
void TestGtfs::stopsWithoutPickupIssueNoTicket() {
    QFETCH(QByteArray, pickupTypes);
    QFETCH(QList<int>, tickets);
    QFETCH(QString, report);
    // One stop to a zone makes the fare depend on the boarding stop, so a cell filled from the
    // wrong stop shows.
    Files files = zonedLine(3, 1);
    // split() keeps empty parts, so "0,,2" still gives three types, the middle one empty.
    const QList<QByteArray> types = pickupTypes.split(',');
    QByteArray stopTimes = "trip_id,stop_id,stop_sequence,pickup_type\n";
    for (int i = 1; i <= 3; ++i)
        stopTimes += "T1,S" + number(i) + ',' + number(i) + ',' + types[i - 1] + '\n';
    files.insert("stop_times.txt", stopTimes);
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result), QStringList());
    QCOMPARE(result.report.value(1), report);
    QList<int> issued;
    for (const DataRec& rec : result.records)
        issued << rec.SeiriNum;
    QCOMPARE(issued, tickets);
    QList<int> firstStops; // of each ticket
    // A stop issues a ticket where the number rises above that of the stop before, or above 0 at
    // the first stop. The numbers 1, 1, 2 give the issuing stops 1 and 3.
    for (int stop = 1; stop <= 3; ++stop)
        if (tickets[stop - 1] > (stop == 1 ? 0 : tickets[stop - 2]))
            firstStops << stop;
    for (int to = 1; to <= 3; ++to)
        for (int ticket = 1; ticket <= 4; ++ticket) {
            // A ticket never issued gets the start 4, past the last stop, and so the expected cell
            // 0. With issuing stops 1 and 3, the cells at stop 3 are 200 and 100, then zeros.
            const int from = firstStops.value(ticket - 1, 4);
            QCOMPARE(int(result.records[size_t(to - 1)].col(ticket)),
                     from <= to ? zonedFare(from, to, 1) : 0);
        }
}

void TestGtfs::sampleFeedImports() {
    QString problem;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(SampleFeed, problem);
    QVERIFY2(feed, qPrintable(problem));
    // Selected by 11 without a direction; the report below shows that this leads to route R11.
    const GtfsImport::Result result = GtfsImport::import(*feed, {QStringLiteral("11"), {}});
    QCOMPARE(findingTexts(result), QStringList());
    QCOMPARE(result.records.size(), size_t(6));
    // Stop name, ticket, fares of tickets 1..6, chime and distance of a few stops.
    const auto row = [&result](int stop) {
        const DataRec& rec = result.records[size_t(stop - 1)];
        QList<int> cells{rec.SeiriNum};
        for (int k = 1; k <= 6; ++k)
            cells << rec.col(k);
        return cells << rec.col(GtfsImport::ChimeColumn) << rec.col(GtfsImport::DistanceColumn);
    };
    QCOMPARE(result.records[0].Chimei(), QStringLiteral("港駅前"));
    QCOMPARE(row(1), (QList<int>{1, 180, 0, 0, 0, 0, 0, 2, 0}));
    QCOMPARE(row(4), (QList<int>{4, 230, 230, 230, 180, 0, 0, 1, 25}));
    QCOMPARE(row(6), (QList<int>{6, 280, 280, 280, 230, 230, 180, 3, 46}));
    // The last field of each line is the chime of its stop: the greeting ends in 2 as row(1) has
    // chime 2, and the sixth line in 3 as row(6) does. The names are spoken by their readings,
    // although the record above holds 港駅前.
    QCOMPARE(
        tapeLines(result),
        (QStringList{"\"ご乗車ありがとうございます。このバスは、とうだいこうえん行きです。\",0,2",
                     "\"次は、しやくしょまえです。\",1,1", "\"次は、ほんまちです。\",1,2",
                     "\"次は、うみべどおりです。\",1,1", "\"次は、りょかくふとうです。\",1,1",
                     "\"次は、とうだいこうえんです。\",1,3"}));
    QVERIFY(result.tape.endsWith("\r\n"));
    // Of the route's trips the one with the most stops stands for the route, and the report says
    // from how many it was chosen.
    QCOMPARE(result.report.value(0),
             QStringLiteral("便「T11-0800」: 系統「R11」、方向0、停留所6件(港駅前～灯台公園)。3便の"
                            "うち停留所のいちばん多い便"));
}

void TestGtfs::realFeedsImportEveryRoute_data() {
    QTest::addColumn<QString>("feed");
    QTest::addColumn<int>("routes"); // route and direction pairs
    QTest::addColumn<int>("fitting");
    // Many routes of towada and gifu have more than 40 boarding stops (up to 79).
    QTest::newRow("towada") << "towada" << 54 << 54;
    QTest::newRow("chiibus") << "chiibus" << 8 << 8;
    QTest::newRow("gifu") << "gifu" << 31 << 31;
}

// Every route in each direction: it fits the board, or says why not.
// Every route in each direction, as the listing makes them all from one reading of the feed:
// each fits the board (or says why not); a few are checked against importing them alone.
void TestGtfs::realFeedsImportEveryRoute() {
    QFETCH(QString, feed);
    QFETCH(int, routes);
    QFETCH(int, fitting);
    // This is a macro because QSKIP and QVERIFY2 return from the function they are written in;
    // inside a helper they would end only the helper. It declares source here, along with its path
    // and problem text.
    OPEN_REAL_FEED(source, feed);
    const std::vector<RouteDirection> pairs = routeDirections(*source);
    const GtfsImport::Listing listing = GtfsImport::list(*source);
    QCOMPARE(listing.unreadable, QString());
    QCOMPARE(int(pairs.size()), routes);
    QCOMPARE(listing.routes.size(), pairs.size());
    int fit = 0;
    // The listing has its own order, not that of trips.txt, so each pair is looked up by route and
    // direction. Together with the equal counts above, this shows that no route is missing.
    for (size_t i = 0; i < pairs.size(); ++i) {
        const RouteDirection& pair = pairs[i];
        const auto listed =
            std::find_if(listing.routes.begin(), listing.routes.end(),
                         [&pair](const GtfsImport::ListedRoute& r) {
                             return r.routeId == pair.route && r.direction == pair.direction;
                         });
        QVERIFY(listed != listing.routes.end());
        const GtfsImport::Result& result = listed->result;
        fit += !result.records.empty();
        // chiibus's headsigns end in 行 already.
        const QString greeting = tapeLines(result).value(0);
        QVERIFY2(!greeting.contains(u"行行き"_qs), qPrintable(greeting));
        // Importing a route alone reads the feed again, so only every tenth pair and the last are
        // compared: for 54 pairs these are 0, 10, 20, 30, 40, 50 and 53.
        if (i % 10 != 0 && i + 1 != pairs.size())
            continue;
        const GtfsImport::Result alone = GtfsImport::import(*source, {pair.route, pair.direction});
        QVERIFY(alone.records == result.records);
        QCOMPARE(alone.tape, result.tape);
        QCOMPARE(alone.report, result.report);
    }
    QCOMPARE(fit, fitting);
}

// Single cells worked out by hand from the feeds' own files, so they check the importer against
// something other than itself.
void TestGtfs::realFeedCells_data() {
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("direction"); // -1: none given
    QTest::addColumn<int>("stop");      // 1-based; 0: the last
    QTest::addColumn<int>("seiri");     // the ticket issued there (or before)
    QTest::addColumn<int>("ticket");
    QTest::addColumn<int>("yen");

    // towada route 11, direction 0: its longest trip 2平日_14時15分_系統110103 serves 65 stops,
    // 232_01 (東病院前), 233_01, 234_01, 235_01, ... 243_01 (北園, 20th) ... 291_01 (渓流館前).
    // fare_rules.txt: 1310,11,232_01,291_01 and 1310,11,233_01,291_01 and 1310,11,234_01,291_01
    // but 1260,11,235_01,291_01; fare 1310 costs 1310 yen. So stops 1-3 share ticket 1 and the
    // 4th issues ticket 2; 東病院前 to 渓流館前 is 1310 yen, and by 380,11,232_01,243_01 to 北園
    // 380 yen.
    QTest::newRow("towada 11: ticket 1 to the terminus") << "towada"
                                                         << "11" << 0 << 0 << 27 << 1 << 1310;
    QTest::newRow("towada 11: ticket 1 to 北園") << "towada"
                                                 << "11" << 0 << 20 << 9 << 1 << 380;
    QTest::newRow("towada 11: the third stop keeps ticket 1") << "towada"
                                                              << "11" << 0 << 3 << 1 << 1 << 150;
    QTest::newRow("towada 11: the fourth issues ticket 2") << "towada"
                                                           << "11" << 0 << 4 << 2 << 2 << 0;
    // chiibus route 00008: fare 000100 (100 yen) by 000100,00008 and by a rule without a route;
    // one fare everywhere, so its 50 boarding stops are one section.
    QTest::newRow("chiibus 00008: one flat section") << "chiibus"
                                                     << "00008" << -1 << 0 << 1 << 1 << 100;
    QTest::newRow("chiibus 00008: no second ticket") << "chiibus"
                                                     << "00008" << -1 << 0 << 1 << 2 << 0;
    // gifu route 18, direction 0: fare 100 (100 yen) by 100,18; 56 boarding stops, one section.
    QTest::newRow("gifu 18: one flat section") << "gifu"
                                               << "18" << 0 << 0 << 1 << 1 << 100;
    // gifu route 11, direction 0: 23 stops, by stop, 100 yen from each; nobody boards at the
    // terminus (pickup_type 1), which keeps ticket 22.
    QTest::newRow("gifu 11: by stop") << "gifu"
                                      << "11" << 0 << 23 << 22 << 22 << 100;
}

void TestGtfs::realFeedCells() {
    QFETCH(QString, feed);
    QFETCH(QString, route);
    QFETCH(int, direction);
    QFETCH(int, stop);
    QFETCH(int, seiri);
    QFETCH(int, ticket);
    QFETCH(int, yen);
    OPEN_REAL_FEED(source, feed);
    // The column holds plain integers, so -1 stands for no direction and has to become nullopt
    // here; passed on as it is, it would be a direction to look for.
    const GtfsImport::Result result = GtfsImport::import(
        *source, {route, direction < 0 ? std::nullopt : std::optional<int>(direction)});
    // Must be checked before a record is taken, as back() and the index need one to exist.
    QVERIFY(!result.records.empty());
    const DataRec& rec = stop == 0 ? result.records.back() : result.records[size_t(stop - 1)];
    QCOMPARE(int(rec.SeiriNum), seiri);
    QCOMPARE(int(rec.col(ticket)), yen);
}

// Packs the sample folder into a zip and imports both, for two different selections. Records, tape
// and report must be equal.
void TestGtfs::zipAndFolderGiveTheSameRoute() {
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("feed.zip"));
    QVERIFY(writeZip(zipPath, SampleFeed));
    for (const QString& select : {QStringLiteral("PORT"), QStringLiteral("T12-0815")}) {
        QString problem;
        const std::unique_ptr<GtfsFeed> folder = GtfsFeed::open(SampleFeed, problem);
        const std::unique_ptr<GtfsFeed> zip = GtfsFeed::open(zipPath, problem);
        QVERIFY2(folder && zip, qPrintable(problem));
        const GtfsImport::Result fromFolder = GtfsImport::import(*folder, {select, 0});
        const GtfsImport::Result fromZip = GtfsImport::import(*zip, {select, 0});
        QCOMPARE(findingTexts(fromZip), QStringList());
        // Without this the comparisons below would also hold for two imports that both failed.
        QVERIFY(!fromFolder.records.empty());
        QVERIFY(fromZip.records == fromFolder.records);
        QCOMPARE(fromZip.tape, fromFolder.tape);
        QCOMPARE(fromZip.report, fromFolder.report);
    }
}

void TestGtfs::brokenZipIsNotAFeed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("feed.zip"));
    QFile file(path);
    // The file begins with the signature of a zip entry, so it looks like a zip at first and fails
    // only when its structure is read.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("PK\x03\x04 not really") > 0);
    file.close();
    QString problem;
    QVERIFY(!GtfsFeed::open(path, problem));
    // Only the start of the message is compared, because the reason after it comes from elsewhere
    // and may be worded differently.
    QVERIFY2(problem.startsWith(QStringLiteral("zipファイルとして開けません: ")),
             qPrintable(problem));
    // A file that does not exist gets a message of its own, which replaces the one left in problem
    // by the call before.
    QVERIFY(!GtfsFeed::open(dir.filePath(QStringLiteral("none.zip")), problem));
    QCOMPARE(problem, QStringLiteral("ありません"));
}

void TestGtfs::entryMisstatedInTheDirectoryIsDamaged_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<qsizetype>("field");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("problem");

    // Taken from the sample file itself, so that editing the sample does not break the expected
    // messages.
    const qint64 size = QFileInfo(QDir(SampleFeed).filePath(QStringLiteral("stops.txt"))).size();
    // The size in the message is the one stated in the directory, so it is the real size plus
    // delta.
    const QString mismatch =
        QStringLiteral("zipファイルが壊れています(記録された大きさ%1バイトと中身が合いません)");
    QTest::newRow("stored, stated shorter")
        << int(ZIP_CM_STORE) << SizeField << -1 << mismatch.arg(size - 1);
    QTest::newRow("deflated, stated shorter")
        << int(ZIP_CM_DEFLATE) << SizeField << -1 << mismatch.arg(size - 1);
    QTest::newRow("deflated, stated longer")
        << int(ZIP_CM_DEFLATE) << SizeField << 1 << mismatch.arg(size + 1);
    QTest::newRow("stored, stated longer")
        << int(ZIP_CM_STORE) << SizeField << 1 << mismatch.arg(size + 1);
    // libzip's own error, where it has one, gives the reason.
    QTest::newRow("checksum misstated") << int(ZIP_CM_DEFLATE) << ChecksumField << 1
                                        << u"zipファイルが壊れています(CRCが合いません)"_qs;
}

void TestGtfs::entryMisstatedInTheDirectoryIsDamaged() {
    QFETCH(int, method);
    QFETCH(qsizetype, field);
    QFETCH(int, delta);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("feed.zip"));
    QVERIFY(writeZip(zipPath, SampleFeed, method));
    QFile file(zipPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The change is made to a copy in memory, and the feed is opened from those bytes; the zip on
    // disk stays as written.
    QByteArray zip = file.readAll();
    QVERIFY(misstate(zip, "stops.txt", field, delta));

    QString opening;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::fromZipBytes(zip, opening);
    // Opening succeeds even so: the mismatch is noticed only when the entry itself is read.
    QVERIFY2(feed, qPrintable(opening));
    const GtfsFeed::File stops = feed->read(QStringLiteral("stops.txt"));
    // A damaged entry is present with a problem, which keeps it apart from a file the feed does
    // not have. Its bytes are empty, so nothing partly read can be used.
    QVERIFY(stops.present);
    QCOMPARE(stops.problem, problem);
    QVERIFY(stops.bytes.isEmpty());
    // The other entries read as they are.
    QCOMPARE(feed->read(QStringLiteral("routes.txt")).problem, QString());
    const GtfsImport::Result result = GtfsImport::import(*feed, {QStringLiteral("PORT"), 0});
    // The import passes the entry's problem on in unreadable, with the file name in front, and
    // makes no records.
    QCOMPARE(result.unreadable, QStringLiteral("stops.txt: ") + problem);
    QVERIFY(result.records.empty());
}

// GTFS's CSV: a byte order mark, CR LF, quoted fields, unknown columns and a '#' that is data.
void TestGtfs::csvAsGtfsWritesIt() {
    Files files = threeStops();
    // The escape for the last byte of the mark ends before zone_id because z is no hexadecimal
    // digit. The quoted names hold a comma and a doubled quote, which stands for one quote, and
    // S2's name begins with #, so a reader that took # for a comment would lose that stop.
    files.insert("stops.txt",
                 "\xEF\xBB\xBFzone_id,platform_code,stop_name,stop_id\r\n"
                 "Z1,1,\"一丁目,北\",S1\r\nZ2,,#二丁目,S2\r\nZ3,,\"三\"\"丁目\",S3\r\n");
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result), QStringList());
    QCOMPARE(result.records[0].Chimei(), QStringLiteral("一丁目,北"));
    QCOMPARE(result.records[1].Chimei(), QStringLiteral("#二丁目"));
    QCOMPARE(result.records[2].Chimei(), QStringLiteral("三\"丁目"));
    // The tape puts its text between plain double quotes, so the quote in the name becomes ”
    // there, while the record keeps it as it is.
    QCOMPARE(tapeLines(result).value(2), QStringLiteral("\"次は、三”丁目です。\",1,3"));
}

// S4 also has a name that CP932 cannot hold, but T1 does not stop there, so only S2 is reported.
void TestGtfs::nameOutsideCodePage932IsWarnedWhereServed() {
    Files files = threeStops();
    files.insert("stops.txt", "stop_id,stop_name\nS1,一丁目\nS2,𠮷野\nS3,三丁目\nS4,𠮷田\n");
    const GtfsImport::Result result = import(files);
    QCOMPARE(findingTexts(result),
             QStringList{"stops.txt:3:2: 警告: 停留所名「𠮷野」にCP932(シフトJIS)で表せない文字が"
                         "あります(「?」にします)"});
    // The character 𠮷 takes two UTF-16 units in a QString but must become a single question mark,
    // not two.
    QCOMPARE(result.records[1].ChimeiBytes, Cp932::fromUnicode(QStringLiteral("?野")));
}

// The tests need no window system, so this main sets up only a core application.
QTEST_GUILESS_MAIN(TestGtfs)
#include "test_gtfs.moc"
