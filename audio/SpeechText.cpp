#include "SpeechText.h"

#include "Cp932.h"
#include "RegularFile.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace SpeechText {
namespace {

bool isHalfWidthKana(QChar c) {
    return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F;
}

QString fullWidthKana(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && isHalfWidthKana(text[end]))
            ++end;
        if (end == i) {
            out += text[i++];
            continue;
        }
        out += text.sliced(i, end - i).normalized(QString::NormalizationForm_KC);
        i = end;
    }
    return out;
}

bool endsPlaceName(QChar c) {
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Katakana || c == u'ー' ||
           c == u'ヶ' || c == u'ケ';
}

// 「駅前行き」 is えきまえゆき; 「学校へ行きます」 keeps its reading.
QString placeNameYuki(const QString& text) {
    QString out = text;
    const QString iki = QStringLiteral("行き");
    for (qsizetype at = out.indexOf(iki, 1); at > 0; at = out.indexOf(iki, at + 1)) {
        if (endsPlaceName(out[at - 1]))
            out.replace(at, iki.size(), QStringLiteral("ゆき"));
    }
    return out;
}

// Place names the dictionary reads as ordinary words, decided by the characters around them.
// A name is a run of kanji: what follows it (kana, a pause, the end) ends it.
struct PlaceNameRule {
    QRegularExpression pattern;
    QString kana;
};

const std::vector<PlaceNameRule>& placeNameRules() {
    static const auto rule = [](const char* pattern, const char* kana) {
        return PlaceNameRule{QRegularExpression(QString::fromUtf8(pattern)),
                             QString::fromUtf8(kana)};
    };
    static const std::vector<PlaceNameRule> rules = {
        // ヶ between kana or kanji is the particle が (さつきヶ丘 さつきがおか), not a pause; after
        // a number it is a counter's and stays.
        rule(
            R"((?<=[\p{Han}\p{Hiragana}\p{Katakana}ー])(?<![一二三四五六七八九十百0-9０-９])[ヶヵ](?=[\p{Han}\p{Hiragana}\p{Katakana}]))",
            "が"),
        // 口 ending a name is its entrance (港南口 こうなんぐち), not the suffix こう. 入口 and
        // 出口
        // are read so already, 人口 and 河口 are words, and 駅南口 would turn into えきなんぐち.
        rule(R"((?<=\p{Han})(?<![入出人河])(?<!駅[東西南北])口(?!\p{Han}))", "ぐち"),
        // 橋 after a name is はし, voiced ばし, not the word's きょう: after の or ノ as it is.
        // 大橋, 新橋 and the words of bridges (連絡橋, 歩道橋, 陸橋, 鉄橋) are read right already.
        rule(R"((?<=[ノの])橋)", "はし"),
        rule(R"((?<=\p{Han}\p{Han}|[\p{Hiragana}\p{Katakana}ー])(?<![ノの大新絡道陸鉄])橋)",
             "ばし"),
        // 町 after a name of two kanji or more is ちょう (中央町); after a day (六日町) and in
        // 北町,
        // 片町, 本町… it stays まち.
        rule(R"((?<=\p{Han}\p{Han})(?<![日北南東西片仲元新本])町(?!\p{Han}))", "ちょう"),
    };
    return rules;
}

QString placeNames(QString text) {
    for (const PlaceNameRule& rule : placeNameRules())
        text.replace(rule.pattern, rule.kana);
    return text;
}

// A note in brackets after a stop name that the operators leave unspoken: the town that tells
// apart stops of one name (市役所前（三沢）), a route, a platform or a way (（田町ルート）,
// （降車専用）, 〔3番のりば〕). What names a place in its own right stays: a landmark
// (（半僧坊）前, （滝住前）, （桜台連絡橋）), a compass point, a side or a block (（西）, 【北側】,
// （1丁目）).
const QRegularExpression& unspokenNote() {
    static const QRegularExpression note(QString::fromUtf8(
        R"((?<=[\p{Han}\p{Katakana}ー0-9０-９])\s*[（(〔【［\[]\s*)"
        R"((?:[^（）()〔〕【】［］\[\]]{0,16}(?:ルート|専用|方面|行き?|ゆき|のりば|乗り?場|番線|経由|方向|循環)"
        R"(|[\p{Han}ヶ]{2,4}(?<![前店橋下院館園場所駅口目側])))\s*[）)〕】］\]])"
        R"((?!(?!行き)[\p{Han}\p{Katakana}ー0-9０-９]))"));
    return note;
}

// Most texts hold no bracket: they are spared the pattern.
bool holdsBracket(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'（' || c == u'(' || c == u'〔' || c == u'【' || c == u'［' || c == u'[';
    });
}

QString withoutUnspokenNotes(QString text) {
    return holdsBracket(text) ? text.replace(unspokenNote(), QString()) : text;
}

