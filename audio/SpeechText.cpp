#include "SpeechText.h"

#include "Cp932.h"
#include "RegularFile.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>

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
    // A word not counted: no numeral before it (十一戸 is eleven houses).
    static const auto notCounted = [](const char* word, const char* kana) {
        return PlaceNameRule{
            QRegularExpression(QStringLiteral("(?<![一二三四五六七八九十百千〇0-9０-９])") +
                               QString::fromUtf8(word)),
            QString::fromUtf8(kana)};
    };
    // A word ending a name, after the name's own characters.
    static const auto endingAName = [](const char* word, const char* kana) {
        return PlaceNameRule{
            QRegularExpression(QStringLiteral("(?<=[\\p{Han}\\p{Hiragana}\\p{Katakana}ー])") +
                               QString::fromUtf8(word) + QStringLiteral("(?!\\p{Han})")),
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
        // 岐 starting a word other than 岐阜 is Gifu's ぎ (岐大 ぎだい, 岐北 ぎほく), not the word
        // ちまた; 隠岐, 壱岐 and 分岐 keep their き.
        rule(R"((?<![隠壱分])岐大)", "ギダイ"),
        rule(R"((?<![隠壱分])岐北)", "ギホク"),
        rule(R"((?<![隠壱分])岐南)", "ギナン"),
        rule(R"((?<![隠壱分])岐山)", "ギザン"),
        rule(R"((?<![隠壱分])岐(?=\p{Han})(?!阜))", "ギ"),
        // 八幡 before these words is the god's はちまん (八幡神社, 八幡洞); alone, and in 八幡宮
        // and 八幡山 which it knows, it is the dictionary's.
        rule(R"(八幡(?=神社|町|洞|台|通|団地|公園|前))", "ハチマン"),
        // 一色 of a place is いっしき, never the colour's いっしょく.
        rule(R"((?<![0-9０-９])一色)", "イッシキ"),
        // 城 before a compass point is the castle town's じょう (城北高校 じょうほく), where it
        // starts a name (宮城南 is みやぎみなみ).
        rule(R"((?<!\p{Han})城北)", "ジョウホク"),
        rule(R"((?<!\p{Han})城南)", "ジョウナン"),
        // A school: 小 after a name before 前 or at its end (赤坂小前 あかさかしょうまえ), 高
        // after a compass point before 前, 入口 or 通 (西高前 にしこうまえ).
        rule(R"((?<=\p{Han}\p{Han})小(?=前|[^\p{Han}]|$))", "ショウ"),
        rule(R"((?<=[東西南北七])高(?=前|入口|通))", "コウ"),
        // 大通 at the end of a name is the avenue, おおどおり (大通寺 is a temple's).
        rule(R"(大通(?![\p{Han}り]))", "オオドオリ"),
        // The numbered 戸 of Nanbu (七戸 しちのへ, 六戸 ろくのへ); the dictionary knows 八戸 only.
        // Inside katakana it would say the ヘ as the particle エ, while 屁 it reads へ.
        notCounted("一戸(?!建)", "イチノ屁"),
        notCounted("二戸(?!建)", "ニノ屁"),
        notCounted("三戸(?!建)", "サンノ屁"),
        notCounted("四戸(?!建)", "シノ屁"),
        notCounted("五戸(?!建)", "ゴノ屁"),
        notCounted("六戸(?!建)", "ロクノ屁"),
        notCounted("七戸(?!建)", "シチノ屁"),
        notCounted("九戸(?!建)", "クノ屁"),
        // A market held on a day of the month (三日市 みっかいち), not a city (し).
        notCounted("三日市", "ミッカイチ"),
        notCounted("六日市", "ムイカイチ"),
        notCounted("七日市", "ナノカイチ"),
        notCounted("十日市", "トオカイチ"),
        // 新田 after a name is the land it opened, しんでん (川原新田), not the family name. After
        // one kanji the name is left whole (上新田 alone would be read うえ).
        rule(R"((?<=[\p{Han}\p{Katakana}ー]{2})新田)", "シンデン"),
        // After a name, 台北 and 台東 are a hill's sides (桜台北 さくらだいきた), not Taipei or
        // Taito; two compass points ending a name are its corner (紅葉が丘東北 …ひがしきた).
        endingAName("台北", "ダイキタ"),
        endingAName("台東", "ダイヒガシ"),
        endingAName("台南", "ダイミナミ"),
        endingAName("東北", "ヒガシキタ"),
        endingAName("西北", "ニシキタ"),
        endingAName("東南", "ヒガシミナミ"),
        endingAName("西南", "ニシミナミ"),
        // 東中学校 is the east junior high, not 東中 and a school.
        rule(R"((?<=[東西南北])中学校)", "チュウガッコウ"),
        // The voiced じょ of public offices (しんりょうじょ), which the dictionary says しょ.
        rule(R"(診療所)", "シンリョウジョ"),
        rule(R"(集会所)", "シュウカイジョ"),
        rule(R"(試験場)", "シケンジョウ"),
        // A numbered block of flats (７棟 ななとう), not the ridge むね.
        rule(R"((?<=[0-9０-９])棟)", "トウ"),
        // 川原 starting a name is the riverbed, かわら; after one it may be voiced (中川原).
        rule(R"((?<![\p{Han}ヶ])川原)", "カワラ"),
        // Names of the faith: a healing Buddha's hall, Kōbō Daishi, a shrine of Tenjin (天満宮 the
        // dictionary knows).
        rule(R"(薬師)", "ヤクシ"),
        rule(R"(弘法)", "コウボウ"),
        rule(R"(天満(?=神社))", "テンマン"),
        // A lake's name ends in こ (おがわら湖); alone the word is みずうみ.
        endingAName("湖", "コ"),
        // 前 before 店 is まえ, not the dictionary's ぜん (岐大前店); 二中前 is a numbered junior
        // high's.
        rule(R"((?<=[\p{Han}\p{Katakana}ー])前店)", "マエテン"),
        rule(R"((?<=[一二三四五六七八九十])中前)", "チュウマエ"),
        // Numbers joined by ・ are a list (２・３丁目 に、さんちょうめ), not a decimal point.
        rule(R"((?<=[0-9０-９])・(?=[0-9０-９]))", "、"),
    };
    return rules;
}

