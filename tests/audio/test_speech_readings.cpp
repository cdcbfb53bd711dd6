// The readings the speech is given and the reading it makes of a text: the pronunciation taken
// from Open JTalk's analysis, and the program's reading rules, name by name, without the engine.
#include "MadeUpPlaceLists.h"
#include "OpenJTalkStandIn.h"
#include "SpokenReading.h"

#include <QTemporaryDir>
#include <QTest>

class TestSpeechReadings : public QObject {
    Q_OBJECT
private slots:
    void takesThePronunciationFromTheAnalysis_data();
    void takesThePronunciationFromTheAnalysis();
    void readsPlaceNamesByTheirContext_data();
    void readsPlaceNamesByTheirContext();
    void readsTheNamesOfAPlaceList_data();
    void readsTheNamesOfAPlaceList();
    void theInstalledListReadsWellKnownNames_data();
    void theInstalledListReadsWellKnownNames();
    void aRunThatFailsGivesNoReading_data();
    void aRunThatFailsGivesNoReading();
};

namespace {

// One word of the analysis as Open JTalk writes it.
QByteArray word(const char* surface, const char* pronunciation) {
    // The surface stands twice and the pronunciation is followed by three more fields. It is
    // therefore always fourth from the end, even where commas in the surface shift the count from
    // the front.
    return QByteArray(surface) + ",名詞,一般,*,*,*,*," + surface + ",*," + pronunciation +
           ",0/0,*,0\n";
}

// Puts the words between the heading and a blank line, then adds sections that must not leak into
// the reading. Each word brings its own line end, so the "\n" after them makes the blank line.
QByteArray trace(const QByteArray& words) {
    return "[Text analysis result]\n" + words +
           "\n[Output label]\n0 3100000 xx^xx-sil+ts=u/A:xx\n\n[Global parameter]\nGamma -> 0\n";
}

} // namespace

void TestSpeechReadings::takesThePronunciationFromTheAnalysis_data() {
    QTest::addColumn<QByteArray>("trace");
    QTest::addColumn<QString>("reading");
    QTest::newRow("words joined, voiceless marks dropped")
        << trace(word("駅", "エキ’") + word("港南", "コーナン") + word("口", "コー"))
        << u"エキコーナンコー"_qs;
    // The pause at the start and the one at the end go, and the two between キ and オ become one.
    QTest::newRow("pauses as one, none at the ends")
        << trace(word("、", "、") + word("さつき", "サツ’キ") + word("ヶ", "、") +
                 word("「", "、") + word("丘", "オカ") + word("。", "、"))
        << u"サツキ、オカ"_qs;
    // The pause right after the first question mark is swallowed by it, while the last question
    // mark stays, unlike a pause at the end.
    QTest::newRow("a question kept, at the end too")
        << trace(word("はい", "ハイ") + word("？", "？") + word("、", "、") + word("そう", "ソー") +
                 word("？", "？"))
        << u"ハイ？ソー？"_qs;
    // The line for "1,000" has two fields more than the others, yet セン must still be found.
    QTest::newRow("a surface holding commas")
        << trace(word("1,000", "セン") + word("円", "エン")) << u"センエン"_qs;
    QTest::newRow("what is no kana is not spoken")
        << trace(word("＊", "＊") + word("ヴァ", "ヴァ")) << u"ヴァ"_qs;
    // The line has the shape of a word with ツギ in the right place, but it stands under another
    // heading and so must not be read.
    QTest::newRow("nothing but the analysis section")
        << QByteArray("[Output label]\nツギ,名詞,一般,*,*,*,*,次,ツギ,ツギ,2/2,C3,-1\n")
        << QString();
    QTest::newRow("no trace") << QByteArray() << QString();
}

void TestSpeechReadings::takesThePronunciationFromTheAnalysis() {
    // The local takes the column's name and hides the helper trace() within this body.
    QFETCH(QByteArray, trace);
    QFETCH(QString, reading);
    QCOMPARE(SpokenReading::fromTrace(trace), reading);
}

