#pragma once

#include "GtfsFeed.h"
#include "Hy3File.h"

#include <QStringList>

#include <optional>

// One trip of a GTFS(-JP) feed as a route of the board: the fare data file's records (stops,
// ticket numbers, fares by the feed's fare rules, distances) and the announcement list.
namespace GtfsImport {

struct Request {
    QString select; // a trip_id, or a route_id, route_short_name or jp_parent_route_id
    std::optional<int> direction; // direction_id of the trips to choose from, when a route is given
};

struct Result {
    std::vector<DataRec> records;
    QByteArray tape;        // the announcement list in code page 932, CR LF
    QStringList report;     // what was chosen, a few lines
    QString routeShortName; // of the chosen trip's route
    FeedFindings findings;
    QString unreadable; // a file of the feed that could not be read, with the reason
};

// Tickets 1..40 are the board's cells; later stops issue ticket 40.
constexpr int TicketCells = 40;
// Data columns the samples use as well: the stepping chime and the distance in units of 100 m.
constexpr int ChimeColumn = 41;
constexpr int DistanceColumn = 42;

Result import(const GtfsFeed& feed, const Request& request);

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