bool changedByRules(QStringView run) {
    const QString text = run.toString();
    return placeNames(text) != text;
}

// A user's word holding a note is matched as the text is, without it.
QString replaceAll(QString text, Readings readings) {
    for (auto& [surface, kana] : readings)
        surface = withoutUnspokenNotes(surface);
    std::stable_sort(readings.begin(), readings.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [surface, kana] : readings) {
        if (!surface.isEmpty())
            text.replace(surface, kana);
    }
    return text;
}

bool hasSomethingToRead(QStringView part) {
    return std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The length of the character at `at`: 2 for a surrogate pair, else 1.
qsizetype charLength(QStringView text, qsizetype at) {
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// Its UTF-8 bytes (a lone surrogate is written as U+FFFD, three bytes).
int utf8Bytes(QChar c, qsizetype length) {
    if (length == 2)
        return 4;
    return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
}

// Cuts a part into lines that fit, in one pass: the bytes since the last 、 are carried over
// to the next line when the cut falls there.
void appendCut(QStringList& out, QStringView part) {
    qsizetype lineStart = 0, lastComma = -1;
    int lineBytes = 0, bytesAfterComma = 0;
    for (qsizetype at = 0; at < part.size();) {
        const qsizetype length = charLength(part, at);
        const int bytes = utf8Bytes(part[at], length);
        if (lineBytes + bytes > MaxPartBytes && at > lineStart) {
            const bool atComma = lastComma > lineStart;
            const qsizetype cut = atComma ? lastComma + 1 : at;
            out << part.sliced(lineStart, cut - lineStart).toString();
            lineStart = cut;
            lineBytes = atComma ? bytesAfterComma : 0;
            lastComma = -1;
            continue;
        }
        lineBytes += bytes;
        bytesAfterComma += bytes;
        if (part[at] == u'、') {
            lastComma = at;
            bytesAfterComma = 0;
        }
        at += length;
    }
    out << part.sliced(lineStart).toString();
}

bool isLeadingPause(QChar c) {
    return c == u'、' || c == u'，' || c.isSpace();
}

} // namespace

Readings builtInReadings() {
    return {
        // Each read wrongly by the dictionary as it is shipped (おふり, とままります, おりじょう…).
        {QStringLiteral("お降り"), QStringLiteral("おおり")},
        // The 方 of おおりの方 would be read ほう.
        {QStringLiteral("お降りの方"), QStringLiteral("おおりのかた")},
        {QStringLiteral("停ま"), QStringLiteral("とま")}, // 停まります, 停まってから
        {QStringLiteral("降り場"), QStringLiteral("おりば")},
        {QStringLiteral("前扉"), QStringLiteral("まえとびら")},
        {QStringLiteral("中扉"), QStringLiteral("なかとびら")},
        {QStringLiteral("後扉"), QStringLiteral("うしろとびら")},
        {QStringLiteral("行き先"), QStringLiteral("ゆきさき")},
        {QStringLiteral("行先"), QStringLiteral("ゆきさき")},
    };
}

Readings readingsFile(const QString& path) {
    QFile file;
    Readings readings;
    if (!RegularFile::open(path, file).isOpen())
        return readings;
    const QString text = Cp932::toUnicode(file.read(1024 * 1024));
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        const qsizetype comma = line.indexOf(u',');
        if (line.startsWith(u'#') || comma <= 0)
            continue;
        readings.emplace_back(line.left(comma).trimmed(), line.sliced(comma + 1).trimmed());
    }
    return readings;
}

QString applyReadings(const QString& text, const Readings& userReadings,
                      const PlaceNameList& places) {
    Readings all = userReadings; // the user's come first among equally long words
    const Readings builtIn = builtInReadings();
    all.insert(all.end(), builtIn.begin(), builtIn.end());
    return placeNames(places.apply(
        replaceAll(placeNameYuki(withoutUnspokenNotes(fullWidthKana(text))), all), changedByRules));
}

QString withinLength(const QString& text) {
    qsizetype at = 0;
    for (qsizetype chars = 0; chars < MaxTextChars && at < text.size(); ++chars)
        at += charLength(text, at);
    return text.left(at);
}

QStringList parts(const QString& text) {
    QString oneLine = text;
    for (QChar& c : oneLine) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < oneLine.size(); ++i) {
        const QChar c = oneLine[i];
        if (c == u'。' || c == u'！' || c == u'？' || i + 1 == oneLine.size()) {
            QStringView part = QStringView(oneLine).sliced(start, i + 1 - start).trimmed();
            // A line may not start with a pause.
            while (!part.isEmpty() && isLeadingPause(part.front()))
                part = part.sliced(1);
            if (hasSomethingToRead(part))
                appendCut(out, part);
            start = i + 1;
        }
    }
    return out;
}

} // namespace SpeechText
