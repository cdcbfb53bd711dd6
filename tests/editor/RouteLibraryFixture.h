#pragma once

#include "Cp932.h"
#include "Hy3File.h"
#include "RouteLibrary.h"
#include "SpecialPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

// A fare data folder and an announcement folder with a route of every kind the list shows:
//  1  three stops with its list            2  two stops, no list
//  3  a fare data file cut short           4  a named pipe as 4.hy3, with a list
//  5  only a list, named 5TP.CSV           6  one stop
// and names the program never reads as a route (012.hy3, abc.hy3, 7.HY3, 8tp.txt).
class RouteLibraryFixture {
public:
    RouteLibraryFixture() {
        QDir(dir_.path()).mkpath(QStringLiteral("fare"));
        QDir(dir_.path()).mkpath(QStringLiteral("tape"));
        put(farePath(1), Hy3File::write(stops({"駅前", "市役所前", "車庫"})));
        put(tapePath(QStringLiteral("1tp.csv")), tapeBytes(1));
        put(farePath(2), Hy3File::write(stops({"北口", "南口"})));
        QByteArray cut = Hy3File::write(stops({"東", "西"}));
        cut.chop(10);
        put(farePath(3), cut);
        pipeMade_ = SpecialPaths::make(SpecialPaths::Kind::Pipe, farePath(4)).whyNot.isEmpty();
        put(tapePath(QStringLiteral("4tp.csv")), tapeBytes(4));
        put(tapePath(QStringLiteral("5TP.CSV")), tapeBytes(5));
        put(farePath(6), Hy3File::write(stops({"ひとつ"})));
        for (const char* other : {"012.hy3", "abc.hy3", "7.HY3"})
            put(fareFolder() + QString::fromLatin1(other), Hy3File::write(stops({"x", "y"})));
        put(tapePath(QStringLiteral("8tp.txt")), tapeBytes(8));
    }

    static std::vector<DataRec> stops(std::initializer_list<const char*> names) {
        std::vector<DataRec> records;
        int16_t ticket = 1;
        for (const char* name : names) {
            DataRec record;
            record.ChimeiBytes = Cp932::fromUnicode(QString::fromUtf8(name));
            record.SeiriNum = ticket;
            record.Col[0] = int16_t(100 * ticket++);
            records.push_back(record);
        }
        return records;
    }
    static QByteArray tapeBytes(int route) {
        return Cp932::fromUnicode(QStringLiteral("\"系統%1です。\",0,1\r\n").arg(route));
    }
    static void put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool pipeMade() const { return pipeMade_; }
    QString root() const { return dir_.path(); }
    QString fareFolder() const { return dir_.filePath(QStringLiteral("fare")) + u'/'; }
    QString tapeFolder() const { return dir_.filePath(QStringLiteral("tape")) + u'/'; }
    QString farePath(int route) const { return fareFolder() + QStringLiteral("%1.hy3").arg(route); }
    QString tapePath(const QString& name) const { return tapeFolder() + name; }
    RouteLibrary::Folders folders() const { return {fareFolder(), tapeFolder()}; }

private:
    QTemporaryDir dir_;
    bool pipeMade_ = false;
};
