// Speech with Open JTalk: what it is given to read (through a stand-in program that records its
// input), when it counts as unusable, and one real sentence through the real program.
#include "OpenJTalkStandIn.h"

#include <QTest>

#include <algorithm>
#include <cmath>

class TestOpenJTalk : public QObject {
    Q_OBJECT
private slots:
    void readsBusWordsAsTheirKana_data();
    void readsBusWordsAsTheirKana();
    void userReadingsComeFromTheirFile();
    void unusableWithoutProgramDictionaryOrVoice_data();
    void unusableWithoutProgramDictionaryOrVoice();
    void readyTextPlaysOnTheSpeechVoiceAndStopEndsIt();
    void coldTextPlaysOnceSynthesisedUnlessStopped();
    void synthesisesOnlyTheEntriesAheadWithinItsBound();
    void realOpenJTalkSpeaksAShortSentence();
};

void TestOpenJTalk::readsBusWordsAsTheirKana_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("given");
    QTest::newRow("行き after a place name") << u"このバスは、駅前行きです。"_qs
                                          << QStringList{u"このバスは、駅前ゆきです。"_qs};
    QTest::newRow("行き after a katakana name") << u"センター行き"_qs << QStringList{u"センターゆき"_qs};
    QTest::newRow("行き after kana stays") << u"学校へ行きます。"_qs << QStringList{u"学校へ行きます。"_qs};
    QTest::newRow("お降り") << u"お降りの方は、お知らせください。"_qs
                         << QStringList{u"おおりの方は、お知らせください。"_qs};
    QTest::newRow("停まります") << u"バスが停まってから、お立ちください。"_qs
                           << QStringList{u"バスがとまってから、お立ちください。"_qs};
    QTest::newRow("doors and the alighting place")
        << u"お降りの際は前扉から、降り場はあちらです。"_qs
        << QStringList{u"おおりの際はまえとびらから、おりばはあちらです。"_qs};
    QTest::newRow("half-width kana") << u"ｼﾔｸｼｮﾏｴ ﾃﾞｽ"_qs << QStringList{u"シヤクショマエ デス"_qs};
    QTest::newRow("split at 。！？") << u"次は、本町です。\r\nお降りの方は！はい？"_qs
                                  << QStringList{u"次は、本町です。"_qs, u"おおりの方は！"_qs,
                                                 u"はい？"_qs};
    QTest::newRow("symbols alone are not read") << u"次は。・・・。"_qs << QStringList{u"次は。"_qs};
}

void TestOpenJTalk::readsBusWordsAsTheirKana() {
    QFETCH(QString, text);
    QFETCH(QStringList, given);
    StandIn standIn;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    engine.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 20000);
    // Parts are synthesised side by side, so their lines come in any order.
    QStringList input = standIn.input();
    input.sort();
    given.sort();
    QCOMPARE(input, given);
}

void TestOpenJTalk::userReadingsComeFromTheirFile() {
    StandIn standIn;
    standIn.write("yomi.csv", "# 表記,よみ\r\n\x96\x7B\x92\xAC,\x82\xD9\x82\xF1\x82\xBF\x82\xE5\x82\xA4\r\n"); // 本町,ほんちょう
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    engine.useReadingsFile(standIn.dir.filePath("yomi.csv"));
    const QString text = u"次は、本町です。"_qs;
    engine.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 20000);
    QCOMPARE(standIn.input(), QStringList{u"次は、ほんちょうです。"_qs});
}

void TestOpenJTalk::unusableWithoutProgramDictionaryOrVoice_data() {
    QTest::addColumn<QString>("missing");
    QTest::newRow("nothing missing") << QString();
    QTest::newRow("program") << "open_jtalk";
    QTest::newRow("dictionary") << "dic/sys.dic";
    QTest::newRow("every voice") << "voices/test.htsvoice";
}