// Each rule with the names it reads and those it must leave to the dictionary, which reads them
// right already (or which no rule of the text can tell apart).
void TestSpeechReadings::readsPlaceNamesByTheirContext_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("user"); // the user's readings, "表記,よみ" in the file's order
    const auto row = [](const char* name, const QString& text, const QString& given,
                        const QStringList& user = {}) {
        QTest::newRow(name) << text << given << user;
    };
    // For texts that must come back unchanged. These rows keep a rule from reaching too far, so
    // widening one should be tried against them first.
    const auto same = [](const char* name, const QString& text) {
        QTest::newRow(name) << text << text << QStringList();
    };
    row("ヶ after kana", u"すみれヶ丘団地"_qs, u"すみれが丘団地"_qs);
    row("ヶ between kanji", u"次は、桜木ヶ丘中央です。"_qs, u"次は、桜木が丘中央です。"_qs);
    row("ヵ between kanji", u"梨ヵ瀬"_qs, u"梨が瀬"_qs);
    // After a numeral ヶ is a counter and stays, for kanji numerals as for the full-width digit in
    // the next row.
    same("ヶ of a count", u"三ヶ日"_qs);
    same("ヶ of a count in digits", u"２ヶ所"_qs);
    same("ヶ starting the text", u"ヶ丘"_qs);
    same("ケ in katakana", u"パッケージ工場前"_qs);
    same("ケ between kanji: the dictionary's", u"霞ケ浦"_qs);
    // 港 stands between 駅 and 西口, so the rule applies; in 青葉台駅南口 below, 駅 comes right before the
    // compass point and 口 is left alone.
    row("口 ending a name", u"北浜駅港西口"_qs, u"北浜駅港西ぐち"_qs);
    row("口 before kana", u"次は、松浦口です。"_qs, u"次は、松浦ぐちです。"_qs);
    same("入口", u"第二中学校入口"_qs);
    same("出口", u"駅出口"_qs);
    same("口 of a compass point after 駅", u"青葉台駅南口"_qs);
    row("口 after a compass point", u"市役所南口"_qs, u"市役所南ぐち"_qs);
    same("口 inside a word", u"港西口前"_qs);
    same("口 alone", u"口"_qs);
    // 橋 has three outcomes: はし after ノ or の, ばし after other kana or a longer kanji name, and
    // unchanged in words such as 大橋, 新橋 and 歩道橋 or after a single kanji.
    row("橋 after ノ", u"三ノ橋"_qs, u"三ノはし"_qs);
    row("橋 after の", u"北の橋"_qs, u"北のはし"_qs);
    row("橋 after a name of kanji", u"観音寺橋"_qs, u"観音寺ばし"_qs);
    row("橋 after kana", u"かえで橋"_qs, u"かえでばし"_qs);
    row("橋 inside a name", u"青柳橋南"_qs, u"青柳ばし南"_qs);
    same("大橋", u"千曲大橋東"_qs);
    same("新橋", u"東新橋三丁目"_qs);
    same("a bridge's word", u"駅前歩道橋"_qs);
    same("橋 after one kanji", u"石橋"_qs);
    same("橋 starting a name", u"橋本"_qs);
    row("町 after two kanji", u"緑川町"_qs, u"緑川ちょう"_qs);
    row("町 before a number", u"西条栄町3丁目"_qs, u"西条栄ちょう3丁目"_qs);
    // The comma ends the look back: only 本 belongs to the name, which makes one kanji before 町 and
    // not two.
    same("町 after one kanji", u"次は、本町です。"_qs);
    same("町 after a day", u"二十日町"_qs);
    same("北町", u"大石原北町"_qs);
    same("町 inside a name", u"三浦町役場前"_qs);
    same("上 and 下 are the dictionary's", u"上中島・下田原"_qs);
    // A note is dropped when it tells of a town, route, direction or platform. The rows further
    // down keep one that tells places apart, such as a side, a block or a landmark.
    row("a town's note at the end", u"郵便局前（北見沢）"_qs, u"郵便局前"_qs);
    row("a town's note in a sentence", u"次は、郵便局前（北見沢）です。"_qs,
        u"次は、郵便局前です。"_qs);
    row("a note before 行き", u"このバスは、郵便局前（北見沢）行きです。"_qs,
        u"このバスは、郵便局前ゆきです。"_qs);
    row("a route's note", u"中央公園（青葉ルート）"_qs, u"中央公園"_qs);
    row("a note in half-width brackets", u"中央公園 (降車専用)"_qs, u"中央公園"_qs);
    row("a platform's note", u"駅前〔3番のりば〕"_qs, u"駅前"_qs);
    row("a way's note", u"南団地［空港方面］"_qs, u"南団地"_qs);
    // Opened full-width and closed half-width, and still taken as one note.
    row("a note's brackets that do not pair", u"南団地（空港経由)"_qs, u"南団地"_qs);
    same("a compass point", u"宮田（東）"_qs);
    same("a block", u"桜台（3丁目）"_qs);
    same("a side", u"霊園前【東側】"_qs);
    same("a landmark", u"南団地（青葉商店前）"_qs);
    same("a bridge", u"南団地（桜台連絡橋）"_qs);
    same("a shop", u"スーパー丸八（西郷店）"_qs);
    same("a landmark in katakana", u"南団地（テレビ塔下）"_qs);
    same("a note inside a name", u"光明寺（大門）前"_qs);
    // Same note and same です as in the sentence about 郵便局前, but without 次は、 and here it stays.
    same("brackets in a sentence", u"お知らせ（北見沢）です。"_qs);
    // The user's entry includes the brackets, so it has to be matched while the note is still in
    // the text; dropping notes first would leave it nothing to match.
    row("the user's reading of a name with its note", u"次は、郵便局前（北見沢）です。"_qs,
        u"次は、ゆうびんきょくまえです。"_qs, {u"郵便局前（北見沢）,ゆうびんきょくまえ"_qs});
    row("the sentence's rules stay", u"このバスは、緑川町行きです。"_qs,
        u"このバスは、緑川ちょうゆきです。"_qs);
    // Without the entry the rule would give 緑川ちょう, as in the row before.
    row("the user's reading before the rules", u"次は、緑川町です。"_qs,
        u"次は、みどりかわまちです。"_qs, {u"緑川町,みどりかわまち"_qs});
    // The shorter entry comes first in the file, yet must not win, or the result would begin with
    // ほんちょう and leave 通り over.
    row("the longest word first", u"本町通り"_qs, u"ほんまちどおり"_qs,
        {u"本町,ほんちょう"_qs, u"本町通り,ほんまちどおり"_qs});
    row("the user's over a built-in word of the same length", u"降り場はこちら"_qs,
        u"おりじょうはこちら"_qs, {u"降り場,おりじょう"_qs});
    // Giving readings of one's own does not switch off the built-in ones: 前扉 is still read.
    row("a built-in word the user does not give", u"前扉から降り場へ"_qs,
        u"まえとびらからおりじょうへ"_qs, {u"降り場,おりじょう"_qs});
}

