#pragma once

#include <QByteArray>
#include <QString>

// Code page 932 as glibc's iconv converts it, with the same '?' substitutes and skips as Cp932:
// the yardstick that the table converter is compared with in the tests, the fuzz target and the
// benchmark. The program itself never maps iconv's modules.
namespace IconvCp932 {

QByteArray fromUnicode(const QString& text);
QString toUnicode(const QByteArray& bytes);
qsizetype byteCount(const QString& text);
bool canEncode(const QString& text);

} // namespace IconvCp932
