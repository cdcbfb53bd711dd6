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
    int routeIndex = 0; // in routeIds_
};

struct StopTime {
    int sequence = 0;
    QString stopId;
    std::optional<double> distance;
    bool timepoint = false;
    bool boards = true; // whether riders may board here (and so draw a ticket)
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
// GTFS-JP's reading in kana. Language tags are case-insensitive: ja-hrkt and JA-HRKT are one.
bool isKanaReading(const QString& languageTag) {
    return languageTag.trimmed().compare(u"ja-Hrkt", Qt::CaseInsensitive) == 0;
}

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

// A reading in kana from translations.txt, and where it stands there.
struct Reading {
    QString text;
    int line = 0;
    int column = 0;
};
using Readings = QHash<QString, Reading>;

// The letters of a text (kanji, kana, Latin, the long vowel mark), those inside brackets
// included or not.
int letterCount(const QString& text, bool inBrackets) {
    int count = 0;
    int depth = 0;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Punctuation_Open)
            ++depth;
        else if (category == QChar::Punctuation_Close)
            depth = std::max(0, depth - 1);
        else if (QChar::isLetter(c) && (inBrackets || depth == 0))
            ++count;
    }
    return count;
}

// Why a reading will sound wrong: brackets read out as they stand, kanji or Latin letters that
// the speech reads its own way, or a reading cut short (under half the letters of its name
// outside brackets, as a qualifier in brackets may rightly go unread).
QStringList readingProblems(const QString& name, const QString& reading) {
    bool bracket = false, kanji = false, latin = false;
    for (const char32_t c : reading.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        bracket =
            bracket || category == QChar::Punctuation_Open || category == QChar::Punctuation_Close;
        kanji = kanji || QChar::script(c) == QChar::Script_Han;
        latin = latin || QChar::script(c) == QChar::Script_Latin;
    }
    QStringList problems;
    if (bracket)
        problems << QStringLiteral("に括弧があります");
    if (kanji)
        problems << QStringLiteral("に漢字があります");
    if (latin)
        problems << QStringLiteral("にラテン文字があります");
    if (2 * letterCount(reading, true) < letterCount(name, false))
        problems << QStringLiteral("は名前に比べてずっと短く、途中で切れているようです");
    return problems;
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
        if (readRoutes() && readTrips() && chooseCandidates() && readStops() && readStopTimes() &&
            pickTrip() && checkStopsKnown() && readTranslations() && readFares() && !failed())
            build();
        return std::move(result_);
    }

    Listing runList() {
        Listing listing;
        const bool read = readRoutes() && readTrips() && chooseEveryTrip() && readStops() &&
                          readStopTimes() && readTranslations() && readFares() && !failed();
        listing.findings = std::move(result_.findings);
        listing.unreadable = result_.unreadable;
        if (!read)
            return listing;
        QSet<QString> seen;
        for (const Group& group : groups())
            listing.routes.push_back(listGroup(group, listing.findings, seen));
        return listing;
    }

