// "音声の調節": the voices found, the try-out with the settings on the dialog, OK keeping them in
// the user's configuration folder and cancel leaving the voice as it was; values read back from
// there kept within the dialog's ranges.
#include "../companion/ModalDriver.h"
#include "OpenJTalkStandIn.h"
#include "SpecialPaths.h"
#include "SpeechSettingsDialog.h"
#include "SpeechVoiceStore.h"
#include "WindowActivation.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

class TestSpeechSettings : public QObject {
    Q_OBJECT
private slots:
    void okKeepsTheVoiceTriedOut();
    void cancelLeavesTheVoiceAsItWas();
    void closedDialogGivesTheKeyboardBackToItsOwner();
    void valuesReadAreKeptWithinTheDialogsRanges_data();
    void valuesReadAreKeptWithinTheDialogsRanges();
    void aVoiceNameOfAnyCharactersComesBack();
    void aSettingsNameThatIsNoFileIsNeitherReadNorReplaced_data();
    void aSettingsNameThatIsNoFileIsNeitherReadNorReplaced();
};

namespace {

// Sets the dialog to the second voice, speed 1.5, pitch -2, volume 3 and tries it out.
void setAndTryOut(QDialog* dialog, StandIn& standIn) {
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"音声の調節"_qs);
    auto* voices = dialog->findChild<QComboBox*>(QStringLiteral("voiceList"));
    QCOMPARE(voices->count(), 2);
    QCOMPARE(voices->itemText(0), u"test"_qs);
    QCOMPARE(voices->itemText(1), u"test2"_qs);
    voices->setCurrentIndex(1);
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("speed"))->setValue(1.5);
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("pitch"))->setValue(-2);
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("volume"))->setValue(3);
    dialog->findChild<QPushButton*>(QStringLiteral("tryOutButton"))->click();
    // The wait runs the event loop inside the modal dialog, so the try-out's processes can finish
    // before a button closes it. Two texts have to arrive.
    QTRY_VERIFY_WITH_TIMEOUT(standIn.input().size() == 2, 20000);
    QStringList spoken = standIn.input();
    // The two texts may be recorded in either order. Sorted, おおり comes before 次は, as hiragana have
    // lower code points than kanji.
    spoken.sort();
    QCOMPARE(spoken,
             (QStringList{u"おおりのかたは、お知らせください。"_qs, u"次は、市役所前です。"_qs}));
    // Speed, pitch and volume follow as -r, -fm and -g, with whole numbers written without
    // decimals: -2 and 3, not -2.0 and 3.0.
    const QString arguments = standIn.arguments().first();
    QVERIFY2(arguments.contains(QStringLiteral("test2.htsvoice -r 1.5 -fm -2 -g 3 -ow")),
             qPrintable(arguments));
}

} // namespace

// An engine on the stand-in with a second voice, whose dialog is set and tried out and then
// closed with the button named.
struct SettingsFixture {
    OpenJTalkOptions withSecondVoice() {
        // An empty file is enough to be listed as a voice, and its subfolder shows that the search
        // goes below voices/.
        standIn.write("voices/more/test2.htsvoice", {});
        standIn.options.settingsFile = standIn.dir.filePath("config/speech.ini");
        return standIn.options;
    }
    void tryOutAndClose(const QString& button, QWidget* owner) {
        // Must be queued before showSettings(), which does not return until the dialog is closed;
        // the timer fires in the dialog's own event loop.
        whenModalOpens([this, button](QDialog* dialog) {
            setAndTryOut(dialog, standIn);
            dialog->findChild<QPushButton*>(button)->click();
        });
        engine.showSettings(owner, u"音声の調節"_qs);
    }
    // The order of the members matters: withSecondVoice() writes into standIn while engine is
    // being built, and engine is given sound. Destruction runs the other way, so engine goes
    // first.
    StandIn standIn;
    SoundEngine sound{capturing()};
    OpenJTalkEngine engine{sound, withSecondVoice()};
    // The comma expression sets the chooser as part of construction, after engine exists; the bool
    // itself carries nothing.
    bool chooserSet = (engine.setVoiceChooser(&SpeechSettingsDialog::choose), true);
};

