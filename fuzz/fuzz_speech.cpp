// Any bytes as speech.ini and as an announcement's text. The voice read has every value within
// the ranges of "音声の調節"; the text is kept to its first MaxTextChars characters and cut into
// lines Open JTalk takes: each at most MaxPartBytes bytes of UTF-8, and together holding every
// letter and digit of what was kept, in order. The same bytes as Open JTalk's analysis give a
// reading of spoken kana and pauses only. The same bytes as place lists (EUC-JP) and a list of
// common words (UTF-8) make a list that changes a text only where it holds kanji.
#include "SpeechText.h"
#include "SpeechVoiceStore.h"
#include "SpokenReading.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool within(double value, const SpeechRange& range) {
    return !std::isnan(value) && value >= range.minimum && value <= range.maximum;
}

void readAsSpeechIni(const QByteArray& bytes) {
    static QTemporaryDir folder;
    static int count = 0;
    // A new name each time: QSettings keeps what it read of a path.
    const QString path = folder.filePath(QStringLiteral("speech-%1.ini").arg(++count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return;
    file.close();
    const SpeechVoice voice = SpeechVoiceStore::load(path);
    QFile::remove(path);
    require(within(voice.speed, SpeechVoiceRanges::Speed));
    require(within(voice.pitch, SpeechVoiceRanges::Pitch));
    require(within(voice.volumeDb, SpeechVoiceRanges::Volume));
}

void cutAsText(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const QString kept = SpeechText::withinLength(text);
    require(text.startsWith(kept));
    require(kept.toUcs4().size() <= SpeechText::MaxTextChars);
    require(kept.size() == text.size() || kept.toUcs4().size() == SpeechText::MaxTextChars);
    QString joined;
    for (const QString& line : SpeechText::parts(kept)) {
        require(!line.isEmpty() && line.toUtf8().size() <= SpeechText::MaxPartBytes);
        joined += line;
    }
    QString letters, linesLetters;
    for (QChar c : kept)
        if (c.isLetterOrNumber())
            letters += c;
    for (QChar c : joined)
        if (c.isLetterOrNumber())
            linesLetters += c;
    require(letters == linesLetters);
}

// The reading rules on any text, and any bytes as Open JTalk's analysis: a reading holds only
// what is spoken (katakana, ー) and the pauses between, never one at its start.
void readAsTraceAndText(const QByteArray& bytes) {
    SpeechText::applyReadings(QString::fromUtf8(bytes), {{QStringLiteral("町"), QString()}});
    const QString reading =
        SpokenReading::fromTrace("[Text analysis result]\n" + bytes + "\n[Output label]\n");
    require(!reading.startsWith(u'、') && !reading.startsWith(u'？'));
    for (QChar c : reading)
        require((c.unicode() >= 0x30A1 && c.unicode() <= 0x30FA) || c == u'ー' || c == u'、' ||
                c == u'？');
}

bool isKatakanaOrKanji(QChar c) {
    return (c.unicode() >= 0x30A1 && c.unicode() <= 0x30FA) || c == u'ー' ||
           c.script() == QChar::Script_Han;
}

QString withoutKatakanaOrKanji(const QString& text) {
    QString out;
    for (QChar c : text)
        if (!isKatakanaOrKanji(c))
            out += c;
    return out;
}

void readAsPlaceLists(const QByteArray& bytes) {
    PlaceNameList list;
    QStringDecoder eucJp("EUC-JP");
    const QString places = eucJp(bytes);
    list.addPlaces(places);
    list.leaveCommonWords(QString::fromUtf8(bytes));
    const QString text = QString::fromUtf8(bytes);
    const QString read = list.apply(text, [](QStringView run) { return run.size() % 2 == 0; });
    require(withoutKatakanaOrKanji(read) == withoutKatakanaOrKanji(text));
    if (list.isEmpty())
        require(read == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAsSpeechIni(bytes);
    cutAsText(bytes);
    readAsTraceAndText(bytes);
    readAsPlaceLists(bytes);
    return 0;
}
