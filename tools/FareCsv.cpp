/*
 * Converts a fare table between CSV text and DataRec records, and checks its binary form. read
 * takes the records from readCsv, drops a header, turns each row into a DataRec and gathers all
 * findings in one list ordered by place. It returns records even when there are errors, so the
 * diagnostics decide whether the result can be used. write goes the other way, and checkFareFile
 * parses the binary bytes and only reports. Names are CP932 bytes in a record and Unicode in the
 * text, so both of these test whether a name survives the round trip.
 */
#include "FareCsv.h"

#include "Cp932.h"
#include "CsvReader.h"
#include "RouteChecks.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace FareCsv {

namespace {

// Field numbers are 1-based, as in CsvField::column and the diagnostics; indexing into a record's
// fields subtracts 1.
constexpr int NameField = 1;
constexpr int SeiriField = 2;
constexpr int FirstColumnField = 3;
constexpr int FieldCount = 2 + DataRec::ColumnCount;
// The fewest fare columns write puts out, however few are in use.
constexpr int FareColumns = 40;

Diagnostic error(int line, int column, const QString& text) {
    return {Diagnostic::Level::Error, line, column, text};
}

Diagnostic warning(int line, int column, const QString& text) {
    return {Diagnostic::Level::Warning, line, column, text};
}

// A row such as 地名,整理券 is a header because its second field is no number. A row with a single
// field is taken as data.
bool isHeader(const CsvRecord& record) {
    return record.fields.size() >= 2 && !RouteChecks::number(record.fields[1].text).whole;
}

// The value is returned even when a problem was reported, so the rest of the row keeps its place
// and one pass finds all its errors.
int16_t readNumber(const CsvField& field, Diagnostics& diagnostics) {
    const RouteChecks::Number number = RouteChecks::number(field.text);
    if (number.problem)
        diagnostics.push_back(error(field.line, field.column, *number.problem));
    return number.value;
}

QByteArray readName(const CsvField& field, Diagnostics& diagnostics) {
    if (const std::optional<QString> problem = RouteChecks::nameProblem(field.text)) {
        diagnostics.push_back(error(field.line, field.column, *problem));
        return {};
    }
    return Cp932::fromUnicode(field.text);
}

// The first field needs no size check because the scanner gives each record at least one. Fields
// missing at the end leave the DataRec members as they were constructed. For 本町,3,200 the name is
// 本町, SeiriNum is 3 and Col[0] is 200.
DataRec readRecord(const CsvRecord& record, Diagnostics& diagnostics) {
    DataRec rec;
    // Index FieldCount is the first field too many, so the error points there. The fields from
    // there on are not read, which keeps the index into Col in range.
    if (record.fields.size() > size_t(FieldCount)) {
        const CsvField& extra = record.fields[FieldCount];
        diagnostics.push_back(error(extra.line, extra.column,
                                    QStringLiteral("欄が多すぎます(%1欄。地名・整理券と列1～150の"
                                                   "152欄まで)")
                                        .arg(record.fields.size())));
    }
    rec.ChimeiBytes = readName(record.fields[NameField - 1], diagnostics);
    if (record.fields.size() >= size_t(SeiriField))
        rec.SeiriNum = readNumber(record.fields[SeiriField - 1], diagnostics);
    const size_t last = std::min(record.fields.size(), size_t(FieldCount));
    for (size_t f = FirstColumnField - 1; f < last; ++f)
        rec.Col[f - (FirstColumnField - 1)] = readNumber(record.fields[f], diagnostics);
    return rec;
}

// Shared by read and checkFareFile so that text and binary get the same warning. A count of zero
// is left to the callers, which report it as an error.
void checkCount(int count, Diagnostics& diagnostics) {
    if (count == 1)
        diagnostics.push_back(warning(0, 0,
                                      QStringLiteral("停留所が1件だけです。区間は停留所の数より"
                                                     "小さくなければならないため、この系統は"
                                                     "どの区間からも設定できません")));
}

} // namespace

Result read(const QByteArray& utf8) {
    CsvText csv = readCsv(utf8);
    Result result;
    // Only the diagnostics are moved out; csv.records is still used below. Text that is not UTF-8
    // arrives here without records and so also gets the error about having no stops.
    result.diagnostics = std::move(csv.diagnostics);
    size_t first = 0;
    if (!csv.records.empty() && isHeader(csv.records.front()))
        first = 1;
    for (size_t r = first; r < csv.records.size(); ++r) {
        const CsvRecord& record = csv.records[r];
        // Reached only when a further record follows a full table. It is reported once with its
        // own number, header not counted, and reading stops there.
        if (result.records.size() == size_t(RouteChecks::MaxStops)) {
            result.diagnostics.push_back(
                error(record.line, 0, RouteChecks::tooManyStopsText(r - first + 1)));
            break;
        }
        result.records.push_back(readRecord(record, result.diagnostics));
    }
    if (result.records.empty())
        result.diagnostics.push_back(error(0, 0, QStringLiteral("停留所が1件もありません")));
    checkCount(int(result.records.size()), result.diagnostics);
    // In the order of the text; findings about the whole file come last.
    const auto place = [](const Diagnostic& d) {
        return std::pair(d.line == 0 ? std::numeric_limits<int>::max() : d.line, d.column);
    };
    std::stable_sort(
        result.diagnostics.begin(), result.diagnostics.end(),
        [&place](const Diagnostic& a, const Diagnostic& b) { return place(a) < place(b); });
    return result;
}

