#pragma once

// Ticket plug-ins that are, or name a picture that is, not a regular file: the rows of the
// reader's and the tool's tables and the files behind them.
#include "SpecialPaths.h"

#include <QDir>
#include <QFile>
#include <QTest>

// What the reader finds: a plug-in that is `kind`, or (asPicture) one whose picture "x.png" on
// line 7 is; a link to a device leads out of the plug-in's folder.
inline QString specialPluginFinding(bool asPicture, SpecialPaths::Kind kind) {
    using SpecialPaths::Kind;
    if (kind == Kind::Folder)
        return asPicture ? QStringLiteral("画像「x.png」はファイルではなくフォルダーです")
                         : QStringLiteral("ファイルではなくフォルダーです");
    if (kind == Kind::LinkLoop)
        return asPicture
                   ? QStringLiteral(
                         "画像「x.png」を読み込めません: シンボリックリンクが循環しています")
                   : QStringLiteral("ファイルを読み込めません: シンボリックリンクが循環しています");
    if (kind == Kind::LinkToZero && asPicture)
        return QStringLiteral("画像「x.png」はプラグインのフォルダーの外にあります");
    return asPicture
               ? QStringLiteral(
                     "画像「x.png」は通常のファイルではありません（パイプや装置は読みません）")
               : QStringLiteral("通常のファイルではありません（パイプや装置は読みません）");
}

// Columns asPicture (else the plug-in file itself), kind, and the finding's line and text.
inline void addSpecialPluginRows() {
    QTest::addColumn<bool>("asPicture");
    QTest::addColumn<SpecialPaths::Kind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    for (const bool asPicture : {false, true}) {
        for (const SpecialPaths::Row& row : SpecialPaths::rows(SpecialPaths::Use::ReadInPlace))
            QTest::addRow("%s: %s", asPicture ? "picture" : "plug-in", row.name)
                << asPicture << row.kind << (asPicture ? 7 : 0)
                << specialPluginFinding(asPicture, row.kind);
    }
}

struct SpecialPlugin {
    QString plugin;  // the plug-in file to read; empty when the row cannot be made here
    QString special; // what is not a regular file
};

// The row's files in `folder`: the plug-in "x.4SP" that is a `kind`, or a plug-in whose
// picture "x.png" (on line 7) is.
inline SpecialPlugin makeSpecialPlugin(const QString& folder, bool asPicture,
                                       SpecialPaths::Kind kind) {
    const QDir dir(folder);
    SpecialPlugin made{{},
                       dir.filePath(asPicture ? QStringLiteral("x.png") : QStringLiteral("x.4SP"))};
    if (SpecialPaths::make(kind, made.special).name.isEmpty())
        return made;
    if (!asPicture) {
        made.plugin = made.special;
        return made;
    }
    const QString plugin = dir.filePath(QStringLiteral("p.4SP"));
    QFile file(plugin);
    const QByteArray text = "[plugin]\nformat = 1\nwidth = 20\nheight = 20\n"
                            "[picture]\nat = 0 0 10 10\nfile = x.png\n";
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        made.plugin = plugin;
    return made;
}

// The current row's plug-in made in `folder`, with the finding expected of it.
struct SpecialPluginRow {
    SpecialPlugin made;
    int line = 0;
    QString text;
};
inline SpecialPluginRow makeCurrentSpecialPlugin(const QString& folder) {
    QFETCH(bool, asPicture);
    QFETCH(SpecialPaths::Kind, kind);
    QFETCH(int, line);
    QFETCH(QString, text);
    return {makeSpecialPlugin(folder, asPicture, kind), line, text};
}
