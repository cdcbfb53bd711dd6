#pragma once

#include "GtfsFeed.h"
#include "Hy3File.h"

#include <QStringList>

#include <optional>

// One trip of a GTFS(-JP) feed as a route of the board: the fare data file's records (stops,
// ticket numbers, fares by the feed's fare rules, distances) and the announcement list.
namespace GtfsImport {

// How boarding stops get their ticket numbers: one number a stop, or one a fare section (the
// boarding stops from whose every one the fares to every later stop are the same).
enum class TicketRule {
    Automatic, // by stop up to 40 boarding stops, by fare section beyond
    ByStop,    // from the 40th boarding stop on ticket 40, with a warning beyond 40
    BySection,
};

struct Request {
    QString select; // a trip_id, or a route_id, route_short_name or jp_parent_route_id
    std::optional<int> direction; // direction_id of the trips to choose from, when a route is given
    TicketRule tickets = TicketRule::Automatic;
};

struct Result {
    std::vector<DataRec> records;
    QByteArray tape;        // the announcement list in code page 932, CR LF
    QStringList report;     // what was chosen, a few lines
    QString routeShortName; // of the chosen trip's route
    FeedFindings findings;
    QString unreadable; // a file of the feed that could not be read, with the reason
};

// Tickets 1..40 are the board's cells.
constexpr int TicketCells = 40;
// Data columns the samples use as well: the stepping chime and the distance in units of 100 m.
constexpr int ChimeColumn = 41;
constexpr int DistanceColumn = 42;

Result import(const GtfsFeed& feed, const Request& request);

// The two files of an imported route, named and filled as the route set finds them: "N.hy3" and
// "Ntp.csv" for route number N. The fare-data tool and the route editor both write these.
struct RouteFiles {
    QString fareName, tapeName;
    QByteArray fareBytes, tapeBytes;
};
RouteFiles routeFiles(const Result& result, const QString& routeNumber);

// One route of a feed in one direction, and its trip with the most stops made into a route.
struct ListedRoute {
    QString routeId, shortName, longName;
    std::optional<int> direction;
    QString headsign; // of the trip taken
    int stops = 0;    // of the trip taken
    int trips = 0;    // of the route in this direction
    enum class Fares { All, Some, None } fares = Fares::None;
    int ridesWithoutFare = 0; // from a stop to a later one, where no fare applies
    Result result;            // as `import` gives it for this route and direction
};

struct Listing {
    std::vector<ListedRoute> routes; // in the order of routes.txt, then by direction
    FeedFindings findings;           // about the feed and its routes, each once
    QString unreadable;
};

// Every route of the feed in each direction its trips give, each made as `import` makes it.
Listing list(const GtfsFeed& feed, TicketRule tickets = TicketRule::Automatic);

// One line about a listed route: its route number as the files would be named, its names,
// direction, headsign, stops and trips, tickets and how far the fares cover it.
QString listLine(const ListedRoute& route);

// The number the driver keys in (up to five digits, leading zeros dropped), as the files of the
// route are named; none when the text is not such a number.
std::optional<QString> routeNumber(const QString& text);
// The feed's stop names with their readings in kana (ja-Hrkt), as a user's readings file
// ("yomi.csv": code page 932, "表記,よみ" CR LF lines after a comment line), so that
// announcements written by hand read them as the operator does.
struct ReadingsList {
    QByteArray cp932;
    int names = 0; // the names written
    FeedFindings findings;
    QString unreadable;
};
ReadingsList readingsList(const GtfsFeed& feed);

} // namespace GtfsImport
