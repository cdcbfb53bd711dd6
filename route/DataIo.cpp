/*
 * Loads a route's fare file into an in-memory table of up to 301 rows and turns each refusal into
 * a message box. LoadHy3 opens the file, has only the bytes of its records read, then hands them
 * to loadHy3Contents, which checks the count, the section and every record's layout before it
 * changes a row. Single cells can also be stored through SetData, which converts any variant to
 * name bytes or a 16-bit number and throws on a bad one. Both ways of writing keep
 * highestWrittenRow_, the mark that tells clearRows how far old data reaches.
 */
#include "DataIo.h"

#include "AppIdentity.h"
#include "Cp932.h"
#include "MessageService.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QMetaType>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr int MinSection = 1;
// One less than the 301 rows: a section must be below the record count, so 300 needs a full table.
constexpr int MaxSection = 300;

// Starts with a line break, so it can be appended directly to a finished sentence.
QString fileLine(const QString& path) {
    return QStringLiteral("\r\n  ファイル：") + QDir::toNativeSeparators(path);
}

QString unreadableText(const QString& path) {
    return QStringLiteral("指定した系統のデータを読み込めませんでした...") + fileLine(path);
}

QString remakeRemedy() {
    return QStringLiteral("\r\n  解決法：運賃データを作り直して下さい.");
}

QString missingFileText() {
    return QStringLiteral("指定した系統のデータがありません...");
}

QString zeroCountText() {
    return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
}

QString sectionText() {
    return QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                          "  解決法：正しい区間を入力して下さい.");
}

// Every way the open can fail but a missing file, which has the message of its own.
std::optional<QString> openProblemText(const QString& path, const RegularFile::Opened& opened) {
    using Status = RegularFile::Opened::Status;
    // There is no default case; a status that matches none of these falls through to the last
    // return and counts as no problem.
    switch (opened.status) {
    case Status::Opened:
        return std::nullopt;
    case Status::Missing:
    case Status::Folder: // a folder cannot hold a route's fares
        return missingFileText();
    case Status::NotRegular:
        return QStringLiteral("指定した系統のデータがファイルではありません(パイプや装置です)...") +
               fileLine(path);
    case Status::Unreachable:
        return QStringLiteral("指定した系統のデータのあるフォルダーを読み込めませんでした(%1)...")
                   .arg(RegularFile::errorText(opened.error)) +
               fileLine(path);
    case Status::Refused:
        return QStringLiteral("指定した系統のデータを開けませんでした(%1)...")
                   .arg(RegularFile::errorText(opened.error)) +
               fileLine(path);
    }
    return std::nullopt;
}

QString outOfMemoryText(const QString& path) {
    return QStringLiteral("指定した系統のデータを読み込むためのメモリが足りません...") +
           fileLine(path);
}

QString badCountText(int count) {
    return QStringLiteral("指定した系統のデータの数(%1)が正しくありません...").arg(count) +
           remakeRemedy();
}

QString tooManyText(int count) {
    return QStringLiteral("指定した系統のデータの数(%1)が多すぎます...\r\n"
                          "  解決法：データの数を301以下にして下さい.")
        .arg(count);
}

QString truncatedCountText() {
    return QStringLiteral("指定した系統のデータが途中で切れています(データの数が不完全です)...") +
           remakeRemedy();
}

// Needs the same bytes that were scanned, since contents.offset points into them. Any problem
// other than a bad name length is worded as a file cut short.
QString recordProblemText(const Hy3File::Contents& contents, QByteArrayView file) {
    if (contents.problem == Hy3File::Problem::BadNameLength) {
        // Unsigned bytes keep values from 128 up positive. The low byte comes first: 0x00 0x80
        // gives 0 | (128 << 8) = 32768, the smallest length refused.
        const auto* at = reinterpret_cast<const unsigned char*>(file.data() + contents.offset);
        const int length = at[0] | (at[1] << 8);
        return QStringLiteral("指定した系統のデータが壊れています(%1件目の地名の長さ%2バイトは"
                              "32767を超えています)...")
                   .arg(contents.record)
                   .arg(length) +
               remakeRemedy();
    }
    return QStringLiteral("指定した系統のデータが途中で切れています(データの数は%1ですが、%2件目が"
                          "不完全です)...")
               .arg(contents.count)
               .arg(contents.record) +
           remakeRemedy();
}

void requireIndex(int value, int low, int high, const char* what) {
    if (value < low || value > high)
        throw std::out_of_range(std::string(what) + ' ' + std::to_string(value) + " is outside " +
                                std::to_string(low) + ".." + std::to_string(high));
}

