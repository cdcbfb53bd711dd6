#pragma once

#include "IniRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

// The settings file's bytes: the records back to back, little-endian, no padding; a text is its
// 16-bit byte count and its code-page-932 bytes. No header and no version: a reader reads the
// items strictly in order, and bytes after the last cell entry are ignored.
namespace IniFormat {

// Size of a file whose 17 texts are all empty.
constexpr qsizetype EmptyTextsSize = 478;
// A text is written with at most this many bytes, cut before the first character that would
// not fit whole, so that a reader taking the count as signed reads the same text back.
constexpr qsizetype MaxTextBytes = 32767;
// The longest file a reader can need: every count at its largest.
constexpr qsizetype LongestFile = EmptyTextsSize + 17 * 65535;

QByteArray encode(const IniRecords& records);

// The records of a file, or nothing when the file ends before its last item.
std::optional<IniRecords> decode(QByteArrayView file);

// The first field whose value its control cannot hold (a list index past its entries, a check
// box neither 0 nor 1, a scroll value off its bar), as "Name=value"; empty when every value fits.
QString rejectedValue(const IniRecords& records);

// Every field by its setting name, one "Name=value" a line, in the file's order.
QStringList dump(const IniRecords& records);

// The text's code-page-932 form as it is written: '?' for what code page 932 lacks, cut to
// MaxTextBytes at a whole character.
QByteArray textBytes(const QString& text);

} // namespace IniFormat