// A Latin letter standing alone is spelled (Ｖドラッグ ぶいどらっぐ): after a pause the engine
// would take Ｖ for volts. After a digit a letter is a unit's (500m): a capital after no digit.
QString spelledLoneLetters(const QString& text) {
    static constexpr std::array<const char16_t*, 26> LetterNames = {
        u"エイ",   u"ビー",       u"シー",     u"ディー", u"イー",  u"エフ",   u"ジー",
        u"エイチ", u"アイ",       u"ジェイ",   u"ケイ",   u"エル",  u"エム",   u"エヌ",
        u"オー",   u"ピー",       u"キュー",   u"アール", u"エス",  u"ティー", u"ユー",
        u"ブイ",   u"ダブリュー", u"エックス", u"ワイ",   u"ゼット"};
    static const QRegularExpression loneLetter(
        QStringLiteral("(?<![A-Za-zＡ-Ｚａ-ｚ0-9０-９])[A-ZＡ-Ｚ](?![A-Za-zＡ-Ｚａ-ｚ])"));
    QString out;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : loneLetter.globalMatch(text)) {
        const char16_t letter = match.captured().front().unicode();
        const int index = letter >= u'Ａ' ? letter - u'Ａ' : letter - u'A';
        out += QStringView(text).sliced(done, match.capturedStart() - done);
        out += QStringView(LetterNames[size_t(index)]);
        done = match.capturedEnd();
    }
    if (done == 0)
        return text;
    out += QStringView(text).sliced(done);
    return out;
}

// 坂上 and 坂下 ending a name are the top and foot of its slope (仙台坂上 せんだいざかうえ, not
// さかじょう). Split off before the lists are read, so that they and the dictionary read the
// slope's name whole (九段坂 くだんざか) and voice it.
QString slopeEnds(const QString& text) {
    static const QRegularExpression top(QStringLiteral("(?<=\\p{Han})坂上(?!\\p{Han})"));
    static const QRegularExpression foot(QStringLiteral("(?<=\\p{Han})坂下(?!\\p{Han})"));
    if (!text.contains(u'坂'))
        return text;
    return QString(text)
        .replace(top, QStringLiteral("坂ウエ"))
        .replace(foot, QStringLiteral("坂シタ"));
}

QString placeNames(QString text) {
    for (const PlaceNameRule& rule : placeNameRules())
        text.replace(rule.pattern, rule.kana);
    return spelledLoneLetters(text);
}

// A note in brackets after a stop name that the operators leave unspoken: the town that tells
// apart stops of one name (市役所前（三沢）), a route, a platform or a way (（田町ルート）,
// （降車専用）, 〔3番のりば〕). What names a place in its own right stays: a landmark
// (（半僧坊）前, （滝住前）, （桜台連絡橋）), a compass point, a side or a block (（西）, 【北側】,
// （1丁目）). Only at the end of a name as an announcement holds it: the text's end, a pause, 行き
// or the words after a stop (です, まで, に停まります); brackets inside a sentence
// (「運賃（現金）は」) are its own words.
const QRegularExpression& unspokenNote() {
    static const QRegularExpression note(QString::fromUtf8(
        R"((?<=[\p{Han}\p{Katakana}ー0-9０-９])\s*[（(〔【［\[]\s*)"
        R"((?:[^（）()〔〕【】［］\[\]]{0,16}(?:ルート|専用|方面|行き?|ゆき|のりば|乗り?場|番線|経由|方向|循環)"
        R"(|[\p{Han}ヶ]{2,4}(?<![前店橋下院館園場所駅口目側])))\s*[）)〕】］\]])"
        R"((?=$|[\s、。，．・！？!?]|行き|ゆき|です|でござ|まで|に[停止着到]))"));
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
        // The engine says nothing for the signs of a company.
        {QStringLiteral("㈱"), QStringLiteral("株式会社")},
        {QStringLiteral("㈲"), QStringLiteral("有限会社")},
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
        slopeEnds(replaceAll(placeNameYuki(withoutUnspokenNotes(fullWidthKana(text))), all)),
        changedByRules));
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

void matchRulesInterpreted() {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
}

} // namespace SpeechText
