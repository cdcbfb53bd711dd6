#include "PlaceNameList.h"

#include "CacheFile.h"
#include "MappedFile.h"
#include "PlaceNameCache.h"
#include "RegularFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Longer names are no place names of the lists, only sentences written without kana.
constexpr qsizetype MaxNameChars = 32;

// The range is ぁ to ゖ. The long mark ー belongs to the katakana block but also occurs in hiragana
// keys, so it is let through here and copied unchanged by katakanaOf.
bool isHiragana(QChar c) {
    return (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) || c == u'ー';
}

// A character of a name written in kanji: 々 is one, and so are the ヶ of 桜ヶ丘 and 三ヶ日.
bool isNameChar(QChar c) {
    return c.script() == QChar::Script_Han || c == u'ヶ' || c == u'ヵ';
}

// The lower limit of two characters matches the shortest name readingOfRun tries; it also drops
// the empty piece after a line's last slash.
bool isKanjiName(QStringView text) {
    if (text.size() < 2 || text.size() > MaxNameChars)
        return false;
    for (QChar c : text) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

// Katakana lies 0x60 above hiragana: か (U+304B) becomes カ (U+30AB). The input must have passed
// isHiragana, since other characters would be shifted to unrelated ones.
QString katakanaOf(QStringView hiragana) {
    QString out;
    out.reserve(hiragana.size());
    for (QChar c : hiragana)
        out += c == u'ー' ? c : QChar(char16_t(c.unicode() + 0x60));
    return out;
}

// The engine takes a ヘ inside a word of katakana it does not know for the particle and says
// エ (ノヘジ as ノエジ): such a reading is no better than the dictionary's.
bool isSpokenAsWritten(QStringView katakana) {
    // The empty test must come first, as sliced(1) needs at least one character. It also rejects
    // names that are unknown or have conflicting readings. A ヘ at the very start is accepted.
    return !katakana.isEmpty() && !katakana.sliced(1).contains(u'ヘ');
}

// What stop names add to a place name, which the engine reads right after one in katakana.
constexpr std::array<const char16_t*, 20> AddedWords = {
    u"駅",   u"前",   u"駅前",   u"北",     u"南",   u"東",     u"西",
    u"通",   u"中央", u"小学校", u"中学校", u"高校", u"公民館", u"病院",
    u"団地", u"神社", u"公園",   u"郵便局", u"会館", u"支所"};

bool isAddedWord(QStringView text) {
    for (const char16_t* word : AddedWords) {
        if (text == QStringView(word))
            return true;
    }
    return false;
}

// Each name of kanji an SKK dictionary gives, with its reading in katakana.
template <typename Use> void forEachName(QStringView skkText, Use use) {
    // The names handed to the callback are views into skkText, so a callback that keeps one must
    // copy it.
    for (QStringView line : skkText.split(u'\n')) {
        // A line such as "みわ /三輪;note/" has its key before the " /" and its candidates after it;
        // the part from the semicolon on is cut off below.
        const qsizetype slash = line.indexOf(u" /");
        if (slash <= 0 || line.startsWith(u';'))
            continue;
        const QStringView key = line.first(slash);
        // Entries with okurigana ("あいs") and readings of letters are no names.
        if (!std::all_of(key.begin(), key.end(), isHiragana))
            continue;
        const QString katakana = katakanaOf(key);
        for (QStringView candidate : line.sliced(slash + 2).split(u'/')) {
            const qsizetype note = candidate.indexOf(u';');
            const QStringView name = note < 0 ? candidate : candidate.first(note);
            if (isKanjiName(name))
                use(name, katakana);
        }
    }
}

// A list that is there but could not be read now (no access to it or its folder, a failed
// read) may be read later with its size and time unchanged, access given back.
bool mayReadLater(const RegularFile::Read& read) {
    using Status = RegularFile::Opened::Status;
    const Status status = read.opened.status;
    return !read.bytes && !read.tooLarge &&
           (status == Status::Refused || status == Status::Unreachable ||
            status == Status::Opened);
}

// Clears `complete` when the file may be read later.
QString textOfFile(const QString& path, const char* encoding, bool& complete) {
    const RegularFile::Read read = RegularFile::readAll(path, PlaceNameList::MaxFileBytes);
    if (mayReadLater(read))
        complete = false;
    QStringDecoder decoder(encoding);
    if (!read.bytes || !decoder.isValid())
        return {};
    return decoder(*read.bytes);
}

} // namespace

const PlaceNameList& PlaceNameList::installed() {
    static const PlaceNameList list = fromFiles(installedFiles(), installedCacheFile());
    return list;
}

QString PlaceNameList::installedCacheFile() {
    const QString folder = CacheFile::folder();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/place-names.cache");
}

PlaceNameList::Files PlaceNameList::installedFiles() {
    return {{QStringLiteral("/usr/share/skk/SKK-JISYO.geo"),
             QStringLiteral("/usr/share/skk/SKK-JISYO.station")},
            {QStringLiteral("/usr/share/skk/utf8/SKK-JISYO.L.utf8")}};
}

PlaceNameList PlaceNameList::fromFiles(const Files& files) {
    bool complete = true;
    return fromFiles(files, complete);
}

PlaceNameList PlaceNameList::fromFiles(const Files& files, bool& complete) {
    PlaceNameList list;
    for (const QString& path : files.places)
        list.addPlaces(textOfFile(path, "EUC-JP", complete));
    for (const QString& path : files.commonWords)
        list.leaveCommonWords(textOfFile(path, "UTF-8", complete));
    list.compact();
    return list;
}

