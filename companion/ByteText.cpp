/*
 * Measures and cuts text by its code-page-932 bytes; a cut can split a two-byte character and
 * leave half of it.
 */
#include "Companion.h"

#include "Cp932.h"

int32_t LenB_ASCII(const QString& text) {
    return static_cast<int32_t>(Cp932::byteCount(text));
}

QByteArray MidB_ASCII(const QString& text, int32_t start, int32_t count) {
    if (start < 1 || count < 1)
        return {};
    const QByteArray bytes = Cp932::fromUnicode(text);
    if (start > bytes.size())
        return {};
    return bytes.mid(start - 1, count);
}
