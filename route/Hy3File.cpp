/*
 * Converts fare data between bytes and records. Parsing takes two passes: a scan follows the name
 * lengths to check that each record fits, then a second pass copies the records into rows, so a
 * bad file is recognised before any row is written. One function works on a device instead and
 * fetches just the bytes the parser will look at. It walks the records as the scan does and stops
 * at the same places, so the two walks must change together.
 */
#include "Hy3File.h"

#include "Cp932.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

QString DataRec::Chimei() const {
    return Cp932::toUnicode(ChimeiBytes);
}

int16_t DataRec::col(int k) const {
    if (k < 1 || k > ColumnCount)
        throw std::out_of_range("data column " + std::to_string(k) + " is outside 1..150");
    return Col[static_cast<size_t>(k - 1)];
}

namespace Hy3File {

namespace {

// The caller must have checked that two bytes are there. The address need not be even, which
// matters because a name of odd length shifts all that follows.
int16_t int16At(const char* at) {
    return qFromLittleEndian<int16_t>(at);
}

void appendInt16(QByteArray& out, int16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Keeps what the contents already hold, such as the count, and leaves `end` as it is.
Contents failed(Contents contents, Problem problem, int record, qsizetype offset) {
    contents.problem = problem;
    contents.record = record;
    contents.offset = offset;
    return contents;
}

// Reads up to `wanted` more bytes onto the end of `out`: fewer only where the file ends. False
// on a read error.
bool readMore(QIODevice& file, QByteArray& out, qsizetype wanted) {
    const qsizetype start = out.size();
    // Grown to the full wish first and cut back to what arrived. A single read may deliver less
    // than asked, hence the loop.
    out.resize(start + wanted);
    qsizetype got = 0;
    while (got < wanted) {
        const qint64 n = file.read(out.data() + start + got, wanted - got);
        if (n <= 0) {
            out.resize(start + got);
            // Zero means the file has ended, which is no error here; a negative result is one. The
            // bytes read so far stay in `out` either way.
            return n == 0;
        }
        got += qsizetype(n);
    }
    return true;
}

// Makes `bytes` reach `needed` (where the file is that long), reading `ahead` bytes more when it
// has to read at all. False on a read error.
bool readUpTo(QIODevice& file, QByteArray& bytes, qsizetype needed, qsizetype ahead) {
    return bytes.size() >= needed || readMore(file, bytes, needed - bytes.size() + ahead);
}

} // namespace

std::optional<QByteArray> readNeededBytes(QIODevice& file, int maxRecords) {
    QByteArray bytes;
    if (!readMore(file, bytes, CountBytes))
        return std::nullopt;
    const std::optional<int16_t> count = readCount(bytes);
    // No records will be read for such a count, so the bytes of the count are enough for parse()
    // to reach the same verdict.
    if (!count || *count < 1 || *count > maxRecords)
        return bytes;
    // The walk of scanRecords. A piece not read yet comes in together with the least the records
    // after it take (304 bytes each): a few reads for a whole route, and never a byte past the
    // last record of a well-formed file.
    qsizetype at = CountBytes;
    for (int e = 1; e <= *count; ++e) {
        // With 3 records and 10-byte names, the first read takes 2 + 608 bytes and reaches byte
        // 612. Record 2 ends at 630, so 18 + 304 more are read, up to 934; record 3 then needs the
        // last 10, ending at 944, the file's exact length.
        const qsizetype later = qsizetype(*count - e) * FixedRecordBytes;
        if (!readUpTo(file, bytes, at + 2, later))
            return std::nullopt;
        // A file cut short is not a read error: the bytes are returned as they are, and parsing
        // them reports the truncation.
        if (bytes.size() < at + 2)
            break;
        const int nameBytes = int16At(bytes.constData() + at);
        if (nameBytes < 0)
            break;
        const qsizetype recordEnd = at + FixedRecordBytes + nameBytes;
        if (!readUpTo(file, bytes, recordEnd, later))
            return std::nullopt;
        if (bytes.size() < recordEnd)
            break;
        at = recordEnd;
    }
    return bytes;
}

std::optional<int16_t> readCount(QByteArrayView file) {
    if (file.isEmpty())
        return int16_t{0};
    if (file.size() < CountBytes)
        return std::nullopt;
    return int16At(file.data());
}

Contents scanRecords(QByteArrayView file, int count) {
    if (count < 0 || count > MaxRecords)
        throw std::out_of_range("record count outside 0..32767");
    Contents contents;
    contents.count = count;
    const char* const base = file.data();
    const qsizetype size = file.size();
    qsizetype at = CountBytes;
    for (int e = 1; e <= count; ++e) {
        // Written as a subtraction so that it also holds when the file is shorter than the count
        // field: an empty file with count 1 gives -2 and is truncated at record 1.
        if (size - at < 2)
            return failed(std::move(contents), Problem::Truncated, e, at);
        const int nameBytes = int16At(base + at);
        if (nameBytes < 0)
            return failed(std::move(contents), Problem::BadNameLength, e, at);
        if (size - at < FixedRecordBytes + nameBytes)
            return failed(std::move(contents), Problem::Truncated, e, at);
        at += FixedRecordBytes + nameBytes;
    }
    // For an empty file with count 0, `at` is 2 but the size is 0, so `end` must be 0.
    contents.end = std::min(at, size);
    return contents;
}

// Rows past `count` are left untouched. If a record is refused midway, the rows before it have
// already been overwritten.
void readScannedRecords(QByteArrayView file, int count, std::span<DataRec> rows) {
    if (count < 0 || size_t(count) > rows.size())
        throw std::out_of_range("more records than rows to read them into");
    const char* at = file.data() + CountBytes;
    const char* const end = file.data() + file.size();
    for (DataRec& rec : rows.first(size_t(count))) {
        // Cheap to repeat, and keeps a caller's mistake from reading past the file.
        if (end - at < FixedRecordBytes || int16At(at) < 0 ||
            end - at < FixedRecordBytes + int16At(at))
            throw std::invalid_argument("not a file that scanRecords accepted");
        const int nameBytes = int16At(at);
        rec.ChimeiBytes.resize(nameBytes);
        std::memcpy(rec.ChimeiBytes.data(), at + 2, size_t(nameBytes));
        at += 2 + nameBytes;
        rec.SeiriNum = int16At(at);
        qFromLittleEndian<int16_t>(at + 2, DataRec::ColumnCount, rec.Col.data());
        // `at` stands on the ticket number here, so the rest of the record is 302 bytes: 2 for the
        // number and 300 for the columns.
        at += FixedRecordBytes - 2;
    }
}

Contents readRecords(QByteArrayView file, int count) {
    Contents contents = scanRecords(file, count);
    // A problem in record 3 still yields records 1 and 2; the scan has found them complete.
    const int complete = contents.ok() ? count : contents.record - 1;
    contents.records.resize(size_t(complete));
    readScannedRecords(file, complete, contents.records);
    return contents;
}

Contents parse(QByteArrayView file, int maxRecords) {
    const std::optional<int16_t> count = readCount(file);
    if (!count)
        return failed(Contents{}, Problem::Truncated, 0, 0);
    if (*count < 0) {
        Contents contents;
        contents.count = *count;
        return failed(std::move(contents), Problem::NegativeCount, 0, 0);
    }
    // A count equal to the limit passes, and so does 0, which gives an empty list without a
    // problem.
    if (*count > maxRecords) {
        Contents contents;
        contents.count = *count;
        return failed(std::move(contents), Problem::TooManyRecords, 0, 0);
    }
    return readRecords(file, *count);
}

QByteArray write(const std::vector<DataRec>& records) {
    if (records.size() > static_cast<size_t>(MaxRecords))
        throw std::length_error("a fare data file holds at most 32767 records");
    // This first pass checks every name before a byte is written and adds up the exact size, so
    // the output is allocated once and the casts to 16 bits below cannot overflow.
    qsizetype size = CountBytes;
    for (const DataRec& rec : records) {
        if (rec.ChimeiBytes.size() > MaxNameBytes)
            throw std::length_error("a stop name holds at most 32767 bytes");
        size += FixedRecordBytes + rec.ChimeiBytes.size();
    }
    QByteArray out;
    out.reserve(size);
    appendInt16(out, static_cast<int16_t>(records.size()));
    for (const DataRec& rec : records) {
        appendInt16(out, static_cast<int16_t>(rec.ChimeiBytes.size()));
        out.append(rec.ChimeiBytes);
        appendInt16(out, rec.SeiriNum);
        for (int16_t value : rec.Col)
            appendInt16(out, value);
    }
    return out;
}

} // namespace Hy3File