// NaN and infinity are refused first, because NaN would pass both range comparisons. The range is
// tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and throws, while
// -32768.5 goes to the even -32768 and fits.
int16_t checkedInt16(double value) {
    if (!std::isfinite(value))
        throw std::overflow_error("value does not fit in 16 bits");
    const double rounded = std::nearbyint(value); // the default rounding mode: half to even
    if (rounded < std::numeric_limits<int16_t>::min() ||
        rounded > std::numeric_limits<int16_t>::max())
        throw std::overflow_error("value " + std::to_string(value) + " does not fit in 16 bits");
    return static_cast<int16_t>(rounded);
}

int16_t checkedInt16(long long value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw std::overflow_error("value " + std::to_string(value) + " does not fit in 16 bits");
    return static_cast<int16_t>(value);
}

// Empty or blank text throws here, unlike an empty variant, which toInt16 turns into 0. Fractions
// are taken too: " 2.5 " gives 2.
int16_t numberToInt16(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("\"" + text.toStdString() + "\" is not a number");
    return checkedInt16(value);
}

// The value as a 16-bit integer, the way a numeric cell takes it. An empty variant is 0.
int16_t toInt16(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return checkedInt16(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Kept unsigned for the comparison: as a signed 64-bit number, the largest unsigned value
        // would turn into -1 and pass the range check.
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue > static_cast<qulonglong>(std::numeric_limits<int16_t>::max()))
            throw std::overflow_error("value does not fit in 16 bits");
        return static_cast<int16_t>(unsignedValue);
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return checkedInt16(value.toDouble());
    case QMetaType::QString:
        return numberToInt16(value.toString());
    case QMetaType::QByteArray:
        return numberToInt16(QString::fromLatin1(value.toByteArray()));
    default:
        break;
    }
    // Types without a case above are accepted if QVariant can convert them to a double.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("value is not a number");
    return checkedInt16(number);
}

QByteArray toNameBytes(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return Cp932::fromUnicode(value.toString());
}

} // namespace

// Room for every row is reserved, so that a row never moves; its pages are touched only as rows
// are first written: a route holds the memory of its own rows, not of all 301.
DataIo::DataIo() {
    DataTbl_.reserve(RowCount);
}

// Reading never grows the table: a row past its end is answered with one shared empty record. A
// reference to that record does not follow the row if it is written later, so ask again after a
// write.
const DataRec& DataIo::row(int r) const {
    requireIndex(r, 1, RowCount, "row");
    static const DataRec neverWritten;
    return size_t(r) <= DataTbl_.size() ? DataTbl_[static_cast<size_t>(r - 1)] : neverWritten;
}

// A copied table holds only the rows it was copied with: its first growth reserves anew.
void DataIo::reachRow(int r) {
    if (size_t(r) <= DataTbl_.size())
        return;
    DataTbl_.reserve(RowCount);
    DataTbl_.resize(size_t(r));
}

// The table keeps its length, and DataCnt and NowIdx are left as they are.
void DataIo::ClearData() {
    clearRows(1);
}

// With 50 rows written and first = 31, rows 31..50 are emptied and the mark drops to 30. When
// first lies past the mark the loop does nothing and the mark stays.
void DataIo::clearRows(int first) {
    const int end = std::min(highestWrittenRow_, RowCount);
    for (int r = first; r <= end; ++r) {
        DataRec& rec = DataTbl_[static_cast<size_t>(r - 1)];
        rec.ChimeiBytes.resize(0); // keeps the buffer for the next route's name
        rec.SeiriNum = 0;
        rec.Col.fill(0);
    }
    highestWrittenRow_ = std::min(highestWrittenRow_, first - 1);
}

// The row is made to exist before the value is converted, so a value that throws leaves the cell's
// old content but the row counts as written. Column 3 goes to Col[0] and column 152 to Col[149].
void DataIo::SetData(int row, int column, const QVariant& value) {
    requireIndex(row, 1, RowCount, "row");
    requireIndex(column, 1, CellColumnCount, "column");
    highestWrittenRow_ = std::max(highestWrittenRow_, row);
    reachRow(row);
    DataRec& rec = DataTbl_[static_cast<size_t>(row - 1)];
    if (column == 1)
        rec.ChimeiBytes = toNameBytes(value);
    else if (column == 2)
        rec.SeiriNum = toInt16(value);
    else
        rec.Col[static_cast<size_t>(column - 3)] = toInt16(value);
}