void TestSpeechSettings::okKeepsTheVoiceTriedOut() {
    SettingsFixture f;
    const QStringList tape = {u"一番目。"_qs, u"二番目。"_qs};
    f.engine.prepare(tape);
    QTRY_VERIFY_WITH_TIMEOUT(f.engine.isReady(tape[0]) && f.engine.isReady(tape[1]), 20000);
    // A run still going could write to the records after they are removed. They have to go because
    // setAndTryOut() waits for two texts, and the tape's two would be taken for the try-out's.
    QTRY_COMPARE_WITH_TIMEOUT(f.engine.runningProcesses(), 0, 20000);
    QVERIFY(QFile::remove(f.standIn.dir.filePath("input.txt")));
    QVERIFY(QFile::remove(f.standIn.dir.filePath("arguments.txt")));
    QWidget owner;
    f.tryOutAndClose(QStringLiteral("okButton"), &owner);
    // What was made ready with the old voice is made ready again with the new one.
    QTRY_VERIFY_WITH_TIMEOUT(f.engine.isReady(tape[0]) && f.engine.isReady(tape[1]), 20000);
    const SpeechVoice kept = SpeechVoiceStore::load(f.standIn.options.settingsFile);
    QCOMPARE(kept.voiceFile, f.standIn.dir.filePath("voices/more/test2.htsvoice"));
    QCOMPARE(kept.speed, 1.5);
    QCOMPARE(kept.pitch, -2.0);
    QCOMPARE(kept.volumeDb, 3.0);
    QCOMPARE(f.engine.voice().voiceFile, kept.voiceFile);
}

void TestSpeechSettings::cancelLeavesTheVoiceAsItWas() {
    SettingsFixture f;
    f.tryOutAndClose(QStringLiteral("cancelButton"), nullptr);
    // The try-out used speed 1.5 and test2, yet the engine still has its defaults, and no settings
    // file was written along the way.
    QCOMPARE(f.engine.voice().speed, 1.0);
    QCOMPARE(f.engine.voice().voiceFile, QString());
    QVERIFY(!QFileInfo::exists(f.standIn.options.settingsFile));
}

void TestSpeechSettings::valuesReadAreKeptWithinTheDialogsRanges_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("volume");
    QTest::newRow("as the dialog writes them")
        << QByteArray("speed=1.5\npitch=-2\nvolume=3\n") << 1.5 << -2.0 << 3.0;
    QTest::newRow("the bounds") << QByteArray("speed=0.5\npitch=12\nvolume=-20\n") << 0.5 << 12.0
                                << -20.0;
    QTest::newRow("below the bounds")
        << QByteArray("speed=-5\npitch=-13\nvolume=-20.5\n") << 0.5 << -12.0 << -20.0;
    QTest::newRow("above the bounds")
        << QByteArray("speed=2.01\npitch=99\nvolume=21\n") << 2.0 << 12.0 << 20.0;
    // NaN has no nearest bound, so it gives the default 1, 0 or 0, like text that is no number.
    // Infinities do have one and go to 2, -12 and 20.
    QTest::newRow("NaN") << QByteArray("speed=nan\npitch=nan\nvolume=NaN\n") << 1.0 << 0.0 << 0.0;
    QTest::newRow("infinities") << QByteArray("speed=inf\npitch=-inf\nvolume=+inf\n") << 2.0
                                << -12.0 << 20.0;
    QTest::newRow("huge") << QByteArray("speed=1e308\npitch=-1e308\nvolume=1e999\n") << 2.0 << -12.0
                          << 20.0;
    QTest::newRow("not numbers") << QByteArray("speed=fast\npitch=\nvolume=1,5\n") << 1.0 << 0.0
                                 << 0.0;
    QTest::newRow("missing") << QByteArray() << 1.0 << 0.0 << 0.0;
}

