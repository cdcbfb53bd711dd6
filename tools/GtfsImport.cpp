#include "GtfsImport.h"

#include "Cp932.h"
#include "TapeCsv.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace GtfsImport {

namespace {

struct Route {
    QString id, agency, shortName, longName, parent;
};

struct Trip {
    QString id, route, headsign;
    int direction = -1; // -1: not given
};

struct StopTime {
    int sequence = 0;
    QString stopId;
    std::optional<double> distance;
    bool timepoint = false;
    int line = 0;
    int stopIdColumn = 0; // where stop_id stands in the file, for a finding
};

struct Stop {
    QString name, zone, parent;
    int line = 0;
    int nameColumn = 0;
};

enum class RuleKind { Zones, Contains, Route, Flat };

QString kindName(RuleKind kind) {
    switch (kind) {
    case RuleKind::Zones:
        return QStringLiteral("発着ゾーン(origin_id・destination_id)");
    case RuleKind::Contains:
        return QStringLiteral("通過ゾーン(contains_id)");
    case RuleKind::Route:
        return QStringLiteral("路線(route_id)");
    case RuleKind::Flat:
        break;
    }
    return QStringLiteral("均一運賃(規則のない運賃)");
}

// The rows of fare_rules.txt that share fare, route, origin and destination form one
// condition: its contains_id zones together must be exactly the zones a ride passes through.
struct FareCondition {
    int fare = 0;
    QString route, origin, destination;
    QSet<QString> contains;

    RuleKind kind() const {
        if (!contains.isEmpty())
            return RuleKind::Contains;
        if (!origin.isEmpty() || !destination.isEmpty())
            return RuleKind::Zones;
        return route.isEmpty() ? RuleKind::Flat : RuleKind::Route;
    }
};

struct Fare {
    int price = 0;
    QString agency;
    bool hasRules = false;
};

struct Price {
    int yen = 0;
    RuleKind kind = RuleKind::Flat;
};

constexpr int MaxStops = Hy3File::MaxTableRecords;
const QString Hiragana = QStringLiteral("ja-Hrkt"); // GTFS-JP's reading in kana

std::optional<int> wholeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toInt();
}

std::optional<double> decimalNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,12}(\\.[0-9]*)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

class Importer {
public:
    Importer(const GtfsFeed& feed, const Request& request) : feed_(feed), request_(request) {}

    // Every stop name of the feed with its published reading, as a readings file.
    ReadingsList readingsList() {
        ReadingsList list;
        if (readStops() && readTranslations() && !failed())
            list.cp932 = readingLines(list.names);
        list.findings = std::move(result_.findings);
        list.unreadable = result_.unreadable;
        if (failed())
            list.cp932.clear();
        return list;
    }

    Result run() {
        if (readRoutes() && readTrips() && chooseCandidates() && readStopTimes() && pickTrip() &&
            readStops() && readTranslations() && readFares() && !failed())
            build();
        if (failed()) {
            result_.records.clear();
            result_.tape.clear();
            result_.report.clear();
        }
        return std::move(result_);
    }

private:
    bool failed() const {
        if (!result_.unreadable.isEmpty())
            return true;
        return std::any_of(
            result_.findings.begin(), result_.findings.end(),
            [](const FeedFinding& f) { return f.diagnostic.level == Diagnostic::Level::Error; });
    }

    void fileError(const QString& file, const QString& text) {
        result_.findings.push_back({file, {Diagnostic::Level::Error, 0, 0, text}});
    }

    // Reads one table; false when it is required and missing, or cannot be read.
    bool readTable(GtfsTable& table, bool required,
                   const std::function<void(const GtfsTable::Row&)>& each) {
        const GtfsFeed::File file = feed_.read(table.fileName());
        if (!file.present) {
            if (required)
                fileError(table.fileName(), QStringLiteral("必須のファイルがありません"));
            return !required;
        }
        if (!file.problem.isEmpty()) {
            result_.unreadable = table.fileName() + QStringLiteral(": ") + file.problem;
            return false;
        }
        return table.read(file.bytes, each) && !failed();
    }

