/*
 * Converts texts and switches to and from the form they have in an INI file.
 */
#include "IniText.h"

namespace IniText {

QString quoted(const QString& text) {
    QString result(u'"');
    for (const QChar c : text) {
        // Only the backslash is added here; the character itself follows in the last branch, so
        // a"b becomes "a\"b".
        if (c == u'"' || c == u'\\')
            result += u'\\';
        if (c == u'\n')
            result += QStringLiteral("\\n");
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else if (c == u'\t')
            result += QStringLiteral("\\t");
        else
            result += c;
    }
    return result + u'"';
}

std::optional<bool> switchFrom(const QVariant& value) {
    const QString text = value.toString();
    // The match is exact: "True" or "1" gives no value, which the caller can tell apart from
    // false.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

QString switchText(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace IniText