void TestSpeechReadings::readsPlaceNamesByTheirContext() {
    QFETCH(QString, text);
    QFETCH(QString, given);
    QFETCH(QStringList, user);
    SpeechText::Readings readings;
    // Split at the first comma, and kept in the order given, which the row on the longest word
    // relies on.
    for (const QString& entry : user)
        readings.emplace_back(entry.section(u',', 0, 0), entry.section(u',', 1));
    QCOMPARE(SpeechText::applyReadings(text, readings), given);
}

// Names of the lists in katakana, whole or before a word that stop names add; the rest left to the
// dictionary and the rules.
void TestSpeechReadings::readsTheNamesOfAPlaceList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("user");
    const auto row = [](const char* name, const QString& text, const QString& given,
                        const QStringList& user = {}) {
        QTest::newRow(name) << text << given << user;
    };
    const auto same = [](const char* name, const QString& text) {
        QTest::newRow(name) << text << text << QStringList();
    };
    // The list's readings come out in katakana and those of the rules in hiragana, so the expected
    // text shows which of them read the name.
    row("a name in a sentence", u"次は、三輪です。"_qs, u"次は、ミワです。"_qs);
    row("a name in both lists alike", u"三輪"_qs, u"ミワ"_qs);
    row("a name before a word stop names add", u"三輪北"_qs, u"ミワ北"_qs);
    row("a name before two added words", u"三輪駅前"_qs, u"ミワ駅前"_qs);
    same("a name before another word", u"三輪支店"_qs);
    // A kanji right before the match means that it is the tail of a longer name, so 三輪 is not read
    // here.
    same("a name after kanji", u"大三輪"_qs);
    row("the list's reading before the rules", u"緑川町"_qs, u"ミドリカワマチ"_qs);
    // With two readings to choose from the list gives none, and the rule for 町 steps in with ちょう.
    row("a name read two ways is the rules'", u"中央町"_qs, u"中央ちょう"_qs);
    row("ヶ inside a name", u"桜ヶ丘団地"_qs, u"サクラガオカ団地"_qs);
    row("a note after the name", u"美和"_qs, u"ミワ"_qs);
    row("a common word read the same way", u"このバスは、駅前行きです。"_qs,
        u"このバスは、駅前ゆきです。"_qs);
    // Two kanji stand before 町, so the rule alone would make it 御徒ちょう; the list has to come first.
    row("a common word that the rules would change", u"御徒町"_qs, u"オカチマチ"_qs);
    same("a reading the engine would say otherwise", u"野辺地"_qs);
    same("one kanji", u"岐"_qs);
    same("okurigana", u"逢"_qs);
    same("after a digit", u"3丁目"_qs);
    row("a name ending in its kana", u"本通"_qs, u"ホンドオリ"_qs);
    // The reading ホンドオリ already covers the り, so using it here would say that kana twice.
    same("the same name with its kana written", u"本通り"_qs);
    row("after a kanji numeral", u"二丁目"_qs, u"二丁目"_qs);
    row("the sentence's rules stay", u"このバスは、三輪行きです。"_qs,
        u"このバスは、ミワゆきです。"_qs);
    // The user's entry replaces only 三輪; 北 is left for the engine.
    row("the user's reading first", u"三輪北"_qs, u"さんりん北"_qs, {u"三輪,さんりん"_qs});
}