void TestOpenJTalk::unusableWithoutProgramDictionaryOrVoice() {
    QFETCH(QString, missing);
    StandIn standIn;
    if (!missing.isEmpty())
        QVERIFY(QFile::remove(standIn.dir.filePath(missing)));
    SoundEngine sound(capturing());
    const OpenJTalkEngine engine(sound, standIn.options);
    QCOMPARE(engine.available(), missing.isEmpty());
}

void TestOpenJTalk::readyTextPlaysOnTheSpeechVoiceAndStopEndsIt() {
    StandIn standIn;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    const QStringList tape = {u"一番目。"_qs, u"二番目。"_qs};
    engine.prepare(tape);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(tape[0]) && engine.isReady(tape[1]), 20000);
    QVERIFY(!sound.isOpen(QStringLiteral("speech")));
    engine.speak(tape[1]);
    QVERIFY(sound.isOpen(QStringLiteral("speech"))); // at once, no synthesis in between
    QVERIFY(engine.isSpeaking());
    engine.stop();
    QVERIFY(!sound.isOpen(QStringLiteral("speech")));
    QVERIFY(!engine.isSpeaking());
    QCOMPARE(standIn.input().size(), 2); // each synthesised once
}

void TestOpenJTalk::coldTextPlaysOnceSynthesisedUnlessStopped() {
    StandIn standIn;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    const QString first = u"一番目。"_qs, second = u"二番目。"_qs;
    engine.speak(first);
    QVERIFY(engine.isSpeaking()); // while it is synthesised
    QTRY_VERIFY_WITH_TIMEOUT(sound.isOpen(QStringLiteral("speech")), 20000);
    engine.speak(second);
    engine.stop();
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(second), 20000);
    QVERIFY(!sound.isOpen(QStringLiteral("speech")));
}

void TestOpenJTalk::synthesisesOnlyTheEntriesAheadWithinItsBound() {
    StandIn standIn;
    const int64_t oneSpeech = shortWave().size();
    standIn.options.keptBytes = 5 * oneSpeech;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    QStringList tape;
    for (int i = 1; i <= 301; ++i)
        tape << QStringLiteral("%1番目の放送です。").arg(i);
    engine.prepare(tape);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(tape[3]), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(engine.runningProcesses(), 0, 20000);
    // Entry 1 and the three after it, two at a time, so their lines may come in either order.
    QStringList given = standIn.input();
    given.sort();
    QCOMPARE(given, tape.mid(0, 4));
    for (int i = 0; i < 301; i += 7) {
        engine.speak(tape[i]);
        QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(tape[i]), 20000);
        QVERIFY(engine.keptBytes() <= standIn.options.keptBytes);
    }
    QTRY_COMPARE_WITH_TIMEOUT(engine.runningProcesses(), 0, 20000);
    QVERIFY(engine.isReady(tape[295])); // the last spoken, and the one ahead of it
    QVERIFY(engine.isReady(tape[296]));
    QVERIFY(!engine.isReady(tape[4]));
}

void TestOpenJTalk::realOpenJTalkSpeaksAShortSentence() {
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound);
    if (!engine.available())
        QSKIP("Open JTalk with its dictionary and a voice is not installed");
    const QString text = u"次は、市役所前です。"_qs;
    engine.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isSpeaking(), 30000);
    const double seconds = double(sound.lengthFrames(QStringLiteral("speech"))) / 44100;
    QVERIFY2(seconds > 1.0 && seconds < 5.0, qPrintable(QString::number(seconds)));
    const std::vector<float> samples = sound.capturedSamples();
    const float loudest = samples.empty() ? 0.0f
                                          : std::abs(*std::max_element(
                                                samples.begin(), samples.end(),
                                                [](float a, float b) { return std::abs(a) < std::abs(b); }));
    QVERIFY2(loudest > 0.05f, qPrintable(QString::number(loudest)));
}

QTEST_GUILESS_MAIN(TestOpenJTalk)
#include "test_open_jtalk.moc"
