#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The checks of a route's contents, one set for every place that makes a route: the fare-data
// tool's CSV reader and the route editor. Each gives the Japanese message of the first problem
// found, or nothing when the value can be stored.
namespace RouteChecks {

// The most stops a route may have: the fare table's rows.
constexpr int MaxStops = 301;

// A number as typed: empty is 0; otherwise a whole number of 16 bits. Data columns and ticket
// numbers alike are 16-bit signed in the fare data file.
struct Number {
    int16_t value = 0;
    std::optional<QString> problem;
    bool whole = true; // a whole number, of 16 bits or not
};
Number number(const QString& text);

// A stop name: every character must have a code page 932 form, and the name must fit the
// 16-bit length that the fare data file (and so the strip) can hold.
std::optional<QString> nameProblem(const QString& name);

// One stop more than a route may have, found at stop `nth`, as the CSV reader says it.
QString tooManyStopsText(long long nth);
// A route of `count` stops: too many, or too few to be set (none at all).
std::optional<QString> stopCountProblem(long long count);

// An announcement text: one line of code page 932 without the quote the list encloses it in.
std::optional<QString> tapeTextProblem(const QString& text);

} // namespace RouteChecks