void TestSpeechReadings::readsTheNamesOfAPlaceList() {
    QFETCH(QString, text);
    QFETCH(QString, given);
    QFETCH(QStringList, user);
    QTemporaryDir dir;
    SpeechText::Readings readings;
    for (const QString& entry : user)
        readings.emplace_back(entry.section(u',', 0, 0), entry.section(u',', 1));
    QCOMPARE(SpeechText::applyReadings(text, readings, madeUpPlaceList(dir)), given);
    // Without lists the rules alone.
    QCOMPARE(SpeechText::applyReadings(
                 text, readings, PlaceNameList::fromFiles({{dir.filePath(u"missing"_qs)}, {}})),
             SpeechText::applyReadings(text, readings));
}

// Debian's lists on names everyone knows; without the package nothing changes but these.
void TestSpeechReadings::theInstalledListReadsWellKnownNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("given");
    QTest::newRow("a station") << u"御徒町"_qs << u"オカチマチ"_qs;
    // The name is matched together with 駅, which is why エキ is in katakana too and only 前 is left
    // over.
    QTest::newRow("a station in a sentence")
        << u"次は、日暮里駅前です。"_qs << u"次は、ニッポリエキ前です。"_qs;
    QTest::newRow("a town") << u"放出"_qs << u"ハナテン"_qs;
    QTest::newRow("a name the dictionary knows") << u"我孫子"_qs << u"我孫子"_qs;
    QTest::newRow("a common word stays") << u"学校へ行きます。"_qs << u"学校へ行きます。"_qs;
}

void TestSpeechReadings::theInstalledListReadsWellKnownNames() {
    QFETCH(QString, text);
    QFETCH(QString, given);
    // The result depends on the computer's own files, so without them the test is skipped and does
    // not fail.
    if (PlaceNameList::installed().isEmpty())
        QSKIP("skkdic-extra is not installed: names are read by the dictionary alone");
    QCOMPARE(SpeechText::applyReadings(text, {}, PlaceNameList::installed()), given);
}

// Through a stand-in that writes no analysis: a line it ends without one has nothing to say, a
// line past the time limit, or a program that is not there, gives no reading.
void TestSpeechReadings::aRunThatFailsGivesNoReading_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QList<bool>>("readings"); // has one
    // Both texts have a reading, though an empty one: the run ended well and had nothing to say.
    QTest::newRow("nothing said") << QStringList{u"次は、本町です。"_qs, u"・"_qs} << true
                                  << QList<bool>{true, true};
    // The line that fails must not take the other one's reading with it.
    QTest::newRow("one past its time limit")
        << QStringList{u"次は、本町です。"_qs, u"この放送は終わらない。"_qs} << true
        << QList<bool>{true, false};
    QTest::newRow("no program") << QStringList{u"次は、本町です。"_qs} << false
                                << QList<bool>{false};
}

void TestSpeechReadings::aRunThatFailsGivesNoReading() {
    QFETCH(QStringList, texts);
    QFETCH(bool, program);
    QFETCH(QList<bool>, readings);
    StandIn standIn;
    // Bounds the wait for the endless line to about two seconds, but the ordinary line has to be
    // done within the same limit.
    standIn.options.synthesisTimeLimitMs = 2000;
    if (!program)
        standIn.options.program = standIn.dir.filePath(QStringLiteral("missing"));
    const std::vector<std::optional<QString>> got = SpokenReading::of({standIn.options}, texts);
    // Checked before the loop, since a failed comparison leaves the function and the indexing
    // below relies on equal sizes.
    QCOMPARE(got.size(), size_t(readings.size()));
    for (qsizetype i = 0; i < readings.size(); ++i) {
        QCOMPARE(got[size_t(i)].has_value(), readings[i]);
        // An empty optional is a failed run, an empty string a run without words; only the second
        // may be dereferenced and compared.
        if (got[size_t(i)])
            QCOMPARE(*got[size_t(i)], QString());
    }
}

QTEST_GUILESS_MAIN(TestSpeechReadings)
#include "test_speech_readings.moc"