    bool readRoutes() {
        GtfsTable table(QStringLiteral("routes.txt"),
                        {{"route_id", true},
                         {"agency_id"},
                         {"route_short_name"},
                         {"route_long_name"},
                         {"jp_parent_route_id"}},
                        result_.findings);
        return readTable(table, true, [this](const GtfsTable::Row& row) {
            Route route{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)};
            routes_.insert(route.id, route);
        });
    }

    bool readTrips() {
        GtfsTable table(
            QStringLiteral("trips.txt"),
            {{"route_id", true}, {"trip_id", true}, {"trip_headsign"}, {"direction_id"}},
            result_.findings);
        return readTable(table, true, [this](const GtfsTable::Row& row) {
            Trip trip{row.text(1), row.text(0), row.text(2)};
            const QString direction = row.text(3).trimmed();
            if (direction == u'0' || direction == u'1')
                trip.direction = direction.toInt();
            else if (!direction.isEmpty())
                row.warning(
                    3, QStringLiteral("direction_id「%1」は0でも1でもありません").arg(direction));
            tripIndex_.insert(trip.id, int(trips_.size()));
            trips_.push_back(std::move(trip));
        });
    }

    bool routeMatches(const Route& route) const {
        const QString& s = request_.select;
        return route.id == s || route.shortName == s || route.parent == s;
    }

    // The trips to choose from: the one named, or the route's in the direction asked for.
    bool chooseCandidates() {
        if (const auto found = tripIndex_.constFind(request_.select); found != tripIndex_.cend()) {
            candidates_.insert(trips_[size_t(*found)].id.toUtf8(), *found);
            return true;
        }
        QSet<QString> routeIds;
        for (const Route& route : routes_) {
            if (routeMatches(route))
                routeIds.insert(route.id);
        }
        if (routeIds.isEmpty()) {
            fileError(QStringLiteral("trips.txt"),
                      QStringLiteral("「%1」という便(trip_id)も系統(route_id・route_short_name・"
                                     "jp_parent_route_id)もありません")
                          .arg(request_.select));
            return false;
        }
        for (size_t t = 0; t < trips_.size(); ++t) {
            const Trip& trip = trips_[t];
            if (routeIds.contains(trip.route) &&
                (!request_.direction || trip.direction == *request_.direction))
                candidates_.insert(trip.id.toUtf8(), int(t));
        }
        if (candidates_.isEmpty()) {
            fileError(QStringLiteral("trips.txt"),
                      request_.direction
                          ? QStringLiteral("系統「%1」に方向(direction_id)%2の便がありません")
                                .arg(request_.select)
                                .arg(*request_.direction)
                          : QStringLiteral("系統「%1」に便がありません").arg(request_.select));
            return false;
        }
        return true;
    }

    // Keeps only the stop times of the candidate trips: the file holds every trip of the feed.
    bool readStopTimes() {
        GtfsTable table(QStringLiteral("stop_times.txt"),
                        {{"trip_id", true},
                         {"stop_id", true},
                         {"stop_sequence", true},
                         {"shape_dist_traveled"},
                         {"timepoint"}},
                        result_.findings);
        return readTable(table, true, [this](const GtfsTable::Row& row) {
            const QByteArrayView tripBytes = row.bytes(0);
            const auto candidate =
                candidates_.constFind(QByteArray::fromRawData(tripBytes.data(), tripBytes.size()));
            if (candidate == candidates_.cend())
                return;
            StopTime stop;
            stop.line = row.line();
            stop.stopId = row.text(1);
            stop.stopIdColumn = row.fieldNumber(1);
            const std::optional<int> sequence = wholeNumber(row.text(2));
            if (!sequence)
                row.error(2, QStringLiteral("stop_sequence「%1」は0以上の整数ではありません")
                                 .arg(row.text(2)));
            stop.sequence = sequence.value_or(0);
            if (const QString distance = row.text(3); !distance.trimmed().isEmpty()) {
                stop.distance = decimalNumber(distance);
                if (!stop.distance)
                    row.warning(3, QStringLiteral("shape_dist_traveled「%1」は0以上の数ではあり"
                                                  "ません(距離は0にします)")
                                       .arg(distance));
            }
            stop.timepoint = row.text(4).trimmed() == u'1';
            stopTimes_[*candidate].push_back(std::move(stop));
        });
    }

    // The candidate with the most stops (the first of them in trips.txt), its stops in order.
    bool pickTrip() {
        int best = -1;
        for (auto it = stopTimes_.cbegin(); it != stopTimes_.cend(); ++it) {
            const size_t count = it.value().size();
            if (best < 0 || count > stopTimes_[best].size() ||
                (count == stopTimes_[best].size() && it.key() < best))
                best = it.key();
        }
        if (best < 0) {
            fileError(QStringLiteral("stop_times.txt"),
                      QStringLiteral("便「%1」の停留所がありません")
                          .arg(candidates_.size() == 1 ? trips_[size_t(*candidates_.cbegin())].id
                                                       : request_.select));
            return false;
        }
        trip_ = &trips_[size_t(best)];
        stops_ = std::move(stopTimes_[best]);
        std::stable_sort(stops_.begin(), stops_.end(), [](const StopTime& a, const StopTime& b) {
            return a.sequence < b.sequence;
        });
        if (stops_.size() > size_t(MaxStops)) {
            result_.findings.push_back(
                {QStringLiteral("stop_times.txt"),
                 {Diagnostic::Level::Error, stops_[MaxStops].line, 0,
                  QStringLiteral("便「%1」の停留所が%2件あります(運賃データは301停留所まで)")
                      .arg(trip_->id)
                      .arg(stops_.size())}});
            return false;
        }
        return true;
    }

    bool readStops() {
        GtfsTable table(QStringLiteral("stops.txt"),
                        {{"stop_id", true}, {"stop_name", true}, {"zone_id"}, {"parent_station"}},
                        result_.findings);
        const bool read = readTable(table, true, [this](const GtfsTable::Row& row) {
            const Stop stop{row.text(1), row.text(2), row.text(3), row.line(), row.fieldNumber(1)};
            if (!stopsById_.contains(row.text(0)))
                stopOrder_ << row.text(0);
            stopsById_.insert(row.text(0), stop);
        });
        if (!read)
            return false;
        for (size_t i = 0; i < stops_.size(); ++i) {
            if (!stopsById_.contains(stops_[i].stopId))
                result_.findings.push_back(
                    {QStringLiteral("stop_times.txt"),
                     {Diagnostic::Level::Error, stops_[i].line, stops_[i].stopIdColumn,
                      QStringLiteral("停留所「%1」はstops.txtにありません")
                          .arg(stops_[i].stopId)}});
        }
        return !failed();
    }

    // Readings in kana: GTFS-JP's first layout keys them by the text (trans_id, lang), the
    // current GTFS one by table, field and record or value.
    bool readTranslations() {
        GtfsTable table(QStringLiteral("translations.txt"),
                        {{"trans_id"},
                         {"lang"},
                         {"translation"},
                         {"table_name"},
                         {"field_name"},
                         {"language"},
                         {"record_id"},
                         {"field_value"}},
                        result_.findings);
        return readTable(table, false, [this, &table](const GtfsTable::Row& row) {
            const QString reading = row.text(2);
            if (table.has(0)) {
                if (row.text(1).trimmed() == Hiragana) {
                    stopReadingByText_.insert(row.text(0), reading);
                    headsignReadingByText_.insert(row.text(0), reading);
                }
                return;
            }
            if (row.text(5).trimmed() != Hiragana)
                return;
            const QString tableName = row.text(3).trimmed();
            const QString field = row.text(4).trimmed();
            const bool stopName = tableName == u"stops" && field == u"stop_name";
            const bool headsign = tableName == u"trips" && field == u"trip_headsign";
            if (!stopName && !headsign)
                return;
            if (const QString record = row.text(6); !record.isEmpty())
                (stopName ? stopReadingById_ : headsignReadingById_).insert(record, reading);
            else if (const QString value = row.text(7); !value.isEmpty())
                (stopName ? stopReadingByText_ : headsignReadingByText_).insert(value, reading);
        });
    }

    bool readFares() {
        GtfsTable attributes(QStringLiteral("fare_attributes.txt"),
                             {{"fare_id", true}, {"price", true}, {"agency_id"}}, result_.findings);
        const bool read = readTable(attributes, false, [this](const GtfsTable::Row& row) {
            const QString price = row.text(1);
            const std::optional<double> yen = decimalNumber(price);
            if (!yen) {
                row.error(1,
                          QStringLiteral("運賃(price)「%1」は0以上の数ではありません").arg(price));
                return;
            }
            if (*yen > std::numeric_limits<int16_t>::max()) {
                row.error(1, QStringLiteral("運賃(price)%1円は運賃データに入りません(32767円まで)")
                                 .arg(price.trimmed()));
                return;
            }
            fareIndex_.insert(row.text(0), int(fares_.size()));
            fares_.push_back({int(std::lround(*yen)), row.text(2)});
        });
        if (!read)
            return false;
        GtfsTable rules(
            QStringLiteral("fare_rules.txt"),
            {{"fare_id", true}, {"route_id"}, {"origin_id"}, {"destination_id"}, {"contains_id"}},
            result_.findings);
        QHash<QString, int> conditionOf;
        const bool rulesRead = readTable(rules, false, [&](const GtfsTable::Row& row) {
            const auto fare = fareIndex_.constFind(row.text(0));
            if (fare == fareIndex_.cend()) {
                row.warning(0, QStringLiteral("運賃「%1」はfare_attributes.txtにありません(この"
                                              "規則は使いません)")
                                   .arg(row.text(0)));
                return;
            }
            fares_[size_t(*fare)].hasRules = true;
            const QString key =
                QStringList{row.text(0), row.text(1), row.text(2), row.text(3)}.join(u'\x1f');
            auto condition = conditionOf.constFind(key);
            if (condition == conditionOf.cend()) {
                condition = conditionOf.insert(key, int(conditions_.size()));
                conditions_.push_back({*fare, row.text(1), row.text(2), row.text(3), {}});
            }
            if (const QString zone = row.text(4); !zone.isEmpty())
                conditions_[size_t(*condition)].contains.insert(zone);
        });
        // A fare without rules applies to every ride of its agency.
        for (size_t f = 0; f < fares_.size(); ++f) {
            if (!fares_[f].hasRules)
                conditions_.push_back({int(f), {}, {}, {}, {}});
        }
        return rulesRead;
    }

    // A pole without a reading of its own has its station's.
    QString publishedReading(const QString& id, const Stop& stop) const {
        for (const QString& key : {id, stop.parent}) {
            if (const auto byId = stopReadingById_.constFind(key); byId != stopReadingById_.cend())
                return *byId;
        }
        return stopReadingByText_.value(stop.name);
    }

    // What the readings file can hold as a name: the reader ends it at the first comma, trims it
    // and takes a line starting with # for a comment.
    static bool writableName(const QString& name) {
        return !name.isEmpty() && name.trimmed() == name && !name.startsWith(u'#') &&
               !name.contains(u',') && !name.contains(u'\r') && !name.contains(u'\n') &&
               Cp932::canEncode(name);
    }

    // One "表記,よみ" line for each name that has a reading, the first reading of a name; a name
    // the file cannot hold (a comma, a character code page 932 lacks) is left out with a warning.
    QByteArray readingLines(int& names) {
        QByteArray lines = Cp932::fromUnicode(QStringLiteral("# 表記,よみ\r\n"));
        QSet<QString> written;
        for (const QString& id : std::as_const(stopOrder_)) {
            const Stop& stop = stopsById_.find(id).value();
            const QString reading = spoken(publishedReading(id, stop)).trimmed();
            if (reading.isEmpty() || written.contains(stop.name))
                continue;
            written.insert(stop.name);
            if (!writableName(stop.name) || !Cp932::canEncode(reading)) {
                result_.findings.push_back(
                    {QStringLiteral("stops.txt"),
                     {Diagnostic::Level::Warning, stop.line, stop.nameColumn,
                      QStringLiteral("停留所名「%1」の読みは読みのファイルに書けません(カンマ、"
                                     "改行、前後の空白、先頭の#かCP932で表せない文字があります)")
                          .arg(stop.name)}});
                continue;
            }
            lines += Cp932::fromUnicode(stop.name + u',' + reading + QStringLiteral("\r\n"));
            ++names;
        }
        return lines;
    }

    const Stop& stopOf(size_t index) const { return stopsById_.find(stops_[index].stopId).value(); }

    // The stop as the board names it: a pole of a station by the station's name.
    QString namedStopId(size_t index) const {
        const Stop& stop = stopOf(index);
        return !stop.parent.isEmpty() && stopsById_.contains(stop.parent) ? stop.parent
                                                                          : stops_[index].stopId;
    }

    QString stopName(size_t index) const { return stopsById_.find(namedStopId(index))->name; }

    std::optional<QString> stopReading(size_t index) const {
        if (const auto byId = stopReadingById_.constFind(namedStopId(index));
            byId != stopReadingById_.cend())
            return *byId;
        if (const auto byText = stopReadingByText_.constFind(stopName(index));
            byText != stopReadingByText_.cend())
            return *byText;
        return std::nullopt;
    }

    QString headsignReading(const QString& headsign) const {
        if (const auto byId = headsignReadingById_.constFind(trip_->id);
            byId != headsignReadingById_.cend())
            return *byId;
        return headsignReadingByText_.value(headsign, headsign);
    }

    // The lowest price of the conditions that a ride from stop `from` to stop `to` meets.
    std::optional<Price> price(size_t from, size_t to,
                               const std::vector<const FareCondition*>& usable,
                               const QSet<QString>& passed) const {
        const QString& origin = stopOf(from).zone;
        const QString& destination = stopOf(to).zone;
        std::optional<Price> lowest;
        for (const FareCondition* condition : usable) {
            if ((!condition->origin.isEmpty() && condition->origin != origin) ||
                (!condition->destination.isEmpty() && condition->destination != destination) ||
                (!condition->contains.isEmpty() && condition->contains != passed))
                continue;
            const int yen = fares_[size_t(condition->fare)].price;
            if (!lowest || yen < lowest->yen)
                lowest = Price{yen, condition->kind()};
        }
        return lowest;
    }

    // The conditions that can apply to this trip at all: its route and its route's agency.
    std::vector<const FareCondition*> usableConditions() const {
        const Route route = routes_.value(trip_->route);
        std::vector<const FareCondition*> usable;
        for (const FareCondition& condition : conditions_) {
            const QString& agency = fares_[size_t(condition.fare)].agency;
            if ((condition.route.isEmpty() || condition.route == trip_->route) &&
                (agency.isEmpty() || route.agency.isEmpty() || agency == route.agency))
                usable.push_back(&condition);
        }
        return usable;
    }

    // The boarding stop (0-based) whose fares cell `ticket` shows: cell 40 is shared by every
    // later stop and shows the fares from the first of them.
    static size_t boardingStop(int ticket) { return size_t(ticket - 1); }

    void fillFares(std::vector<DataRec>& records) {
        const std::vector<const FareCondition*> usable = usableConditions();
        const size_t count = records.size();
        for (int ticket = 1; ticket <= TicketCells && boardingStop(ticket) < count; ++ticket) {
            const size_t from = boardingStop(ticket);
            QSet<QString> passed;
            for (size_t to = from; to < count; ++to) {
                if (const QString& zone = stopOf(to).zone; !zone.isEmpty())
                    passed.insert(zone);
                const std::optional<Price> found = price(from, to, usable, passed);
                if (!found) {
                    ++pairsWithoutRule_;
                    continue;
                }
                records[to].Col[size_t(ticket - 1)] = int16_t(found->yen);
                kindsUsed_.insert(int(found->kind));
            }
        }
    }

    int chimeFlag(size_t index) const {
        if (index + 1 == stops_.size())
            return 3;
        return stops_[index].timepoint || !stopOf(index).parent.isEmpty() ? 2 : 1;
    }

    void fillDistances(std::vector<DataRec>& records) {
        const std::optional<double> start = stops_.front().distance;
        for (size_t i = 0; i < records.size(); ++i) {
            if (!stops_[i].distance || !start)
                continue;
            // GTFS-JP gives distances in metres; the samples count in units of 100 m.
            const long units = std::lround((*stops_[i].distance - *start) / 100.0);
            if (units >= std::numeric_limits<int16_t>::min() &&
                units <= std::numeric_limits<int16_t>::max())
                records[i].Col[DistanceColumn - 1] = int16_t(units);
            hasDistances_ = true;
        }
    }

    static QString spoken(QString text) {
        // The list quotes each text without escapes: a quote or a line end would break it.
        text.replace(u'"', u'”');
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    }

    void writeTape() {
        QString headsign = trip_->headsign;
        QString destination =
            headsign.isEmpty()
                ? stopReading(stops_.size() - 1).value_or(stopName(stops_.size() - 1))
                : headsignReading(headsign);
        result_.tape += TapeCsv::entryLine(
            spoken(QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。")
                       .arg(destination)),
            0, chimeFlag(0));
        for (size_t i = 1; i < stops_.size(); ++i)
            result_.tape += TapeCsv::entryLine(
                spoken(QStringLiteral("次は、%1です。").arg(stopReading(i).value_or(stopName(i)))),
                1, chimeFlag(i));
    }

    // A name that code page 932 cannot hold gets '?' for what it lacks, and a warning.
    QByteArray nameBytes(size_t index) {
        const QString id = namedStopId(index);
        const Stop& named = stopsById_.find(id).value();
        if (!Cp932::canEncode(named.name) && !warnedNames_.contains(id)) {
            warnedNames_.insert(id);
            result_.findings.push_back(
                {QStringLiteral("stops.txt"),
                 {Diagnostic::Level::Warning, named.line, named.nameColumn,
                  QStringLiteral("停留所名「%1」にCP932(シフトJIS)で表せない文字があります"
                                 "(「?」にします)")
                      .arg(named.name)}});
        }
        return Cp932::fromUnicode(named.name);
    }

    void build() {
        std::vector<DataRec> records(stops_.size());
        int readings = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].ChimeiBytes = nameBytes(i);
            records[i].SeiriNum = int16_t(std::min<size_t>(i + 1, TicketCells));
            records[i].Col[ChimeColumn - 1] = int16_t(chimeFlag(i));
            readings += stopReading(i).has_value();
        }
        fillFares(records);
        fillDistances(records);
        writeTape();
        result_.records = std::move(records);
        writeReport(readings);
    }

    void writeReport(int readings) {
        const Route route = routes_.value(trip_->route);
        const size_t count = stops_.size();
        QString& first = result_.report.emplace_back(
            QStringLiteral("便「%1」: 系統「%2」%3、停留所%4件(%5～%6)")
                .arg(trip_->id, route.id,
                     trip_->direction < 0 ? QString()
                                          : QStringLiteral("、方向%1").arg(trip_->direction))
                .arg(count)
                .arg(stopName(0), stopName(count - 1)));
        if (candidates_.size() > 1)
            first += QStringLiteral("。%1便のうち停留所のいちばん多い便").arg(candidates_.size());
        result_.routeShortName = route.shortName;
        result_.report << (count > size_t(TicketCells)
                               ? QStringLiteral("整理券: 1～40(41番目以降の停留所も整理券40、"
                                                "整理券40の運賃は40番目の停留所から)")
                               : QStringLiteral("整理券: 1～%1").arg(count));
        QStringList kinds;
        for (RuleKind kind : {RuleKind::Zones, RuleKind::Contains, RuleKind::Route, RuleKind::Flat})
            if (kindsUsed_.contains(int(kind)))
                kinds << kindName(kind);
        result_.report << QStringLiteral("運賃: %1、規則のない組%2件(0円)")
                              .arg(kinds.isEmpty() ? QStringLiteral("なし") : kinds.join(u'・'))
                              .arg(pairsWithoutRule_);
        result_.report << QStringLiteral("読み: %1/%2停留所、距離: %3")
                              .arg(readings)
                              .arg(count)
                              .arg(hasDistances_ ? QStringLiteral("列42(100m単位)")
                                                 : QStringLiteral("なし"));
    }

    const GtfsFeed& feed_;
    const Request& request_;
    Result result_;
    QHash<QString, Route> routes_;
    std::vector<Trip> trips_;
    QHash<QString, int> tripIndex_;
    QHash<QByteArray, int> candidates_; // trip_id -> index in trips_
    QHash<int, std::vector<StopTime>> stopTimes_;
    const Trip* trip_ = nullptr;
    std::vector<StopTime> stops_;
    QHash<QString, Stop> stopsById_;
    QStringList stopOrder_; // stop ids as stops.txt lists them
    QHash<QString, QString> stopReadingById_, stopReadingByText_;
    QHash<QString, QString> headsignReadingById_, headsignReadingByText_;
    std::vector<Fare> fares_;
    QHash<QString, int> fareIndex_;
    std::vector<FareCondition> conditions_;
    QSet<int> kindsUsed_;
    QSet<QString> warnedNames_; // a stop served twice is warned about once
    int pairsWithoutRule_ = 0;
    bool hasDistances_ = false;
};

} // namespace

Result import(const GtfsFeed& feed, const Request& request) {
    return Importer(feed, request).run();
}

ReadingsList readingsList(const GtfsFeed& feed) {
    const Request none;
    return Importer(feed, none).readingsList();
}

} // namespace GtfsImport
