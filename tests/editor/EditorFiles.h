#pragma once

// The route files the editor tests work on, made as a user makes them: by hy3tool from readable
// sources in a scratch folder.
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace EditorFiles {

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline ToolRun hy3tool(const QStringList& arguments) {
    return runTool(QStringLiteral(KNR_HY3TOOL), arguments);
}

inline QString sampleSource(const QString& name) {
    return QStringLiteral(KNR_SOURCE_DIR "/samples/routes/") + name;
}

// A route of `stops` stops whose fares rise with the distance, as a fare source.
inline QByteArray longRouteCsv(int stops) {
    QByteArray csv = "地名,整理券\n";
    for (int s = 1; s <= stops; ++s) {
        csv += QStringLiteral("停留所%1,%2").arg(s).arg(std::min(s, 40)).toUtf8();
        for (int k = 1; k <= 40; ++k)
            csv += ',' + QByteArray::number(k <= std::min(s, 40) ? 170 + 10 * (s - k) : 0);
        csv += '\n';
    }
    return csv;
}

// Builds route `route` into `folder` from a fare source and, when given, an announcement
// source; false when hy3tool refused either.
inline bool buildRoute(const QString& folder, int route, const QString& faresCsv,
                       const QString& tapeCsv = {}) {
    const QString name = QString::number(route);
    if (hy3tool({QStringLiteral("build"), faresCsv, QDir(folder).filePath(name + ".hy3")})
            .exitCode != 0)
        return false;
    return tapeCsv.isEmpty() ||
           hy3tool({QStringLiteral("tape"), tapeCsv, QDir(folder).filePath(name + "tp.csv")})
                   .exitCode == 0;
}

} // namespace EditorFiles
