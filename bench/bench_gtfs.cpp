// hy3tool gtfs on a large feed: 5,000 stops, 50,000 trips of 20 stops (a million stop times),
// 50 fare zones with a fare for every pair, a reading for every stop; one route of it imported
// from the unpacked folder, against importing the small sample feed. The feed is written to
// disk piece by piece first, so that the peak resident size the run reports ("peak_rss_MB") is
// the import's own.
#include "GtfsImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>

namespace {

constexpr int StopCount = 5000;
constexpr int TripCount = 50000;
constexpr int RouteCount = 500;
constexpr int StopsPerTrip = 20;
constexpr int ZoneCount = 50;

// Writes a file line by line, flushing now and then, never holding it whole.
void writeFile(const QString& path, const QByteArray& header,
               const std::function<bool(int, QByteArray&)>& line) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        std::abort();
    QByteArray chunk;
    for (int i = 0;; ++i) {
        if (!line(i, chunk))
            break;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    if (file.write(chunk) != chunk.size())
        std::abort();
}

QByteArray number(int n) {
    return QByteArray::number(n);
}

class LargeFeed {
public:
    LargeFeed() {
        const QString folder = dir_.path();
        writeFile(folder + "/routes.txt", "route_id,agency_id,route_short_name,route_type\n",
                  [](int i, QByteArray& out) {
                      out += "R" + number(i) + ",A," + number(i) + ",3\n";
                      return i + 1 < RouteCount;
                  });
        writeFile(folder + "/trips.txt", "route_id,service_id,trip_id,trip_headsign,direction_id\n",
                  [](int i, QByteArray& out) {
                      out += "R" + number(i % RouteCount) + ",D,T" + number(i) + ",終点" +
                             number(i % RouteCount) + ',' + number(i / RouteCount % 2) + '\n';
                      return i + 1 < TripCount;
                  });
        writeFile(folder + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon,zone_id\n",
                  [](int i, QByteArray& out) {
                      out += "S" + number(i) + ",停留所" + number(i) + ",35.0,139.0,Z" +
                             number(i * ZoneCount / StopCount) + '\n';
                      return i + 1 < StopCount;
                  });
        // Trip t of route r serves 20 stops from stop 10 r on, a little longer each trip.
        writeFile(folder + "/stop_times.txt",
                  "trip_id,arrival_time,departure_time,stop_id,stop_sequence,shape_dist_traveled\n",
                  [](int i, QByteArray& out) {
                      const int trip = i / StopsPerTrip, seq = i % StopsPerTrip;
                      const int stop = (trip % RouteCount * 10 + seq * 7) % StopCount;
                      out += "T" + number(trip) + ",08:00:00,08:00:00,S" + number(stop) + ',' +
                             number(seq + 1) + ',' + number(seq * 450) + '\n';
                      return i + 1 < TripCount * StopsPerTrip;
                  });
        writeFile(folder + "/fare_attributes.txt",
                  "fare_id,price,currency_type,payment_method,"
                  "transfers\n",
                  [](int i, QByteArray& out) {
                      out += "F" + number(i) + ',' + number(170 + 10 * i) + ",JPY,0,0\n";
                      return i + 1 < ZoneCount;
                  });
        writeFile(folder + "/fare_rules.txt", "fare_id,origin_id,destination_id\n",
                  [](int i, QByteArray& out) {
                      const int from = i / ZoneCount, to = i % ZoneCount;
                      out += "F" + number(std::abs(from - to)) + ",Z" + number(from) + ",Z" +
                             number(to) + '\n';
                      return i + 1 < ZoneCount * ZoneCount;
                  });
        writeFile(folder + "/translations.txt",
                  "table_name,field_name,language,translation,record_id,field_value\n",
                  [](int i, QByteArray& out) {
                      out += "stops,stop_name,ja-Hrkt,ていりゅうじょ" + number(i) + ",S" +
                             number(i) + ",\n";
                      return i + 1 < StopCount;
                  });
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

void importRoute(benchmark::State& state, const QString& feedPath, const QString& route,
                 size_t stops) {
    for (auto _ : state) {
        QString problem;
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(feedPath, problem);
        const GtfsImport::Result result = GtfsImport::import(*feed, {route, std::nullopt});
        if (result.records.size() != stops || hasErrors(result.findings))
            std::abort(); // a failed import would measure the wrong thing
        benchmark::DoNotOptimize(result.tape.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_SampleFeedRoute(benchmark::State& state) {
    importRoute(state, QStringLiteral(KNR_SOURCE_DIR "/samples/gtfs"), QStringLiteral("11"), 6);
}
BENCHMARK(BM_SampleFeedRoute)->Unit(benchmark::kMillisecond);

void BM_LargeFeedRoute(benchmark::State& state) {
    static const LargeFeed feed;
    importRoute(state, feed.path(), QStringLiteral("R7"), StopsPerTrip);
}
BENCHMARK(BM_LargeFeedRoute)->Unit(benchmark::kMillisecond);

// The largest of the real feeds kept beside the repository (towada.zip: 1 MB of fare rules by
// stop zone, routes of up to 79 stops), straight from its zip: its longest route, and the
// listing of all its routes.
const QString LargestRealFeed = QStringLiteral(KNR_REAL_FEEDS "/towada.zip");

std::unique_ptr<GtfsFeed> openRealFeed(benchmark::State& state) {
    QString problem;
    std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(LargestRealFeed, problem);
    if (!feed)
        state.SkipWithError(qPrintable(LargestRealFeed + QStringLiteral(": ") + problem));
    return feed;
}

void BM_RealFeedLongestRoute(benchmark::State& state) {
    if (!openRealFeed(state))
        return;
    importRoute(state, LargestRealFeed, QStringLiteral("90"), 79);
}
BENCHMARK(BM_RealFeedLongestRoute)->Unit(benchmark::kMillisecond);

void BM_RealFeedListing(benchmark::State& state) {
    const std::unique_ptr<GtfsFeed> feed = openRealFeed(state);
    if (!feed)
        return;
    for (auto _ : state) {
        const GtfsImport::Listing listing = GtfsImport::list(*feed);
        if (listing.routes.size() != 54)
            std::abort(); // a failed listing would measure the wrong thing
        benchmark::DoNotOptimize(listing.routes.data());
    }
}
BENCHMARK(BM_RealFeedListing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
