// The files speech reads by name: the user's readings and the voice handed to Open JTalk. A name
// that is not a regular file is passed over at once: a pipe would hang the route set (readings)
// or every synthesis (voice), a device would never end.
#include "OpenJTalkStandIn.h"
#include "SpecialPaths.h"
#include "SpeechText.h"

#include <QTest>

class TestSpeechFiles : public QObject {
    Q_OBJECT
private slots:
    void specialReadingsFilesGiveNoReadings_data();
    void specialReadingsFilesGiveNoReadings();
    void specialVoiceFilesAreNotHandedOn_data();
    void specialVoiceFilesAreNotHandedOn();
};

void TestSpeechFiles::specialReadingsFilesGiveNoReadings_data() {
    SpecialPaths::addRows();
}

void TestSpeechFiles::specialReadingsFilesGiveNoReadings() {
    QFETCH(SpecialPaths::Kind, kind);
    QTemporaryDir dir;
    SpeechText::Readings readings{{QStringLiteral("前"), QStringLiteral("まえ")}};
    QVERIFY(SpecialPaths::readsAtOnce(
        kind, dir.filePath(QStringLiteral("yomi.csv")),
        [&](const QString& path) { readings = SpeechText::readingsFile(path); }));
    QCOMPARE(readings, SpeechText::Readings());
}

void TestSpeechFiles::specialVoiceFilesAreNotHandedOn_data() {
    QTest::addColumn<bool>("chosen"); // otherwise found in the voice folder, first by name
    QTest::addColumn<SpecialPaths::Kind>("kind");
    for (const bool chosen : {true, false}) {
        for (const SpecialPaths::Row& row : SpecialPaths::rows(SpecialPaths::Use::Read, chosen))
            QTest::addRow("%s, %s", chosen ? "chosen" : "found", row.name) << chosen << row.kind;
    }
}

// The synthesis is made with the one regular voice file there is.
void TestSpeechFiles::specialVoiceFilesAreNotHandedOn() {
    QFETCH(bool, chosen);
    QFETCH(SpecialPaths::Kind, kind);
    StandIn standIn;
    const QString name =
        chosen ? QStringLiteral("chosen.htsvoice") : QStringLiteral("voices/a.htsvoice");
    const QString path = SpecialPaths::make(kind, standIn.dir.filePath(name)).name;
    QVERIFY(!path.isEmpty());
    SoundEngine sound(capturing());
    SpeechVoice voice;
    if (chosen)
        voice.voiceFile = path;
    OpenJTalkEngine engine(sound, standIn.options, voice);
    QVERIFY(engine.available());
    const QString text = QStringLiteral("次は、本町です。");
    engine.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 20000);
    const QStringList arguments = standIn.arguments();
    QCOMPARE(arguments.size(), 1);
    QVERIFY2(arguments[0].contains(QStringLiteral(" -m %1 ").arg(
                 standIn.dir.filePath(QStringLiteral("voices/test.htsvoice")))),
             qPrintable(arguments[0]));
}

QTEST_GUILESS_MAIN(TestSpeechFiles)
#include "test_speech_files.moc"
