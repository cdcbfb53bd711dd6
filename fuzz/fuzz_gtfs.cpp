// Any bytes as a GTFS feed: a zip archive when they start like one ("PK"), otherwise the feed's
// tables one after the other, split at form feeds (which no table holds). The import never
// reads out of bounds, a file it cannot read always has a reason, and whatever route it makes
// fits the fare table and has one announcement per stop; its readings list is one the program
// reads back.
#include "Cp932.h"
#include "GtfsImport.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

const char* const TableNames[] = {"routes.txt",    "trips.txt",        "stop_times.txt",
                                  "stops.txt",     "translations.txt", "fare_attributes.txt",
                                  "fare_rules.txt"};

std::unique_ptr<GtfsFeed> feedOf(const QByteArray& bytes) {
    if (bytes.startsWith("PK")) {
        QString problem;
        return GtfsFeed::fromZipBytes(bytes, problem);
    }
    QHash<QString, QByteArray> files;
    const QList<QByteArray> parts = bytes.split('\f');
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(TableNames)); ++i)
        files.insert(QString::fromLatin1(TableNames[i]), parts[i]);
    return GtfsFeed::fromFiles(std::move(files));
}

void checkResult(const GtfsImport::Result& result) {
    require(!result.unreadable.contains(QLatin1String("No error")));
    if (result.records.empty()) {
        require(result.tape.isEmpty());
        return;
    }
    require(result.records.size() <= size_t(Hy3File::MaxTableRecords));
    require(result.tape.count("\r\n") == qsizetype(result.records.size()));
    const QByteArray hy3 = Hy3File::write(result.records);
    require(Hy3File::parse(hy3).records == result.records);
    // Tickets go up one at a time, from 0 (nobody has boarded yet) or 1, to at most 40.
    int16_t previous = 0;
    for (const DataRec& rec : result.records) {
        require(rec.SeiriNum >= previous && rec.SeiriNum <= previous + 1 && rec.SeiriNum <= 40);
        previous = rec.SeiriNum;
    }
}

void checkImport(const GtfsFeed& feed, const QString& select, std::optional<int> direction,
                 GtfsImport::TicketRule tickets) {
    checkResult(GtfsImport::import(feed, {select, direction, tickets}));
}

// The readings list: its comment line, then one "表記,よみ" line for each name it counts, each a
// name without a comma that code page 932 holds.
void checkReadingsList(const GtfsFeed& feed) {
    const GtfsImport::ReadingsList list = GtfsImport::readingsList(feed);
    if (list.cp932.isEmpty())
        return;
    const QStringList lines =
        Cp932::toUnicode(list.cp932).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    require(lines.size() == list.names + 1 && lines.first() == QStringLiteral("# 表記,よみ"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        require(lines[i].indexOf(u',') > 0 && !lines[i].startsWith(u'#'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::unique_ptr<GtfsFeed> feed = feedOf(bytes);
    if (!feed)
        return 0;
    // A trip, a route and a route in one direction, as the sample feed and the seeds name them.
    checkImport(*feed, QStringLiteral("T1"), std::nullopt, GtfsImport::TicketRule::Automatic);
    checkImport(*feed, QStringLiteral("11"), std::nullopt, GtfsImport::TicketRule::BySection);
    checkImport(*feed, QStringLiteral("R1"), 1, GtfsImport::TicketRule::ByStop);
    // The listing makes every route of the feed the same way.
    const GtfsImport::Listing listing = GtfsImport::list(*feed);
    for (const GtfsImport::ListedRoute& route : listing.routes) {
        checkResult(route.result);
        require(!GtfsImport::listLine(route).isEmpty());
    }
    checkReadingsList(*feed);
    return 0;
}
