#pragma once

// Ticket plug-ins that are, or name a picture that is, not a regular file: the rows of the
// reader's and the tool's tables and the files behind them.
#include "NonRegularFiles.h"

#include <QDir>
#include <QTest>

// Columns asPicture (else the plug-in file itself), kind, and the finding's line and text.
inline void addSpecialPluginRows() {
    QTest::addColumn<bool>("asPicture");
    QTest::addColumn<NonRegular>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    const QString notAFile =
        QStringLiteral("通常のファイルではありません（パイプや装置は読みません）");
    QTest::newRow("plug-in: named pipe") << false << NonRegular::Pipe << 0 << notAFile;
    QTest::newRow("plug-in: device") << false << NonRegular::Device << 0 << notAFile;
    QTest::newRow("plug-in: link to a device") << false << NonRegular::DeviceLink << 0 << notAFile;
    QTest::newRow("plug-in: folder")
        << false << NonRegular::Folder << 0 << QStringLiteral("ファイルではなくフォルダーです");
    QTest::newRow("plug-in: link loop")
        << false << NonRegular::LinkLoop << 0
        << QStringLiteral("ファイルを読み込めません: シンボリックリンクが循環しています");
    const QString picture = QStringLiteral("画像「x.png」");
    QTest::newRow("picture: named pipe")
        << true << NonRegular::Pipe << 7 << picture + u'は' + notAFile;
    QTest::newRow("picture: device")
        << true << NonRegular::Device << 7 << picture + u'は' + notAFile;
    QTest::newRow("picture: link to a device")
        << true << NonRegular::DeviceLink << 7
        << picture + QStringLiteral("はプラグインのフォルダーの外にあります");
    QTest::newRow("picture: folder")
        << true << NonRegular::Folder << 7
        << picture + QStringLiteral("はファイルではなくフォルダーです");
    QTest::newRow("picture: link loop")
        << true << NonRegular::LinkLoop << 7
        << picture + QStringLiteral("を読み込めません: シンボリックリンクが循環しています");
}

struct SpecialPlugin {
    QString plugin;  // the plug-in file to read; empty when the row cannot be made here
    QString special; // what is not a regular file
};

// The row's files in `folder`: the plug-in "x.4SP" that is a `kind`, or a plug-in whose
// picture "x.png" (on line 7) is.
inline SpecialPlugin makeSpecialPlugin(const QString& folder, bool asPicture, NonRegular kind) {
    const QDir dir(folder);
    SpecialPlugin made{{},
                       dir.filePath(asPicture ? QStringLiteral("x.png") : QStringLiteral("x.4SP"))};
    if (!makeNonRegular(kind, made.special))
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
    QFETCH(NonRegular, kind);
    QFETCH(int, line);
    QFETCH(QString, text);
    return {makeSpecialPlugin(folder, asPicture, kind), line, text};
}
