#include "FileFilter.h"

namespace {

QString qtPatternList(const QString& patterns) {
    QStringList list;
    for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty())
            list.append(trimmed);
    }
    return list.isEmpty() ? QStringLiteral("*") : list.join(QLatin1Char(' '));
}

// Qt reads the patterns from the last parenthesised part of a filter and splits them at spaces
// only, so a description can stand alone when it already ends in these patterns in that form.
bool endsWithPatterns(const QString& description, const QString& qtPatterns) {
    if (!description.endsWith(QLatin1Char(')')))
        return false;
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    const QString shown = description.mid(open + 1, description.size() - open - 2);
    const QString shownList =
        shown.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    return shownList.compare(qtPatterns, Qt::CaseInsensitive) == 0;
}

QString qtNameFilter(const QString& description, const QString& patterns) {
    const QString qtPatterns = qtPatternList(patterns);
    if (endsWithPatterns(description, qtPatterns))
        return description;
    return description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
}

} // namespace

QStringList qtNameFilters(const QString& filter) {
    const QStringList texts = filter.split(QChar(0));
    QStringList filters;
    for (qsizetype i = 0; i < texts.size() && !texts[i].isEmpty(); i += 2)
        filters.append(qtNameFilter(texts[i], texts.value(i + 1)));
    return filters;
}
