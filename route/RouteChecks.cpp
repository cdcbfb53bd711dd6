/*
 * Turns typed or imported route text into values, or into a message about the first problem found.
 * number() relies on integerValue() to tell text that is no integer from one that is merely too
 * large. The name and announcement checks share firstUnencodable(), which supplies both the
 * character and the position they quote.
 */
#include "RouteChecks.h"

#include "Cp932.h"
#include "Hy3File.h"

#include <QList>
#include <QRegularExpression>

#include <limits>

namespace RouteChecks {

namespace {

// Expects trimmed text. An integer too long for 64 bits is pinned to the limit on its side, so
// "99999999999999999999" reaches number() as the maximum and is reported as out of range, not as a
// non-integer.
std::optional<long long> integerValue(const QString& trimmed) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long value = trimmed.toLongLong(&ok);
    if (!ok) // more digits than 64 bits hold: out of range all the same
        return trimmed.startsWith(u'-') ? std::numeric_limits<long long>::min()
                                        : std::numeric_limits<long long>::max();
    return value;
}

// The first character of `text` with no code page 932 form, and its place (1-based).
std::optional<std::pair<QString, qsizetype>> firstUnencodable(const QString& text) {
    // Split into whole code points, so a surrogate pair counts as one character in the reported
    // position.
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t code = characters[i];
        const QString character = QString::fromUcs4(&code, 1);
        if (!Cp932::canEncode(character))
            return std::pair(character, i + 1);
    }
    return std::nullopt;
}

} // namespace

Number number(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<long long> value = integerValue(trimmed);
    // "3.5" ends here with whole false; "40000" fails the range check below with whole still true,
    // so a caller can tell the two apart. Both leave the value at 0.
    if (!value)
        return {0, QStringLiteral("「%1」は整数ではありません").arg(text), false};
    if (*value < std::numeric_limits<int16_t>::min() ||
        *value > std::numeric_limits<int16_t>::max())
        return {0, QStringLiteral("%1 は16ビットの範囲(-32768～32767)を超えています").arg(trimmed)};
    return {int16_t(*value), std::nullopt};
}

std::optional<QString> nameProblem(const QString& name) {
    if (const auto bad = firstUnencodable(name))
        return QStringLiteral("地名の「%1」(%2文字目)はCP932(シフトJIS)で表せません")
            .arg(bad->first)
            .arg(bad->second);
    // The limit is on encoded bytes, not characters: 16384 two-byte characters make 32768 bytes,
    // one too many.
    const qsizetype bytes = Cp932::fromUnicode(name).size();
    if (bytes > Hy3File::MaxNameBytes)
        return QStringLiteral("地名が%1バイトあります(32767バイトまで)").arg(bytes);
    return std::nullopt;
}

QString tooManyStopsText(long long nth) {
    return QStringLiteral("停留所が301件を超えています(この行は%1件目)").arg(nth);
}

std::optional<QString> stopCountProblem(long long count) {
    if (count > MaxStops)
        return QStringLiteral("停留所は301件までです(%1件目は加えられません)").arg(count);
    if (count < 1)
        return QStringLiteral("停留所が1件もありません");
    return std::nullopt;
}

std::optional<QString> tapeTextProblem(const QString& text) {
    // Tested separately because code page 932 can encode all three, so the character search below
    // would let them through.
    if (text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("放送文に「\"」や改行は使えません");
    if (const auto bad = firstUnencodable(text))
        return QStringLiteral("放送文の「%1」(%2文字目)はCP932(シフトJIS)で表せません")
            .arg(bad->first)
            .arg(bad->second);
    return std::nullopt;
}

} // namespace RouteChecks