PlaceNameList PlaceNameList::fromFiles(const Files& files, const QString& cacheFile) {
    const PlaceNameCache::Sources sources =
        PlaceNameCache::sourcesOf(files.places, files.commonWords);
    if (std::optional<PlaceNameList> cached = fromCache(cacheFile, sources))
        return std::move(*cached);
    bool complete = true;
    PlaceNameList read = fromFiles(files, complete);
    // A copy without a list that could not be read would be taken as whole until that list
    // changes: none is made, and the lists are read again at the next start.
    if (!complete ||
        !PlaceNameCache::write(cacheFile, {sources, read.sortedReadings_, read.sortedCommonWords_}))
        return read;
    // Through the new copy too: its pages are the system's to drop, a buffer's would stay.
    if (std::optional<PlaceNameList> cached = fromCache(cacheFile, sources))
        return std::move(*cached);
    return read;
}

std::optional<PlaceNameList> PlaceNameList::fromCache(const QString& cacheFile,
                                                      const PlaceNameCache::Sources& sources) {
    std::optional<PlaceNameCache::Mapped> mapped = PlaceNameCache::read(cacheFile, sources);
    if (!mapped)
        return std::nullopt;
    PlaceNameList list;
    list.sortedReadings_ = std::move(mapped->lists.readings);
    list.sortedCommonWords_ = std::move(mapped->lists.commonWords);
    list.mapping_ = std::move(mapped->file);
    list.compacted_ = true;
    return list;
}

void PlaceNameList::releasePages() const {
    if (mapping_)
        mapping_->releasePages();
}

// Must be the last step of loading: from here on lookups use the sorted tables, and names added to
// the hashes later would not be found.
void PlaceNameList::compact() {
    sortedReadings_ = SortedReadings(readings_);
    sortedCommonWords_ = SortedReadings(commonWords_);
    readings_ = {};
    commonWords_ = {};
    compacted_ = true;
}

void PlaceNameList::addPlaces(QStringView skkText) {
    forEachName(skkText, [this](QStringView name, const QString& katakana) {
        // A second, different reading empties the entry, and it stays empty whatever follows,
        // because a katakana reading from forEachName is never empty. 三輪 given as ミワ and then as
        // サンリン ends up with no reading.
        const auto it = readings_.find(name.toString());
        if (it == readings_.end())
            readings_.insert(name.toString(), katakana);
        else if (*it != katakana)
            it->clear();
    });
}

void PlaceNameList::leaveCommonWords(QStringView skkText) {
    // A word read in several ways (三輪 さんりん and みわ) may be read the wrong one: kept.
    QHash<QString, QString> common;
    forEachName(skkText, [&](QStringView name, const QString& katakana) {
        const QString key = name.toString();
        if (!readings_.contains(key))
            return;
        const auto it = common.find(key);
        if (it == common.end())
            common.insert(key, katakana);
        else if (*it != katakana)
            it->clear();
    });
    // Only a word whose single common reading equals the place's reading moves. Two empty readings
    // match as well, which changes no result, as an empty reading is refused from either table.
    for (auto it = common.cbegin(); it != common.cend(); ++it) {
        if (readings_.value(it.key()) == *it) {
            readings_.remove(it.key());
            commonWords_.insert(it.key(), *it);
        }
    }
}

QString PlaceNameList::reading(QStringView name) const {
    return compacted_ ? sortedReadings_.value(name) : readings_.value(name.toString());
}

QString PlaceNameList::commonWord(QStringView name) const {
    return compacted_ ? sortedCommonWords_.value(name) : commonWords_.value(name.toString());
}

// The order matters: a place's own reading wins, then a common word's, but only if changedByRules
// says so for this run, then a name with an added word. Otherwise the run comes back as written.
QString PlaceNameList::readingOfRun(QStringView run, RunTest changedByRules) const {
    if (const QString whole = reading(run); isSpokenAsWritten(whole))
        return whole;
    if (const QString word = commonWord(run); isSpokenAsWritten(word) && changedByRules(run))
        return word;
    // Tries the longest name first. For 三輪駅前 it looks up 三輪駅 before 前; if that is unknown, it
    // splits into 三輪 and 駅前 and gives ミワ駅前.
    for (qsizetype length = run.size() - 1; length >= 2; --length) {
        if (!isAddedWord(run.sliced(length)))
            continue;
        if (const QString name = reading(run.first(length)); isSpokenAsWritten(name))
            return name + run.sliced(length).toString();
    }
    return run.toString();
}

QString PlaceNameList::apply(const QString& text, RunTest changedByRules) const {
    if (isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        // No kanji starts here, so one character is copied; this also guarantees that the loop
        // moves on.
        if (end == at) {
            out += text[at++];
            continue;
        }
        const QStringView run = QStringView(text).sliced(at, end - at);
        // In 3番町 the run 番町 stays as written, even if the lists know it. Full-width digits count
        // too, but kanji numerals do not: they are part of the run.
        const bool afterDigit = at > 0 && text[at - 1].isDigit();
        QString read =
            run.size() < 2 || afterDigit ? run.toString() : readingOfRun(run, changedByRules);
        // The kana after the run is the name's own (通り for 通): the reading holds it already.
        if (end < text.size() && isHiragana(text[end]) &&
            read.endsWith(katakanaOf(QStringView(text).sliced(end, 1))))
            read = run.toString();
        out += read;
        at = end;
    }
    return out;
}
