/*
 * Turns clipboard text into a block of fares and back, and tells whether a block fits a table.
 * parse checks size, then shape, then each cell as it goes, and returns at the first problem with
 * an empty block. A block it accepts has at least one row and one column, with rows of equal
 * length, so callers may read its front row for the width.
 */
#include "FarePaste.h"

#include "RouteChecks.h"

#include <QStringList>

namespace FarePaste {

namespace {

Parsed refused(const QString& problem) {
    return {{}, problem};
}

Parsed tooLarge() {
    return refused(QStringLiteral("貼り付けるデータが大きすぎます(%1行×%2列まで)")
                       .arg(MaxRows)
                       .arg(MaxColumns));
}

// The lines of the text without their ends; a last line end ends the last line, no more.
QStringList linesOf(const QString& text) {
    QStringList lines = text.split(u'\n');
    // A lone empty line stays, so the list is never empty; "5\n" splits into "5" and "", and the
    // second goes.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

Parsed parse(const QString& text) {
    if (text.trimmed().isEmpty())
        return refused(QStringLiteral("貼り付けるデータがありません"));
    // Counted before anything is split: a huge text is refused at the cost of one pass.
    if (text.count(u'\n') > MaxRows)
        return tooLarge();
    const QStringList lines = linesOf(text);
    // 301 line ends pass the count above, but with text after the last of them they make 302
    // lines.
    if (lines.size() > MaxRows) // the last of them without its line end
        return tooLarge();
    Parsed parsed;
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(u'\t');
        if (cells.size() > MaxColumns)
            return tooLarge();
        // The first row sets the width for the others. It has nothing to be compared with, as the
        // block is still empty then.
        if (r > 0 && cells.size() != qsizetype(parsed.block.front().size()))
            return refused(QStringLiteral("貼り付けるデータの%1行目は%2列あります(1行目は%3列"
                                          "です。長方形の範囲をコピーして下さい)")
                               .arg(r + 1)
                               .arg(cells.size())
                               .arg(parsed.block.front().size()));
        std::vector<int16_t> row;
        row.reserve(size_t(cells.size()));
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const RouteChecks::Number number = RouteChecks::number(cells[c]);
            if (number.problem)
                return refused(QStringLiteral("貼り付けるデータの%1行%2列目: %3")
                                   .arg(r + 1)
                                   .arg(c + 1)
                                   .arg(*number.problem));
            row.push_back(number.value);
        }
        parsed.block.push_back(std::move(row));
    }
    return parsed;
}

QString format(const Block& block) {
    QString text;
    for (const std::vector<int16_t>& row : block) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += u'\t';
            text += QString::number(row[c]);
        }
        // The last row is ended as well, which linesOf takes back without an extra row.
        text += u'\n';
    }
    return text;
}

std::optional<QString> fitProblem(const Block& block, int row, int column, int rows, int columns) {
    const int height = int(block.size());
    const int width = block.empty() ? 0 : int(block.front().size());
    // In a table of 301 rows, 3 rows from row 299 would need 302 and are refused; the message then
    // gives 301 - 299 = 2 rows as the room left.
    if (row + height <= rows && column + width <= columns)
        return std::nullopt;
    return QStringLiteral("貼り付けるデータ(%1行×%2列)が表からはみ出します(ここからは%3行×%4列"
                          "まで)")
        .arg(height)
        .arg(width)
        .arg(rows - row)
        .arg(columns - column);
}

} // namespace FarePaste
