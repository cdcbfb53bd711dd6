#pragma once

#include "PlaceNameList.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

// An SKK dictionary of made-up entries in the place lists' encoding (EUC-JP) or the common
// words' (UTF-8), in a file of its own.
inline QString skkFile(const QTemporaryDir& dir, const QString& name, const QString& entries,
                       const char* encoding) {
    QStringEncoder encoder(encoding);
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(encoder(QStringLiteral(";; -*- coding: %1 -*-\n;; okuri-nasi entries.\n")
                           .arg(QLatin1String(encoding)) +
                       entries));
    return file.fileName();
}

// Place lists as the package has them: names read one way, two ways, with notes, in two files,
// and a third that is not there.
inline PlaceNameList::Files madeUpPlaceFiles(const QTemporaryDir& dir) {
    const QString places = skkFile(dir, QStringLiteral("SKK-JISYO.geo"),
                                   QStringLiteral("みわ /美和;注釈/三輪/\n"
                                                  "ちゅうおうちょう /中央町/\n"
                                                  "ちゅうおうまち /中央町/\n"
                                                  "みどりかわまち /緑川町/\n"
                                                  "さくらがおか /桜ヶ丘/\n"
                                                  "えきまえ /駅前/\n"
                                                  "のへじ /野辺地/\n"
                                                  "ぎ /岐/\n"
                                                  "あいs /逢/\n"
                                                  "ちょうめ /丁目/\n"
                                                  "ほんどおり /本通/\n"),
                                   "EUC-JP");
    const QString stations =
        skkFile(dir, QStringLiteral("SKK-JISYO.station"),
                QStringLiteral("みわ /三輪/\nおかちまち /御徒町/\n"), "EUC-JP");
    const QString words = skkFile(dir, QStringLiteral("SKK-JISYO.L.utf8"),
                                  QStringLiteral("えきまえ /駅前/\nさんりん /三輪/\nみわ /三輪/\n"
                                                 "おかちまち /御徒町/\n"),
                                  "UTF-8");
    return {{places, stations, dir.filePath(QStringLiteral("missing"))}, {words}};
}

inline PlaceNameList madeUpPlaceList(const QTemporaryDir& dir) {
    return PlaceNameList::fromFiles(madeUpPlaceFiles(dir));
}