QByteArray write(const std::vector<DataRec>& records, Diagnostics& warnings) {
    // Grows to the highest column that is not 0 in any record. Each record is searched from the
    // top down to the current maximum only: after a fare in column 43, later records are searched
    // from the last column down to 44. Columns left out hold nothing but zeros.
    int lastColumn = FareColumns;
    for (const DataRec& rec : records) {
        for (int k = DataRec::ColumnCount; k > lastColumn; --k) {
            if (rec.col(k) != 0) {
                lastColumn = k;
                break;
            }
        }
    }
    // The second heading is not a number, which is how isHeader recognises this line when the text
    // is read back.
    QString text = QStringLiteral("地名,整理券");
    for (int k = 1; k <= lastColumn; ++k)
        text += QStringLiteral(",%1").arg(k);
    text += u'\n';
    for (size_t e = 0; e < records.size(); ++e) {
        const DataRec& rec = records[e];
        const QString name = rec.Chimei();
        if (Cp932::fromUnicode(name) != rec.ChimeiBytes)
            warnings.push_back(warning(int(e) + 2, NameField,
                                       QStringLiteral("%1件目の地名はテキストにすると元のバイト列"
                                                      "に戻りません(CP932として読めないバイトか"
                                                      "重複した文字コードがあります)")
                                           .arg(e + 1)));
        text += csvField(name) + QStringLiteral(",%1").arg(rec.SeiriNum);
        for (int k = 1; k <= lastColumn; ++k)
            text += QStringLiteral(",%1").arg(rec.col(k));
        text += u'\n';
    }
    return text.toUtf8();
}

// The bytes must be the ones contents was parsed from, because the name length is read again from
// them at contents.offset. Returns nullopt when the table can be used.
std::optional<QString> fileProblem(const Hy3File::Contents& contents, QByteArrayView hy3) {
    switch (contents.problem) {
    case Hy3File::Problem::None:
        break;
    case Hy3File::Problem::Truncated:
        // Record 0 means that the data ended before the count was complete, so there is no record
        // or count to name.
        if (contents.record == 0)
            return QStringLiteral("ファイルが短すぎます(データの数が読めません)");
        return QStringLiteral("%1件目(オフセット%2)でファイルが終わっています(データの数は%3)")
            .arg(contents.record)
            .arg(contents.offset)
            .arg(contents.count);
    case Hy3File::Problem::NegativeCount:
        return QStringLiteral("データの数が負です(%1)").arg(contents.count);
    case Hy3File::Problem::TooManyRecords:
        return QStringLiteral("データの数が301を超えています(%1)").arg(contents.count);
    case Hy3File::Problem::BadNameLength: {
        // The length is two bytes, low byte first: 00 80 gives 32768. They are read as unsigned
        // because a plain char may be signed and would turn 80 into -128.
        const auto* at = reinterpret_cast<const unsigned char*>(hy3.data() + contents.offset);
        return QStringLiteral("%1件目(オフセット%2)の地名の長さ%3は32767を超えています")
            .arg(contents.record)
            .arg(contents.offset)
            .arg(at[0] | (at[1] << 8));
    }
    }
    // An empty table parses without a problem but counts as one here, since it holds no stops.
    if (contents.count == 0)
        return QStringLiteral("データの数が0です(未登録)");
    return std::nullopt;
}

Diagnostics checkFareFile(QByteArrayView hy3, qint64 fileSize) {
    // A negative size means that hy3 is the whole file. A caller holding only part of it passes
    // the real size, which is used just to count the bytes left over.
    if (fileSize < 0)
        fileSize = hy3.size();
    Diagnostics diagnostics;
    const Hy3File::Contents contents = Hy3File::parse(hy3, Hy3File::MaxTableRecords);
    if (const std::optional<QString> problem = fileProblem(contents, hy3)) {
        diagnostics.push_back(error(0, 0, *problem));
        return diagnostics;
    }
    checkCount(contents.count, diagnostics);
    for (size_t e = 0; e < contents.records.size(); ++e) {
        const DataRec& rec = contents.records[e];
        if (Cp932::fromUnicode(rec.Chimei()) != rec.ChimeiBytes)
            diagnostics.push_back(warning(0, 0,
                                          QStringLiteral("%1件目の地名はテキストにすると元のバイト"
                                                         "列に戻りません(CP932として読めないバイト"
                                                         "か重複した文字コードがあります)")
                                              .arg(e + 1)));
    }
    // If the last record ends at offset 1200 of a 1210-byte file, 10 bytes are reported as left
    // over. This is only a warning, since the records before them were read in full.
    if (contents.end < fileSize)
        diagnostics.push_back(warning(0, 0,
                                      QStringLiteral("%1件目の後に%2バイトの余りがあります"
                                                     "(読まれません)")
                                          .arg(contents.count)
                                          .arg(fileSize - contents.end)));
    return diagnostics;
}

} // namespace FareCsv
