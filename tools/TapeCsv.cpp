/*
 * Turns the UTF-8 announcement source into the stored list, one record at a time, gathering
 * problems as diagnostics instead of stopping at the first. The CSV reader splits the text, a
 * leading header is passed over, and a record whose three fields all pass their checks is appended
 * through the same line writer that other code can call.
 */
#include "TapeCsv.h"

#include "Cp932.h"
#include "CsvReader.h"
#include "RouteChecks.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace TapeCsv {

namespace {

constexpr size_t FieldCount = 3;

Diagnostic error(int line, int column, const QString& text) {
    return {Diagnostic::Level::Error, line, column, text};
}

// The pattern's six-digit limit keeps toInt from overflowing before the range is tested: "+00012"
// gives 12, while "40000" fits the pattern but is refused by the range.
std::optional<int> number16(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    const int value = trimmed.toInt();
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return value;
}

// Recognised by its second field not being a 16-bit integer, whatever the wording; convert asks
// this of the first record only.
bool isHeader(const CsvRecord& record) {
    return record.fields.size() >= 2 && !number16(record.fields[1].text);
}

bool checkText(const CsvField& field, Diagnostics& diagnostics) {
    const std::optional<QString> problem = RouteChecks::tapeTextProblem(field.text);
    if (problem)
        diagnostics.push_back(error(field.line, field.column, *problem));
    return !problem;
}

std::optional<int> checkNumber(const CsvField& field, Diagnostics& diagnostics) {
    const std::optional<int> value = number16(field.text);
    if (!value)
        diagnostics.push_back(error(field.line, field.column,
                                    QStringLiteral("「%1」は16ビットの整数(-32768～32767)では"
                                                   "ありません")
                                        .arg(field.text)));
    return value;
}

} // namespace

QByteArray entryLine(const QString& text, int link, int flag) {
    return '"' + Cp932::fromUnicode(text) + "\"," + QByteArray::number(link) + ',' +
           QByteArray::number(flag) + "\r\n";
}

// Good entries stay in cp932 even when other records fail, so callers must look for errors in the
// diagnostics before saving it.
Result convert(const QByteArray& utf8) {
    CsvText csv = readCsv(utf8);
    Result result;
    result.diagnostics = std::move(csv.diagnostics);
    size_t first = 0;
    if (!csv.records.empty() && isHeader(csv.records.front()))
        first = 1;
    for (size_t r = first; r < csv.records.size(); ++r) {
        const CsvRecord& record = csv.records[r];
        // The indexing below relies on exactly three fields.
        if (record.fields.size() != FieldCount) {
            result.diagnostics.push_back(error(record.line, 0,
                                               QStringLiteral("欄が%1つあります(放送文・データ"
                                                              "連動・チャイムの3欄にして下さい)")
                                                   .arg(record.fields.size())));
            continue;
        }
        // All three checks run before the test, so one pass reports every bad field of a record.
        const bool textOk = checkText(record.fields[0], result.diagnostics);
        const std::optional<int> link = checkNumber(record.fields[1], result.diagnostics);
        const std::optional<int> flag = checkNumber(record.fields[2], result.diagnostics);
        if (!textOk || !link || !flag)
            continue;
        result.cp932 += entryLine(record.fields[0].text, *link, *flag);
        ++result.entries;
    }
    // True for empty input or a lone header; rejected records count here, having their own errors
    // already.
    if (csv.records.size() == first)
        result.diagnostics.push_back(error(0, 0, QStringLiteral("放送文が1件もありません")));
    return result;
}

} // namespace TapeCsv
