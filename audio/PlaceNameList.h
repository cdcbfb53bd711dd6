#pragma once

#include "PlaceNameCache.h"
#include "SortedReadings.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

class MappedFile;

// Readings of place names that the speech's dictionary reads as ordinary words (三輪 みわ, not
// さんりん), from SKK dictionaries: one "よみ /表記/表記;注釈/" a line. A name the lists read in
// more than one way has no reading here: the dictionary's guess is as good as either. A name that
// a list of common words reads the same way and that way only (駅前, 学校, 御徒町) is left to the
// dictionary, which knows it and speaks it with its accent (a word in katakana loses it), unless
// the rules that read names by their context would change it.
class PlaceNameList {
public:
    // The place-name and station lists of Debian's skkdic-extra less its large list's common
    // words, read once at the first use (through their compact copy in the user's cache
    // folder); an empty list where the package is not installed.
    static const PlaceNameList& installed();
    static QString installedCacheFile();
    struct Files {
        QStringList places;      // EUC-JP
        QStringList commonWords; // UTF-8
    };
    static Files installedFiles();

    // The lists of the files that can be read (each at most MaxFileBytes), the others skipped.
    static PlaceNameList fromFiles(const Files& files);
    // The same lists from their compact copy `cacheFile` when it was made from these files as
    // they are now; otherwise read from the files, and the copy made anew (where it can be: a
    // name that is no regular file, or a folder that cannot be written, just makes no copy).
    static PlaceNameList fromFiles(const Files& files, const QString& cacheFile);
    static constexpr qint64 MaxFileBytes = qint64(32) << 20;
    void addPlaces(QStringView skkText);
    // Takes the names out that `skkText` reads in one way, the place lists' (after the places;
    // each file on its own).
    void leaveCommonWords(QStringView skkText);

    bool isEmpty() const {
        return compacted_ ? sortedReadings_.isEmpty() && sortedCommonWords_.isEmpty()
                          : readings_.isEmpty() && commonWords_.isEmpty();
    }
    // The katakana of a name written so; empty where the lists give none or several.
    QString reading(QStringView name) const;

    // The text with each run of two kanji or more that the lists name (whole, or followed by
    // one of the words stop names add: 駅, 前, 東, …) written in katakana, so that the engine
    // speaks it as it stands (hiragana would be read as particles: は as ワ). A run after a
    // digit is a counter's (3丁目) and stays. `changedByRules` tells whether the rules would
    // read a run otherwise than the dictionary.
    using RunTest = bool (*)(QStringView run);
    QString apply(const QString& text, RunTest changedByRules) const;

    // Moves what was added into the compact store the lookups use from then on (a tenth of the
    // hashes' memory: the installed lists hold some hundred thousand names).
    void compact();

    // Lets the pages of the copy the lookups touched go (they are read again as next touched):
    // a text's lookups touch pages all over the megabyte of the copy, which would otherwise stay
    // resident, a few more with each text spoken. Safe beside lookups on other threads.
    void releasePages() const;

private:
    // Clears `complete` when a list is there but could not be read now.
    static PlaceNameList fromFiles(const Files& files, bool& complete);
    static std::optional<PlaceNameList> fromCache(const QString& cacheFile,
                                                  const PlaceNameCache::Sources& sources);
    QString readingOfRun(QStringView run, RunTest changedByRules) const;
    QString commonWord(QStringView name) const;

    QHash<QString, QString> readings_;    // a name read in several ways holds an empty string
    QHash<QString, QString> commonWords_; // names taken out for the dictionary, with the reading
    bool compacted_ = false;
    SortedReadings sortedReadings_;
    SortedReadings sortedCommonWords_;
    std::shared_ptr<const MappedFile> mapping_; // the compact file the sorted readings lie in
};
