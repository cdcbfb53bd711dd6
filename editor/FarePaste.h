#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Rectangular ranges of fares as a spreadsheet copies and pastes them: tab-separated text, one
// row a line (CR LF or LF), the last line end optional. The text comes from outside the program:
// it is read with the route checks and refused whole, with a Japanese message naming the place,
// when any cell is not a 16-bit whole number or the rows are not of one length.
namespace FarePaste {

// The largest block read: the fare table's rows by its data columns.
constexpr int MaxRows = 301;
constexpr int MaxColumns = 150;

using Block = std::vector<std::vector<int16_t>>;

struct Parsed {
    Block block; // empty when refused
    std::optional<QString> problem;
};
Parsed parse(const QString& text);

// The text a spreadsheet takes: cells separated by tabs, each row ended by LF, as the desktop's
// clipboard carries it.
QString format(const Block& block);

// Why `block` cannot go in at row `row`, column `column` (0-based) of a table of `rows` x
// `columns`, or nothing when it fits.
std::optional<QString> fitProblem(const Block& block, int row, int column, int rows, int columns);

} // namespace FarePaste