private:
    // The trips of one route in one direction.
    struct Group {
        int routeIndex = 0;
        int direction = -1;
        std::vector<int> trips; // in the order of trips.txt
    };

    bool chooseEveryTrip() {
        candidates_ = tripByBytes_;
        return true;
    }

    // By route as routes.txt orders them (those it lacks after them), then by direction.
    std::vector<Group> groups() const {
        std::vector<Group> found;
        QHash<QPair<int, int>, size_t> at;
        for (size_t t = 0; t < trips_.size(); ++t) {
            const QPair<int, int> key{trips_[t].routeIndex, trips_[t].direction};
            auto known = at.constFind(key);
            if (known == at.cend()) {
                known = at.insert(key, found.size());
                found.push_back({key.first, key.second, {}});
            }
            found[*known].trips.push_back(int(t));
        }
        const auto rank = [this](const Group& group) {
            const auto place = std::find(routeOrder_.begin(), routeOrder_.end(),
                                         routeIds_[size_t(group.routeIndex)]);
            return std::make_pair(place - routeOrder_.begin(), group.direction);
        };
        std::stable_sort(found.begin(), found.end(),
                         [&](const Group& a, const Group& b) { return rank(a) < rank(b); });
        return found;
    }

    // The route of one group; its findings join `all` unless `seen` holds them already.
    ListedRoute listGroup(const Group& group, FeedFindings& all, QSet<QString>& seen) {
        const QString& id = routeIds_[size_t(group.routeIndex)];
        const Route route = routes_.value(id);
        ListedRoute entry;
        entry.routeId = id;
        entry.shortName = route.shortName;
        entry.longName = route.longName;
        if (group.direction >= 0)
            entry.direction = group.direction;
        entry.trips = int(group.trips.size());
        result_ = Result();
        making_ = Making();
        const int best = bestTrip([&group](int trip) {
            return std::binary_search(group.trips.begin(), group.trips.end(), trip);
        });
        entry.headsign = trips_[size_t(best < 0 ? group.trips.front() : best)].headsign;
        if (best >= 0) {
            entry.stops = int(stopTimes_[best].size());
            candidateCount_ = qsizetype(group.trips.size());
            if (takeTrip(best) && checkStopsKnown())
                build();
        }
        if (best < 0)
            dropRoute();
        entry.fares = making_.kindsUsed.isEmpty()    ? ListedRoute::Fares::None
                      : making_.ridesWithoutRule > 0 ? ListedRoute::Fares::Some
                                                     : ListedRoute::Fares::All;
        entry.ridesWithoutFare = making_.ridesWithoutRule;
        for (const FeedFinding& finding : result_.findings) {
            if (!seen.contains(formatDiagnostic(finding.file, finding.diagnostic))) {
                seen.insert(formatDiagnostic(finding.file, finding.diagnostic));
                all.push_back(finding);
            }
        }
        entry.result = std::move(result_);
        return entry;
    }

    bool failed() const {
        if (!result_.unreadable.isEmpty())
            return true;
        return hasErrors(result_.findings);
    }

    void fileError(const QString& file, const QString& text) {
        result_.findings.push_back({file, {Diagnostic::Level::Error, 0, 0, text}});
    }

    // Reads one table; false when it is required and missing, or cannot be read.
    bool readTable(GtfsTable& table, bool required,
                   const std::function<void(const GtfsTable::Row&)>& each) {
        const GtfsFeed::File file = feed_.read(table.fileName());
        if (file.present)
            presentFiles_.insert(table.fileName());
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
            if (!routes_.contains(route.id))
                routeOrder_.push_back(route.id);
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
            const auto known = routeIndexOf_.constFind(trip.route);
            trip.routeIndex = known != routeIndexOf_.cend() ? *known : int(routeIds_.size());
            if (known == routeIndexOf_.cend()) {
                routeIndexOf_.insert(trip.route, trip.routeIndex);
                routeIds_.push_back(trip.route);
            }
            tripByBytes_.insert(row.bytes(1).toByteArray(), int(trips_.size()));
            trips_.push_back(std::move(trip));
        });
    }

    bool routeMatches(const Route& route) const {
        const QString& s = request_.select;
        return route.id == s || route.shortName == s || route.parent == s;
    }

    // The trips to choose from: the one named, or the route's in the direction asked for.
    bool chooseCandidates() {
        if (const auto found = tripByBytes_.constFind(request_.select.toUtf8());
            found != tripByBytes_.cend()) {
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

    // Which routes stop at each stop of the feed, to find the interchanges.
    // Only stations make interchanges; a trip's stop times mostly follow each other.
    void noteService(QByteArrayView tripBytes, QByteArrayView stopBytes) {
        if (tripBytes != lastTrip_.bytes) {
            const auto trip =
                tripByBytes_.constFind(QByteArray::fromRawData(tripBytes.data(), tripBytes.size()));
            lastTrip_ = {tripBytes.toByteArray(),
                         trip == tripByBytes_.cend() ? -1 : trips_[size_t(*trip)].routeIndex};
        }
        const int route = lastTrip_.route;
        if (route < 0)
            return;
        auto served =
            routesAtStop_.find(QByteArray::fromRawData(stopBytes.data(), stopBytes.size()));
        if (served == routesAtStop_.end())
            served = routesAtStop_.insert(stopBytes.toByteArray(), {});
        if (std::find(served->begin(), served->end(), route) == served->end())
            served->push_back(route);
    }

    // Keeps only the stop times of the candidate trips: the file holds every trip of the feed.
    bool readStopTimes() {
        GtfsTable table(QStringLiteral("stop_times.txt"),
                        {{"trip_id", true},
                         {"stop_id", true},
                         {"stop_sequence", true},
                         {"shape_dist_traveled"},
                         {"timepoint"},
                         {"pickup_type"}},
                        result_.findings);
        return readTable(table, true, [this](const GtfsTable::Row& row) {
            const QByteArrayView tripBytes = row.bytes(0);
            if (hasStations_)
                noteService(tripBytes, row.bytes(1));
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
            stop.boards = row.text(5).trimmed() != u'1'; // 1: no pickup there

            stopTimes_[*candidate].push_back(std::move(stop));
        });
    }

    // The candidate with the most stops (the first of them in trips.txt), its stops in order.
    // Of the trips (indices in trips_) that `among` takes, the one with the most stop times and
    // the first of them; -1 when none has any.
    int bestTrip(const std::function<bool(int)>& among) const {
        int best = -1;
        for (auto it = stopTimes_.cbegin(); it != stopTimes_.cend(); ++it) {
            const size_t count = it.value().size();
            if (among(it.key()) && (best < 0 || count > stopTimes_[best].size() ||
                                    (count == stopTimes_[best].size() && it.key() < best)))
                best = it.key();
        }
        return best;
    }

    bool pickTrip() {
        const int best = bestTrip([](int) { return true; });
        candidateCount_ = candidates_.size();
        if (best < 0) {
            fileError(QStringLiteral("stop_times.txt"),
                      QStringLiteral("便「%1」の停留所がありません")
                          .arg(candidates_.size() == 1 ? trips_[size_t(*candidates_.cbegin())].id
                                                       : request_.select));
            return false;
        }
        return takeTrip(best);
    }

    // The trip's stops in order, when the fare table holds them.
    bool takeTrip(int best) {
        trip_ = &trips_[size_t(best)];
        stops_ = stopTimes_[best];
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
            hasStations_ = hasStations_ || !stop.parent.isEmpty();
        });
        return read;
    }

    bool checkStopsKnown() {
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
                if (isKanaReading(row.text(1)) &&
                    addReading(stopReadingByText_, row.text(0), reading, row))
                    headsignReadingByText_.insert(row.text(0), stopReadingByText_[row.text(0)]);
                return;
            }
            if (!isKanaReading(row.text(5)))
                return;
            const QString tableName = row.text(3).trimmed();
            const QString field = row.text(4).trimmed();
            const bool stopName = tableName == u"stops" && field == u"stop_name";
            const bool headsign = tableName == u"trips" && field == u"trip_headsign";
            if (!stopName && !headsign)
                return;
            if (const QString record = row.text(6); !record.isEmpty())
                addReading(stopName ? stopReadingById_ : headsignReadingById_, record, reading,
                           row);
            else if (const QString value = row.text(7); !value.isEmpty())
                addReading(stopName ? stopReadingByText_ : headsignReadingByText_, value, reading,
                           row);
        });
    }

    // The first reading of a key is kept; a different one after it is warned about and left.
    // True when this one was taken.
    static bool addReading(Readings& readings, const QString& key, const QString& reading,
                           const GtfsTable::Row& row) {
        const auto found = readings.constFind(key);
        if (found == readings.cend()) {
            readings.insert(key, {reading, row.line(), row.fieldNumber(2)});
            return true;
        }
        if (found->text != reading)
            row.warning(2, QStringLiteral("「%1」に二つの読み「%2」と「%3」があります(初めの「%2」"
                                          "を使います)")
                               .arg(key, found->text, reading));
        return false;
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
                return byId->text;
        }
        return stopReadingByText_.value(stop.name).text;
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

    const Reading* stopReadingOf(size_t index) const {
        if (const auto byId = stopReadingById_.constFind(namedStopId(index));
            byId != stopReadingById_.cend())
            return &*byId;
        if (const auto byText = stopReadingByText_.constFind(stopName(index));
            byText != stopReadingByText_.cend())
            return &*byText;
        return nullptr;
    }

    std::optional<QString> stopReading(size_t index) const {
        const Reading* reading = stopReadingOf(index);
        return reading ? std::optional<QString>(reading->text) : std::nullopt;
    }

    const Reading* headsignReadingOf(const QString& headsign) const {
        if (const auto byId = headsignReadingById_.constFind(trip_->id);
            byId != headsignReadingById_.cend())
            return &*byId;
        const auto byText = headsignReadingByText_.constFind(headsign);
        return byText != headsignReadingByText_.cend() ? &*byText : nullptr;
    }

    QString headsignReading(const QString& headsign) const {
        const Reading* reading = headsignReadingOf(headsign);
        return reading ? reading->text : headsign;
    }

    // A reading is passed on as it stands; one that will sound wrong is warned about, once.
    void checkReading(const QString& name, const Reading* reading) {
        if (!reading || making_.checkedReadings.contains(reading->line))
            return;
        making_.checkedReadings.insert(reading->line);
        for (const QString& problem : readingProblems(name, reading->text))
            result_.findings.push_back(
                {QStringLiteral("translations.txt"),
                 {Diagnostic::Level::Warning, reading->line, reading->column,
                  QStringLiteral("「%1」の読み「%2」%3(そのまま読み上げます)")
                      .arg(name, reading->text, problem)}});
    }

    void checkReadings() {
        for (size_t i = 0; i < stops_.size(); ++i)
            checkReading(stopName(i), stopReadingOf(i));
        if (!trip_->headsign.isEmpty())
            checkReading(trip_->headsign, headsignReadingOf(trip_->headsign));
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

    // The fares from one stop to it and every later one (by offset), none where no rule applies.
    using FareRow = std::vector<std::optional<Price>>;

    const FareRow& faresFrom(size_t from) {
        if (making_.fareRows.empty())
            making_.fareRows.resize(stops_.size());
        std::optional<FareRow>& row = making_.fareRows[from];
        if (row)
            return *row;
        if (!making_.usable)
            making_.usable = usableConditions();
        // Only the conditions this stop's zone can meet as an origin, in their order.
        const QString& origin = stopOf(from).zone;
        std::vector<const FareCondition*> usable;
        for (const FareCondition* condition : *making_.usable) {
            if (condition->origin.isEmpty() || condition->origin == origin)
                usable.push_back(condition);
        }
        row.emplace();
        QSet<QString> passed;
        for (size_t to = from; to < stops_.size(); ++to) {
            if (const QString& zone = stopOf(to).zone; !zone.isEmpty())
                passed.insert(zone);
            row->push_back(price(from, to, usable, passed));
        }
        return *row;
    }

    static bool samePrice(const std::optional<Price>& a, const std::optional<Price>& b) {
        return a.has_value() == b.has_value() && (!a || a->yen == b->yen);
    }

    // Whether a rider boarding at `stop` pays to every later stop what one boarding at `first`
    // does.
    bool sameLaterFares(size_t first, size_t stop) {
        const FareRow& shown = faresFrom(first);
        const FareRow& own = faresFrom(stop);
        for (size_t to = stop + 1; to < stops_.size(); ++to) {
            if (!samePrice(shown[to - first], own[to - stop]))
                return false;
        }
        return true;
    }

    size_t boardingStopCount() const {
        return size_t(std::count_if(stops_.begin(), stops_.end(),
                                    [](const StopTime& stop) { return stop.boards; }));
    }

    bool bySection() const {
        switch (request_.tickets) {
        case TicketRule::ByStop:
            return false;
        case TicketRule::BySection:
            return true;
        case TicketRule::Automatic:
            break;
        }
        return boardingStopCount() > size_t(TicketCells);
    }

    // A new ticket at each boarding stop (by stop: up to the 40th), or at each one from which some
    // later fare differs from the current ticket's (by section). A stop where nobody boards keeps
    // the ticket issued before it.
    void numberTickets(bool sections) {
        int16_t current = 0;
        for (size_t i = 0; i < stops_.size(); ++i) {
            if (stops_[i].boards) {
                const bool fresh = sections ? making_.ticketStops.empty() ||
                                                  !sameLaterFares(making_.ticketStops.back(), i)
                                            : making_.ticketStops.size() < size_t(TicketCells);
                if (fresh)
                    making_.ticketStops.push_back(i);
                current = int16_t(making_.ticketStops.size());
            }
            making_.ticketOfStop.push_back(current);
        }
    }

    QString routeOfTrip() const {
        return QStringLiteral("便「%1」(系統「%2」)").arg(trip_->id, trip_->route);
    }

    // False, with a finding, when the fare sections need more tickets than the board has cells.
    bool checkTicketCount(bool sections) {
        const size_t boarding = boardingStopCount();
        if (sections && making_.ticketStops.size() > size_t(TicketCells)) {
            result_.findings.push_back(
                {QStringLiteral("stop_times.txt"),
                 {Diagnostic::Level::Error, stops_[making_.ticketStops[TicketCells]].line, 0,
                  QStringLiteral("%1は運賃区間が%2あり、整理券40枚に収まりません(乗車できる停留所"
                                 "%3件。--tickets stop なら41件目以降を整理券40にします)")
                      .arg(routeOfTrip())
                      .arg(making_.ticketStops.size())
                      .arg(boarding)}});
            return false;
        }
        if (!sections && boarding > size_t(TicketCells)) {
            size_t fortyFirst = 0;
            for (size_t seen = 0; seen <= size_t(TicketCells); ++fortyFirst)
                seen += stops_[fortyFirst].boards;
            result_.findings.push_back(
                {QStringLiteral("stop_times.txt"),
                 {Diagnostic::Level::Warning, stops_[fortyFirst - 1].line, 0,
                  QStringLiteral("%1は乗車できる停留所が%2件あります: 41件目以降も整理券40とし、"
                                 "その運賃は40件目の停留所からのものです(違う運賃があり得ます)")
                      .arg(routeOfTrip())
                      .arg(boarding)}});
        }
        return true;
    }

    void fillFares(std::vector<DataRec>& records) {
        for (size_t ticket = 1;
             ticket <= making_.ticketStops.size() && ticket <= size_t(TicketCells); ++ticket) {
            const size_t from = making_.ticketStops[ticket - 1];
            const FareRow& fares = faresFrom(from);
            for (size_t to = from; to < records.size(); ++to) {
                const std::optional<Price>& found = fares[to - from];
                if (!found) {
                    ++making_.pairsWithoutRule;
                    making_.ridesWithoutRule += to > from;
                    continue;
                }
                records[to].Col[ticket - 1] = int16_t(found->yen);
                making_.kindsUsed.insert(int(found->kind));
            }
        }
    }

    // A route that no fare reaches still makes a usable file, but every cell of it shows 0.
    void warnWithoutFares() {
        if (!making_.kindsUsed.isEmpty())
            return;
        const QString attributes = QStringLiteral("fare_attributes.txt");
        const QString rules = QStringLiteral("fare_rules.txt");
        const bool noFares = !presentFiles_.contains(attributes);
        const QString text =
            noFares ? QStringLiteral("ファイルがありません: %1の運賃はすべて0円になります")
                    : QStringLiteral("%1にはどの運賃も当てはまりません: 運賃はすべて0円になります");
        result_.findings.push_back({noFares || !presentFiles_.contains(rules) ? attributes : rules,
                                    {Diagnostic::Level::Warning, 0, 0, text.arg(routeOfTrip())}});
    }

    int chimeFlag(size_t index) const {
        if (index + 1 == stops_.size())
            return 3;
        return stops_[index].timepoint || making_.interchanges.contains(stopOf(index).parent) ? 2
                                                                                              : 1;
    }

    // A route other than the trip's own, nor one of the same parent route.
    bool otherRoute(int routeIndex) const {
        const QString& id = routeIds_[size_t(routeIndex)];
        if (id == trip_->route)
            return false;
        const QString& parent = routes_.value(trip_->route).parent;
        return parent.isEmpty() || routes_.value(id).parent != parent;
    }

    // The stations of the trip's stops where another route stops too, at any of their poles.
    void findInterchanges() {
        QSet<QString> stations;
        for (size_t i = 0; i < stops_.size(); ++i) {
            if (const QString& parent = stopOf(i).parent;
                !parent.isEmpty() && stopsById_.contains(parent))
                stations.insert(parent);
        }
        if (stations.isEmpty())
            return;
        for (auto it = routesAtStop_.cbegin(); it != routesAtStop_.cend(); ++it) {
            const QString id = QString::fromUtf8(it.key());
            const auto stop = stopsById_.constFind(id);
            const QString station =
                stop == stopsById_.cend() || stop->parent.isEmpty() ? id : stop->parent;
            if (stations.contains(station) &&
                std::any_of(it->begin(), it->end(), [this](int r) { return otherRoute(r); }))
                making_.interchanges.insert(station);
        }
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
            making_.hasDistances = true;
        }
    }

    static QString spoken(QString text) {
        // The list quotes each text without escapes: a quote or a line end would break it.
        text.replace(u'"', u'”');
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    }

    // Where the bus goes, as the greeting reads it before its own 行き: a headsign that already
    // ends in 行 or 行き drops it, and its reading the ゆき or いき (in either kana); the terminus
    // where there is no headsign or nothing else in it.
    QString destination() const {
        static const QRegularExpression going(QStringLiteral("(行き?|[ゆい]き|[ユイ]キ)\\s*$"));
        const QString headsign = trip_->headsign.trimmed();
        QString text = headsign.isEmpty() ? QString() : headsignReading(trip_->headsign);
        if (headsign.endsWith(u'行') || headsign.endsWith(QStringLiteral("行き")))
            text.remove(going);
        if (!text.trimmed().isEmpty())
            return text;
        return stopReading(stops_.size() - 1).value_or(stopName(stops_.size() - 1));
    }

    void writeTape() {
        result_.tape += TapeCsv::entryLine(
            spoken(QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。")
                       .arg(destination())),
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
        if (!Cp932::canEncode(named.name) && !making_.warnedNames.contains(id)) {
            making_.warnedNames.insert(id);
            result_.findings.push_back(
                {QStringLiteral("stops.txt"),
                 {Diagnostic::Level::Warning, named.line, named.nameColumn,
                  QStringLiteral("停留所名「%1」にCP932(シフトJIS)で表せない文字があります"
                                 "(「?」にします)")
                      .arg(named.name)}});
        }
        return Cp932::fromUnicode(named.name);
    }

    // A route with an error among its findings is not made at all.
    void dropRoute() {
        result_.records.clear();
        result_.tape.clear();
        result_.report.clear();
    }

    void build() {
        makeRoute();
        if (failed())
            dropRoute();
    }

    void makeRoute() {
        findInterchanges();
        const bool sections = bySection();
        numberTickets(sections);
        if (!checkTicketCount(sections))
            return;
        std::vector<DataRec> records(stops_.size());
        int readings = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].ChimeiBytes = nameBytes(i);
            records[i].SeiriNum = making_.ticketOfStop[i];
            records[i].Col[ChimeColumn - 1] = int16_t(chimeFlag(i));
            readings += stopReading(i).has_value();
        }
        checkReadings();
        fillFares(records);
        warnWithoutFares();
        fillDistances(records);
        writeTape();
        result_.records = std::move(records);
        writeReport(readings, sections);
    }

    QString ticketReport(bool sections) const {
        const size_t boarding = boardingStopCount();
        if (sections)
            return QStringLiteral("整理券: 1～%1(運賃区間ごと、乗車できる停留所%2件)")
                .arg(making_.ticketStops.size())
                .arg(boarding);
        if (boarding > size_t(TicketCells))
            return QStringLiteral("整理券: 1～40(41番目以降の停留所も整理券40、整理券40の運賃は"
                                  "40番目の停留所から)");
        const size_t without = stops_.size() - boarding;
        return QStringLiteral("整理券: 1～%1").arg(making_.ticketStops.size()) +
               (without == 0 ? QString()
                             : QStringLiteral("(乗車のない停留所%1件は整理券なし)").arg(without));
    }

    void writeReport(int readings, bool sections) {
        const Route route = routes_.value(trip_->route);
        const size_t count = stops_.size();
        QString& first = result_.report.emplace_back(
            QStringLiteral("便「%1」: 系統「%2」%3、停留所%4件(%5～%6)")
                .arg(trip_->id, route.id,
                     trip_->direction < 0 ? QString()
                                          : QStringLiteral("、方向%1").arg(trip_->direction))
                .arg(count)
                .arg(stopName(0), stopName(count - 1)));
        if (candidateCount_ > 1)
            first += QStringLiteral("。%1便のうち停留所のいちばん多い便").arg(candidateCount_);
        result_.routeShortName = route.shortName;
        result_.report << ticketReport(sections);
        QStringList kinds;
        for (RuleKind kind : {RuleKind::Zones, RuleKind::Contains, RuleKind::Route, RuleKind::Flat})
            if (making_.kindsUsed.contains(int(kind)))
                kinds << kindName(kind);
        result_.report << QStringLiteral("運賃: %1、規則のない組%2件(0円)")
                              .arg(kinds.isEmpty() ? QStringLiteral("なし") : kinds.join(u'・'))
                              .arg(making_.pairsWithoutRule);
        result_.report << QStringLiteral("読み: %1/%2停留所、距離: %3")
                              .arg(readings)
                              .arg(count)
                              .arg(making_.hasDistances ? QStringLiteral("列42(100m単位)")
                                                        : QStringLiteral("なし"));
    }

    const GtfsFeed& feed_;
    const Request& request_;
    Result result_;
    QHash<QString, Route> routes_;
    std::vector<QString> routeOrder_; // as routes.txt has them
    std::vector<Trip> trips_;
    QHash<QByteArray, int> tripByBytes_;
    QHash<QString, int> routeIndexOf_;                 // every route_id of trips.txt, numbered
    std::vector<QString> routeIds_;                    // by that number
    QHash<QByteArray, std::vector<int>> routesAtStop_; // stop_id -> the routes stopping there
    bool hasStations_ = false; // whether any stop of the feed has a parent station
    struct {
        QByteArray bytes;
        int route = -1;
    } lastTrip_;                        // of the stop time read last
    QHash<QByteArray, int> candidates_; // trip_id -> index in trips_
    qsizetype candidateCount_ = 0;      // of the trip taken: how many it was chosen from
    QHash<int, std::vector<StopTime>> stopTimes_;
    const Trip* trip_ = nullptr;
    std::vector<StopTime> stops_;
    QHash<QString, Stop> stopsById_;
    QStringList stopOrder_; // stop ids as stops.txt lists them
    Readings stopReadingById_, stopReadingByText_;
    Readings headsignReadingById_, headsignReadingByText_;
    std::vector<Fare> fares_;
    QHash<QString, int> fareIndex_;
    std::vector<FareCondition> conditions_;
    QSet<QString> presentFiles_;
    // What one route's making finds out; a listing makes every route in turn.
    struct Making {
        std::vector<std::optional<std::vector<std::optional<Price>>>> fareRows; // by stop
        std::vector<size_t> ticketStops;   // per ticket 1..: the stop whose fares its cell shows
        std::vector<int16_t> ticketOfStop; // the ticket issued at each stop, or the one before
        QSet<int> kindsUsed;
        QSet<QString> warnedNames;  // a stop served twice is warned about once
        QSet<int> checkedReadings;  // by their line in translations.txt
        QSet<QString> interchanges; // stations of the trip where other routes stop
        std::optional<std::vector<const FareCondition*>> usable; // by the trip's route
        int pairsWithoutRule = 0;
        int ridesWithoutRule = 0; // of those, from one stop to a later one
        bool hasDistances = false;
    } making_;
};

} // namespace

