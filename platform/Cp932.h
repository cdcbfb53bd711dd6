#pragma once

#include <QByteArray>
#include <QString>

// Text in code page 932 (the Windows form of Shift-JIS), the encoding of every file and of the
// byte-wise text functions. A character that code page 932 cannot hold becomes '?'; bytes that
// are not valid code page 932 read back as '?' as well. Control bytes pass through unchanged.
namespace Cp932 {

QByteArray fromUnicode(const QString& text);
QString toUnicode(const QByteArray& bytes);

// Number of bytes of the text's code-page-932 form.
qsizetype byteCount(const QString& text);

// True when every character of the text has a code-page-932 form ('?' is not substituted).
bool canEncode(const QString& text);

} // namespace Cp932