bool DataIo::LoadHy3(const QString& path, int16_t section, MessageService& messages,
                     QWidget* owner) {
    // Outside the try block and before the file is opened: a bad section is the caller's error and
    // throws instead of showing a message.
    requireIndex(section, MinSection, MaxSection, "section");
    try {
        const std::optional<QByteArray> file = readFareFile(path, messages, owner);
        // No value means readFareFile has already shown its message, so this returns false without
        // a second one.
        return file && loadHy3Contents(*file, section, messages, owner);
    } catch (const std::bad_alloc&) {
        return refuse(messages, owner, outOfMemoryText(path));
    }
}

std::optional<QByteArray> DataIo::readFareFile(const QString& path, MessageService& messages,
                                               QWidget* owner) const {
    QFile file;
    const RegularFile::Opened opened = RegularFile::open(path, file);
    if (const std::optional<QString> problem = openProblemText(path, opened)) {
        refuse(messages, owner, *problem);
        return std::nullopt;
    }
    // Only the bytes the records take: whatever follows them may be any size.
    std::optional<QByteArray> bytes = Hy3File::readNeededBytes(file, RowCount);
    // Closed before the message for a failed read is shown.
    file.close();
    if (!bytes)
        refuse(messages, owner, unreadableText(path));
    return bytes;
}

bool DataIo::loadHy3Contents(QByteArrayView file, int16_t section, MessageService& messages,
                             QWidget* owner) {
    requireIndex(section, MinSection, MaxSection, "section");
    // An empty file reads as count 0 and gets the zero-count message; only a single-byte file has
    // no count at all.
    const std::optional<int16_t> storedCount = Hy3File::readCount(file);
    if (!storedCount)
        return refuse(messages, owner, truncatedCountText());
    const int count = *storedCount; // int: count - 1 cannot overflow
    if (count == 0)
        return refuse(messages, owner, zeroCountText());
    // This value has a message of its own; the section check that follows would otherwise catch
    // it. That check needs at least one record after the starting one: 20 records allow sections
    // 1..19, and a single record allows none.
    if (count == std::numeric_limits<int16_t>::min())
        return refuse(messages, owner, badCountText(count));
    // Also refuses every other negative count.
    if (count - 1 < section)
        return refuse(messages, owner, sectionText());
    if (count > RowCount)
        return refuse(messages, owner, tooManyText(count));

    // The whole file is in memory and checked before the table is touched; the rows are then
    // filled straight from it. Each row takes its record whole: the same as clearing the table
    // and storing every cell with SetData, without converting each value through a variant and
    // without clearing rows that are overwritten next.
    const Hy3File::Contents layout = Hy3File::scanRecords(file, count);
    if (!layout.ok())
        return refuse(messages, owner, recordProblemText(layout, file));
    // Only rows beyond the new route need clearing: going from 50 records to 30 empties rows
    // 31..50, and rows 1..30 are overwritten below. With 301 records nothing is cleared.
    clearRows(count + 1);
    // The reader fills existing rows and cannot add any, so the table must reach count first.
    reachRow(count);
    Hy3File::readScannedRecords(file, count, DataTbl_);
    // Without this mark a later, shorter route would leave this one's last rows in the table.
    highestWrittenRow_ = count;
    DataCnt = static_cast<int16_t>(count);
    // Counted from 0: section 5 gives 4, and the row shown is NowIdx + 1 = 5 again.
    NowIdx = static_cast<int16_t>(section - 1);
    return true;
}

// Returns false in every case, so a check can show its message and fail in one return statement.
bool DataIo::refuse(MessageService& messages, QWidget* owner, const QString& text) const {
    Message message;
    message.title = AppIdentity::executableBaseName();
    message.text = text;
    message.icon = MsgIcon::None;
    message.buttons = MsgButtons::Ok;
    messages.show(owner, message);
    return false;
}

// Works on the characters, so a long entry cannot overflow a number. Leading zeros are skipped and
// the digits end at the first other character: "0070B" gives first = 2, last = 4 and so "70".
// Entries without a digit at the start, such as "A5" or "-5", give "0", as does "000".
QString DataIo::routeName(const QString& keitoStr) {
    const QString text = keitoStr.trimmed();
    qsizetype first = 0;
    while (first < text.size() && text[first] == u'0')
        ++first;
    qsizetype last = first;
    while (last < text.size() && text[last] >= u'0' && text[last] <= u'9')
        ++last;
    return last == first ? QStringLiteral("0") : text.sliced(first, last - first);
}

// A forward slash is accepted besides the platform's own separator. An empty folder stays empty,
// which leaves the file name relative to the current directory.
QString DataIo::folderPrefix(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

// Entries of equal value share a file: "7" and "007" both lead to 7.hy3.
QString DataIo::fareFilePath(const QString& folder, const QString& keitoStr) {
    return folderPrefix(folder) + routeName(keitoStr) + QStringLiteral(".hy3");
}