Result import(const GtfsFeed& feed, const Request& request) {
    return Importer(feed, request).run();
}

Listing list(const GtfsFeed& feed, TicketRule tickets) {
    const Request request{{}, std::nullopt, tickets};
    return Importer(feed, request).runList();
}

std::optional<QString> routeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return QString::number(text.toInt());
}

RouteFiles routeFiles(const Result& result, const QString& routeNumber) {
    return {routeNumber + QStringLiteral(".hy3"), routeNumber + QStringLiteral("tp.csv"),
            Hy3File::write(result.records), result.tape};
}

namespace {

QString faresText(const ListedRoute& route) {
    switch (route.fares) {
    case ListedRoute::Fares::All:
        return QStringLiteral("運賃あり");
    case ListedRoute::Fares::Some:
        return QStringLiteral("運賃は一部だけ(運賃のない乗車%1組)").arg(route.ridesWithoutFare);
    case ListedRoute::Fares::None:
        break;
    }
    return QStringLiteral("運賃なし(すべて0円)");
}

} // namespace

QString listLine(const ListedRoute& route) {
    QStringList names;
    for (const QString& name : {route.shortName, route.longName})
        if (!name.isEmpty())
            names << name;
    QStringList parts{QStringLiteral("系統「%1」").arg(route.routeId) +
                      (names.isEmpty() ? QString() : u'(' + names.join(u'、') + u')')};
    if (route.direction)
        parts << QStringLiteral("方向%1").arg(*route.direction);
    parts << (route.headsign.isEmpty() ? QStringLiteral("行先なし")
                                       : QStringLiteral("行先「%1」").arg(route.headsign));
    parts << QStringLiteral("停留所%1件").arg(route.stops)
          << QStringLiteral("便%1本").arg(route.trips);
    const std::vector<DataRec>& records = route.result.records;
    if (records.empty()) {
        parts << QStringLiteral("取り込めません");
    } else {
        parts << QStringLiteral("整理券1～%1").arg(records.back().SeiriNum) << faresText(route);
    }
    return routeNumber(route.shortName).value_or(QStringLiteral("番号なし")) +
           QStringLiteral(": ") + parts.join(u'、');
}

ReadingsList readingsList(const GtfsFeed& feed) {
    const Request none;
    return Importer(feed, none).readingsList();
}

} // namespace GtfsImport
