// The readings the speech is given and the reading it makes of a text: the pronunciation taken
// from Open JTalk's analysis, and the program's reading rules, name by name, without the engine.
#include "SpokenReading.h"

#include <QTest>

class TestSpeechReadings : public QObject {
    Q_OBJECT
private slots:
    void takesThePronunciationFromTheAnalysis_data();
    void takesThePronunciationFromTheAnalysis();
};

namespace {

// One word of the analysis as Open JTalk writes it.
QByteArray word(const char* surface, const char* pronunciation) {
    return QByteArray(surface) + ",名詞,一般,*,*,*,*," + surface + ",*," + pronunciation +
           ",0/0,*,0\n";
}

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
    QTest::newRow("pauses as one, none at the ends")
        << trace(word("、", "、") + word("さつき", "サツ’キ") + word("ヶ", "、") +
                 word("「", "、") + word("丘", "オカ") + word("。", "、"))
        << u"サツキ、オカ"_qs;
    QTest::newRow("a question kept, at the end too")
        << trace(word("はい", "ハイ") + word("？", "？") + word("、", "、") + word("そう", "ソー") +
                 word("？", "？"))
        << u"ハイ？ソー？"_qs;
    QTest::newRow("a surface holding commas")
        << trace(word("1,000", "セン") + word("円", "エン")) << u"センエン"_qs;
    QTest::newRow("what is no kana is not spoken")
        << trace(word("＊", "＊") + word("ヴァ", "ヴァ")) << u"ヴァ"_qs;
    QTest::newRow("nothing but the analysis section")
        << QByteArray("[Output label]\nツギ,名詞,一般,*,*,*,*,次,ツギ,ツギ,2/2,C3,-1\n")
        << QString();
    QTest::newRow("no trace") << QByteArray() << QString();
}

void TestSpeechReadings::takesThePronunciationFromTheAnalysis() {
    QFETCH(QByteArray, trace);
    QFETCH(QString, reading);
    QCOMPARE(SpokenReading::fromTrace(trace), reading);
}

QTEST_GUILESS_MAIN(TestSpeechReadings)
#include "test_speech_readings.moc"