void TestSpeechSettings::valuesReadAreKeptWithinTheDialogsRanges() {
    QFETCH(QByteArray, file);
    QFETCH(double, speed);
    QFETCH(double, pitch);
    QFETCH(double, volume);
    StandIn standIn;
    // The voice name stands in front of the row's values, so the test also shows that a bad number
    // does not cost the voice.
    standIn.write("speech.ini", "[General]\nvoice=/voices/a.htsvoice\n" + file);
    const SpeechVoice voice = SpeechVoiceStore::load(standIn.dir.filePath("speech.ini"));
    QCOMPARE(voice.voiceFile, u"/voices/a.htsvoice"_qs);
    QCOMPARE(voice.speed, speed);
    QCOMPARE(voice.pitch, pitch);
    QCOMPARE(voice.volumeDb, volume);
}

void TestSpeechSettings::aVoiceNameOfAnyCharactersComesBack() {
    QTemporaryDir dir;
    // The config folder does not exist yet, so save() has to create it. The name below holds the
    // characters that have a meaning in an INI file.
    const QString path = dir.filePath(QStringLiteral("config/speech.ini"));
    const SpeechVoice voice{u"/声/a, b; c=\"d\"\\e.htsvoice"_qs, 1.5, -2.5, 3.0};
    QVERIFY(SpeechVoiceStore::save(path, voice));
    const SpeechVoice back = SpeechVoiceStore::load(path);
    QCOMPARE(back.voiceFile, voice.voiceFile);
    QCOMPARE(back.speed, 1.5);
    QCOMPARE(back.pitch, -2.5);
    QCOMPARE(back.volumeDb, 3.0);
}

void TestSpeechSettings::aSettingsNameThatIsNoFileIsNeitherReadNorReplaced_data() {
    SpecialPaths::addRows(SpecialPaths::Use::Read, false);
}

// Read when the panel loads: a pipe would hold the program up before its first paint.
void TestSpeechSettings::aSettingsNameThatIsNoFileIsNeitherReadNorReplaced() {
    QFETCH(SpecialPaths::Kind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("speech.ini"));
    // Starts away from the defaults, so finding the defaults afterwards proves that load() ran and
    // returned them.
    SpeechVoice read{u"x"_qs, 2.0, 1.0, 1.0};
    QVERIFY(SpecialPaths::readsAtOnce(
        kind, path, [&](const QString& name) { read = SpeechVoiceStore::load(name); }));
    QCOMPARE(read.voiceFile, SpeechVoice().voiceFile);
    QCOMPARE(read.speed, SpeechVoice().speed);
    // A save that went wrong must never reach a device of the system's own.
    if (kind == SpecialPaths::Kind::LinkToZero)
        return;
    const QFileInfo before(path);
    // save() has to report failure and leave the name as it was: no regular file may take the
    // place of a pipe, link or folder.
    QVERIFY(!SpeechVoiceStore::save(path, SpeechVoice{u"y"_qs, 1.5, 0.0, 0.0}));
    const QFileInfo after(path);
    QCOMPARE(after.isFile(), false);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
}

// "音声の調節" is opened from the panel, whose keys must work again once it is closed.
void TestSpeechSettings::closedDialogGivesTheKeyboardBackToItsOwner() {
    SettingsFixture f;
    QWidget other;
    QWidget owner(nullptr, Qt::Tool);
    other.show();
    QVERIFY(showActive(owner));
    whenModalOpens([&other](QDialog* dialog) {
        QVERIFY(dialog);
        // Another window takes the focus as the dialog closes, so the owner becomes active again
        // just if showSettings() sees to it.
        focusElsewhereOnClose(*dialog, other);
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    f.engine.showSettings(&owner, u"音声の調節"_qs);
    QVERIFY(becomesActive(owner));
}

QTEST_MAIN(TestSpeechSettings)
#include "test_speech_settings.moc"
