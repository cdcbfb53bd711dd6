#pragma once

#include <QString>
#include <QStringList>

// The chooser's filter form: every text ended by a NUL character, one more NUL at the end.
inline QString nulList(const QStringList& texts) {
    QString filter;
    for (const QString& text : texts)
        filter += text + QChar(0);
    return filter + QChar(0);
}
