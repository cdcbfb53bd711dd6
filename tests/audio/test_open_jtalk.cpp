// Speech with Open JTalk: what it is given to read (through a stand-in program that records its
// input), when it counts as unusable, the bounds on its processes, on their time and on a text,
// the speech folders left by runs that died, and one real sentence through the real program.
#include "OpenJTalkStandIn.h"
#include "ProcessGroup.h"
#include "SpeechFolder.h"

#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sys/file.h>

class TestOpenJTalk : public QObject {
    Q_OBJECT
private slots:
    void readsBusWordsAsTheirKana_data();
    void readsBusWordsAsTheirKana();
    void userReadingsComeFromTheirFile();
    void unusableWithoutProgramDictionaryOrVoice_data();
    void unusableWithoutProgramDictionaryOrVoice();
    void readyTextPlaysOnTheSpeechVoiceAndStopEndsIt();
    void coldTextPlaysOnceSynthesisedAndStopEndsItsSynthesis();
    void synthesisesOnlyTheEntriesAheadWithinItsBound();
    void cutsLongPartsWhereTheyFit_data();
    void cutsLongPartsWhereTheyFit();
    void cutsAFiveMillionCharacterTextIntoItsLines_data();
    void cutsAFiveMillionCharacterTextIntoItsLines();
    void keepsTheFirstCharactersOfALongText_data();
    void keepsTheFirstCharactersOfALongText();
    void speaksTheFirstCharactersOfALongEntryWithAWarning();
    void runsAtMostItsBoundOfProcessesForAHugeEntry();
    void hangingSynthesisEndsWithItsWholeGroup_data();
    void hangingSynthesisEndsWithItsWholeGroup();
    void removesSpeechFoldersOfRunsThatAreGone_data();
    void removesSpeechFoldersOfRunsThatAreGone();
    void realOpenJTalkSpeaksAShortSentence();
};

namespace {

// The id of a process that has ended and been reaped.
qint64 idOfAnEndedProcess() {
    // The id is read while the process is known, since QProcess gives 0 once it has ended.
    // waitForFinished() then reaps it: an ended process that is not reaped would still hold its
    // id. A program that does not start gives 0.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

void TestOpenJTalk::readsBusWordsAsTheirKana_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("given");
    QTest::newRow("行き after a place name")
        << u"このバスは、駅前行きです。"_qs << QStringList{u"このバスは、駅前ゆきです。"_qs};
    QTest::newRow("行き after a katakana name")
        << u"センター行き"_qs << QStringList{u"センターゆき"_qs};
    // The kana へ before 行き marks the verb "to go", read いき, so the text must pass unchanged. The
    // two rows above have a kanji and a katakana name before it and become ゆき.
    QTest::newRow("行き after kana stays")
        << u"学校へ行きます。"_qs << QStringList{u"学校へ行きます。"_qs};
    QTest::newRow("お降り") << u"お降りの方は、お知らせください。"_qs
                            << QStringList{u"おおりのかたは、お知らせください。"_qs};
    QTest::newRow("停まります") << u"バスが停まってから、お立ちください。"_qs
                                << QStringList{u"バスがとまってから、お立ちください。"_qs};
    QTest::newRow("doors and the alighting place")
        << u"お降りの際は前扉から、降り場はあちらです。"_qs
        << QStringList{u"おおりの際はまえとびらから、おりばはあちらです。"_qs};
    // Half-width kana are widened before reading: ﾃ and its separate voicing mark ﾞ join into the
    // one character デ, and the space between the words stays.
    QTest::newRow("half-width kana") << u"ｼﾔｸｼｮﾏｴ ﾃﾞｽ"_qs << QStringList{u"シヤクショマエ デス"_qs};
    // The end mark stays with its sentence, the line break between sentences goes to neither part,
    // and readings are applied within a part as well, here 降りの方 in the second.
    QTest::newRow("split at 。！？")
        << u"次は、本町です。\r\nお降りの方は！はい？"_qs
        << QStringList{u"次は、本町です。"_qs, u"おおりのかたは！"_qs, u"はい？"_qs};
    QTest::newRow("symbols alone are not read")
        << u"次は。・・・。"_qs << QStringList{u"次は。"_qs};
}

void TestOpenJTalk::readsBusWordsAsTheirKana() {
    QFETCH(QString, text);
    QFETCH(QStringList, given);
    StandIn standIn;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    engine.speak(text);
    // speak() returns before the synthesis is done, so the wait must run the event loop. The
    // recorded lines are complete once the whole text is ready.
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 20000);
    // Parts are synthesised side by side, so their lines come in any order.
    QStringList input = standIn.input();
    input.sort();
    given.sort();
    QCOMPARE(input, given);
}

void TestOpenJTalk::userReadingsComeFromTheirFile() {
    StandIn standIn;
    // The entry's bytes are Shift_JIS, with 96 7B 92 AC for 本町, and the lines end in CR LF. The
    // first line begins with "#" and is no entry.
    standIn.write("yomi.csv", "# "
                              "表記,よみ\r\n\x96\x7B\x92\xAC,"
                              "\x82\xD9\x82\xF1\x82\xBF\x82\xE5\x82\xA4\r\n"); // 本町,ほんちょう
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    engine.useReadingsFile(standIn.dir.filePath("yomi.csv"));
    const QString text = u"次は、本町です。"_qs;
    engine.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 20000);
    // Without the user's file 本町 would reach the program as it is written, as the row split at 。！？
    // shows, so the kana here can come from nowhere else.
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
    // The engine is made after the file is gone, so the test holds whether the engine looks for
    // its files when made or when asked.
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
    // Preparing makes the sound ready but must not play it: the voice stays closed until speak().
    QVERIFY(!sound.isOpen(QStringLiteral("speech")));
    engine.speak(tape[1]);
    QVERIFY(sound.isOpen(QStringLiteral("speech"))); // at once, no synthesis in between
    QVERIFY(engine.isSpeaking());
    engine.stop();
    QVERIFY(!sound.isOpen(QStringLiteral("speech")));
    QVERIFY(!engine.isSpeaking());
    QCOMPARE(standIn.input().size(), 2); // each synthesised once
}

void TestOpenJTalk::coldTextPlaysOnceSynthesisedAndStopEndsItsSynthesis() {
    StandIn standIn;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    const QString first = u"一番目。"_qs, second = u"二番目。"_qs;
    engine.speak(first);
    QVERIFY(engine.isSpeaking()); // while it is synthesised
    QTRY_VERIFY_WITH_TIMEOUT(sound.isOpen(QStringLiteral("speech")), 20000);
    engine.speak(second);
    // The first text has finished its synthesis, as its voice is open, so the one process counted
    // belongs to the second. It is started within speak(), for no event has been handled since.
    QCOMPARE(engine.runningProcesses(), 1);
    engine.stop();
    QCOMPARE(engine.runningProcesses(), 0);
    QVERIFY(!engine.isSpeaking());
    // A synthesis that was stopped leaves its text not ready, unlike one that failed at its time
    // limit, which counts as ready with nothing to say. This is why the text can be asked for anew
    // below.
    QVERIFY(!engine.isReady(second));
    QVERIFY(!sound.isOpen(QStringLiteral("speech")));
    // Asked for again, it is synthesised anew.
    engine.speak(second);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(second) && sound.isOpen(QStringLiteral("speech")),
                             20000);
}

void TestOpenJTalk::synthesisesOnlyTheEntriesAheadWithinItsBound() {
    StandIn standIn;
    const int64_t oneSpeech = shortWave().size();
    // Room for five speeches: the one being spoken, the three ahead of it and the one behind. It
    // must be set before the engine is made, which is given the options then.
    standIn.options.keptBytes = 5 * oneSpeech;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    QStringList tape;
    for (int i = 1; i <= 301; ++i)
        tape << QStringLiteral("%1番目の放送です。").arg(i);
    engine.prepare(tape);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(tape[3]), 20000);
    // Waiting until no process runs lets a synthesis begun beyond the fourth entry finish and show
    // up in the recorded input, where the comparison below would catch it.
    QTRY_COMPARE_WITH_TIMEOUT(engine.runningProcesses(), 0, 20000);
    // Entry 1 and the three after it, two at a time, so their lines may come in either order.
    QStringList given = standIn.input();
    given.sort();
    QCOMPARE(given, tape.mid(0, 4));
    // Steps of seven jump past what was prepared, so older speeches have to make way time after
    // time. The last index is 42 * 7 = 294, and the bound is checked after every entry, not just
    // at the end.
    for (int i = 0; i < 301; i += 7) {
        engine.speak(tape[i]);
        QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(tape[i]), 20000);
        QVERIFY(engine.keptBytes() <= standIn.options.keptBytes);
    }
    QTRY_COMPARE_WITH_TIMEOUT(engine.runningProcesses(), 0, 20000);
    QVERIFY(engine.isReady(tape[294])); // the last spoken, the ones ahead of it
    QVERIFY(engine.isReady(tape[295]));
    QVERIFY(engine.isReady(tape[296]));
    // Index 293 is not among the three ahead of 287, the entry spoken before, so it is here
    // because speaking 294 had it synthesised too.
    QVERIFY(engine.isReady(tape[293])); // and the one behind, for "戻し"
    // Index 4 lies past the three ahead of 0 and before 6, the one behind 7.
    QVERIFY(!engine.isReady(tape[4]));
}

void TestOpenJTalk::cutsLongPartsWhereTheyFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    const QString a300 = u"あ"_qs.repeated(300);
    // The rows fit a bound of 900 bytes in UTF-8: 300 kana of 3 bytes each, or 900 ASCII letters
    // of one byte.
    QTest::newRow("kana: 300 to a line")
        << u"あ"_qs.repeated(1000) << QStringList{a300, a300, a300, u"あ"_qs.repeated(100)};
    QTest::newRow("ASCII: 900 to a line")
        << u"a"_qs.repeated(1000) << QStringList{u"a"_qs.repeated(900), u"a"_qs.repeated(100)};
    // The text has 352 characters, 1056 bytes, and must be cut. The first 、 comes after 100
    // characters and the second ends the 251st, at 753 bytes, so the cut falls after the second,
    // which stays on its line.
    QTest::newRow("at the last 、 that fits")
        << u"あ"_qs.repeated(100) + u"、"_qs + u"い"_qs.repeated(149) + u"、"_qs +
               u"う"_qs.repeated(100) + u"。"_qs
        << QStringList{u"あ"_qs.repeated(100) + u"、"_qs + u"い"_qs.repeated(149) + u"、"_qs,
                       u"う"_qs.repeated(100) + u"。"_qs};
    // The first line ends after 11 characters although more would fit, since a pause is preferred
    // to a cut within words. The 600 kana left have no pause and are cut at 300.
    QTest::newRow("what follows the 、 counts on the next line")
        << u"あ"_qs.repeated(10) + u"、"_qs + u"い"_qs.repeated(600)
        << QStringList{u"あ"_qs.repeated(10) + u"、"_qs, u"い"_qs.repeated(300),
                       u"い"_qs.repeated(300)};
    // 299 kana take 897 bytes and 𠮷 takes 4, which makes 901, so the first 𠮷 moves whole to the
    // next line. Half a pair would be no character at all.
    QTest::newRow("a pair of surrogates stays whole")
        << u"あ"_qs.repeated(299) + u"𠮷"_qs.repeated(10)
        << QStringList{u"あ"_qs.repeated(299), u"𠮷"_qs.repeated(10)};
    QTest::newRow("leading pauses dropped, the rest cut")
        << u"、 、"_qs + u"あ"_qs.repeated(301) << QStringList{a300, u"あ"_qs};
}

void TestOpenJTalk::cutsLongPartsWhereTheyFit() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SpeechText::parts(text), lines);
}

void TestOpenJTalk::cutsAFiveMillionCharacterTextIntoItsLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line"); // each line but the last
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("lines");
    const QString a300 = u"あ"_qs.repeated(300), a299 = u"あ"_qs.repeated(299) + u"、"_qs;
    QTest::newRow("without a pause")
        << u"あ"_qs.repeated(5000000) << a300 << u"あ"_qs.repeated(200) << 16667;
    // Here the 、 is the 300th character of each line, so the last pause that fits is also the full
    // length and no remainder is left: the last line equals the others.
    QTest::newRow("at its pauses") << a299.repeated(16667) << a299 << a299 << 16667;
}

// One sentence that is all one part: the cut must not go over the rest of it again each time.
void TestOpenJTalk::cutsAFiveMillionCharacterTextIntoItsLines() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, last);
    QFETCH(int, lines);
    const QStringList cut = SpeechText::parts(text);
    // The count is compared first: a failed QCOMPARE leaves the function, so last() below is not
    // reached with an empty list.
    QCOMPARE(cut.size(), lines);
    for (qsizetype i = 0; i + 1 < cut.size(); ++i)
        QCOMPARE(cut[i], line);
    QCOMPARE(cut.last(), last);
}

void TestOpenJTalk::keepsTheFirstCharactersOfALongText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString full = u"あ"_qs.repeated(3000);
    QTest::newRow("3000 characters") << full << full;
    QTest::newRow("3001 characters") << full + u"い"_qs << full;
    QTest::newRow("a million") << u"あ"_qs.repeated(1000000) << full;
    // The length is counted in characters, not in the UTF-16 units of QString::size(): 3001 of
    // these are 6002 units, and the 3000 kept are 6000.
    QTest::newRow("a pair of surrogates is one character")
        << u"𠮷"_qs.repeated(3001) << u"𠮷"_qs.repeated(3000);
    QTest::newRow("short") << u"次は、本町です。"_qs << u"次は、本町です。"_qs;
}

void TestOpenJTalk::keepsTheFirstCharactersOfALongText() {
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(SpeechText::withinLength(text), kept);
}

void TestOpenJTalk::speaksTheFirstCharactersOfALongEntryWithAWarning() {
    StandIn standIn;
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    const QString text = u"あ"_qs.repeated(10000);
    // This must stand before speak(). It also makes the warning required, as Qt Test fails a test
    // whose expected message does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         "放送文が3000文字を超えるため、初めの3000文字だけを読み上げます。");
    engine.speak(text);
    // The engine is asked about the whole text as it was handed over, not about the shortened one
    // it reads, so callers need not know the limit.
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 20000);
    // 3000 characters at 300 to a line give ten lines. They are the same, yet each is synthesised
    // by itself, and being equal they need no sorting.
    QCOMPARE(standIn.input(), QStringList(10, u"あ"_qs.repeated(300)));
}

void TestOpenJTalk::runsAtMostItsBoundOfProcessesForAHugeEntry() {
    StandIn standIn;
    QVERIFY(QDir(standIn.dir.path()).mkdir(QStringLiteral("running")));
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound, standIn.options);
    const QString sentence =
        u"このバスは、駅前を経由して市役所前まで参ります。"_qs; // 24 characters
    // 600,000 characters, of which 3000 are kept: 3000 / 24 = 125 whole sentences, so the limit
    // does not cut one in the middle.
    const QString entry = sentence.repeated(25000);
    QTest::ignoreMessage(QtWarningMsg,
                         "放送文が3000文字を超えるため、初めの3000文字だけを読み上げます。");
    engine.speak(entry);
    // Checked before any event is handled: speak() itself fills every place, as the 125 parts are
    // more than the places, and leaves the others waiting.
    QCOMPARE(engine.runningProcesses(), standIn.options.processes);
    // The program goes on while the lines are synthesised.
    std::optional<bool> readyWhenTheTimerRan;
    // A timer of 0 ms fires as soon as the event loop runs. That it finds the entry not yet ready
    // shows that neither speak() nor the handling of finished parts holds up the loop until the
    // end.
    QTimer::singleShot(0, &engine, [&] { readyWhenTheTimerRan = engine.isReady(entry); });
    QTRY_VERIFY_WITH_TIMEOUT(readyWhenTheTimerRan.has_value(), 20000);
    QCOMPARE(*readyWhenTheTimerRan, false);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(entry), 60000);
    QVERIFY(sound.isOpen(QStringLiteral("speech")));
    QCOMPARE(standIn.input(), QStringList(125, sentence));
    // One line for each run of the program, holding a count that is compared with the bound.
    const QStringList counts = standIn.lines("concurrency.txt");
    QCOMPARE(counts.size(), 125);
    for (const QString& count : counts)
        QVERIFY2(count.trimmed().toInt() <= standIn.options.processes, qPrintable(count));
}

void TestOpenJTalk::hangingSynthesisEndsWithItsWholeGroup_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("past its time limit") << u"limit"_qs;
    QTest::newRow("its text stopped") << u"stop"_qs;
    QTest::newRow("the engine destroyed") << u"destroy"_qs;
}

void TestOpenJTalk::hangingSynthesisEndsWithItsWholeGroup() {
    QFETCH(QString, ending);
    StandIn standIn;
    if (ending == u"limit")
        standIn.options.synthesisTimeLimitMs =
            3000; // long enough for the script to start its child
    SoundEngine sound(capturing());
    auto engine = std::make_unique<OpenJTalkEngine>(sound, standIn.options);
    const QString hanging = u"この放送は終わらない。"_qs;
    engine->speak(hanging);
    // The child's id appears once the script has started it. Ending the synthesis earlier would
    // leave no second process to prove the end of the group.
    QTRY_VERIFY_WITH_TIMEOUT(standIn.pidIn("child.pid") > 0, 20000);
    const qint64 script = standIn.pidIn("script.pid"), child = standIn.pidIn("child.pid");
    QVERIFY(ProcessGroup::isRunning(script) && ProcessGroup::isRunning(child));
    // The time limit row does nothing here and waits for the engine to act by itself.
    if (ending == u"stop")
        engine->stop();
    else if (ending == u"destroy")
        engine.reset();
    // The child is a process of its own, so ending the script alone would leave it running. Both
    // are waited for, as a signalled process may take a moment to go.
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessGroup::isRunning(child), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessGroup::isRunning(script), 20000);
    if (!engine)
        return;
    // Its place is free again: the next text is synthesised and spoken.
    QTRY_COMPARE_WITH_TIMEOUT(engine->runningProcesses(), 0, 20000);
    QCOMPARE(engine->isReady(hanging), ending == u"limit"); // failed, so with nothing to say
    const QString next = u"次は、本町です。"_qs;
    engine->speak(next);
    QTRY_VERIFY_WITH_TIMEOUT(engine->isReady(next) && sound.isOpen(QStringLiteral("speech")),
                             20000);
}

void TestOpenJTalk::removesSpeechFoldersOfRunsThatAreGone_data() {
    QTest::addColumn<QString>("name");
    // What is put at the name: "folder" has a lock file that nobody holds, "locked" one that the
    // test holds, "unlocked" has none, "file" is a plain file and "link" leads to a folder
    // elsewhere.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept");
    const QString program = QCoreApplication::applicationName();
    const QString ended = QString::number(idOfAnEndedProcess());
    const QString live = QString::number(QCoreApplication::applicationPid());
    const QString own = program + u"-speech-"_qs;
    // The one row that is removed: the pattern fits, the owner is gone and the lock is there and
    // free. Every other row breaks one of these conditions, or is no real folder, and must be
    // kept.
    QTest::newRow("owner gone") << own + ended + u"-aB3dE9"_qs << u"folder"_qs << false;
    // The lock is free here, so the living owner's id must be enough to keep the folder.
    QTest::newRow("owner running") << own + live + u"-aB3dE9"_qs << u"folder"_qs << true;
    QTest::newRow("owner gone, lock held") << own + ended + u"-aB3dE9"_qs << u"locked"_qs << true;
    QTest::newRow("owner gone, no lock") << own + ended + u"-aB3dE9"_qs << u"unlocked"_qs << true;
    QTest::newRow("another program's")
        << u"other-speech-"_qs + ended + u"-aB3dE9"_qs << u"folder"_qs << true;
    QTest::newRow("not of the pattern") << own + ended + u"-aB3dE9x"_qs << u"folder"_qs << true;
    QTest::newRow("five after the dash") << own + ended + u"-aB3dE"_qs << u"folder"_qs << true;
    QTest::newRow("a pid led by zero") << own + u"0"_qs + ended + u"-aB3dE9"_qs << u"folder"_qs
                                       << true;
    QTest::newRow("eleven digits") << own + u"12345678901-aB3dE9"_qs << u"folder"_qs << true;
    QTest::newRow("no pid") << own + u"-aB3dE9"_qs << u"folder"_qs << true;
    // U+FF11 and U+FF12 are digits by Unicode's rules but not the ASCII ones of a pid, so a
    // pattern that took any Unicode digit would fail here. The É of the next row does the same for
    // letters.
    QTest::newRow("full-width digits")
        << own + u"\uFF11\uFF12-aB3dE9"_qs << u"folder"_qs << true;
    QTest::newRow("an accented letter after the dash")
        << own + ended + u"-aB3d\u00C99"_qs << u"folder"_qs << true;
    QTest::newRow("a file") << own + ended + u"-aB3dE9"_qs << u"file"_qs << true;
    QTest::newRow("a link to a folder") << own + ended + u"-aB3dE9"_qs << u"link"_qs << true;
}

void TestOpenJTalk::removesSpeechFoldersOfRunsThatAreGone() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, kept);
    QTemporaryDir temp, elsewhere;
    const QString path = temp.filePath(name);
    // Lies outside the folder that is cleaned. In the link row it would be lost if removal
    // followed the link.
    const QString inside = elsewhere.filePath(QStringLiteral("kept.wav"));
    QFile(inside).open(QIODevice::WriteOnly);
    if (kind == u"file") {
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    } else if (kind == u"link") {
        QVERIFY(QFile::link(elsewhere.path(), path));
        // With a free lock to be found through the link, a missing lock cannot be the reason that
        // the link is kept.
        QVERIFY(QFile(elsewhere.filePath(QStringLiteral("owner.lock"))).open(QIODevice::WriteOnly));
    } else {
        // A folder within the folder, with a file in it, so that the removal has to go all the way
        // down.
        QVERIFY(QDir().mkpath(path + u"/more"_qs));
        QVERIFY(QFile(path + u"/more/speech-1.wav"_qs).open(QIODevice::WriteOnly));
        if (kind != u"unlocked")
            QVERIFY(QFile(path + u"/owner.lock"_qs).open(QIODevice::WriteOnly));
    }
    QFile lock(path + u"/owner.lock"_qs);
    if (kind == u"locked") {
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // A flock() lock belongs to the open file, not to the process, so it stands in the way of
        // the engine's own opening of the same file even within this one process. It is held until
        // `lock` goes at the end of the test.
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    }
    StandIn standIn;
    standIn.options.tempFolder = temp.path();
    SoundEngine sound(capturing());
    // Making the engine is enough to clear old folders: nothing else is called on it before the
    // checks.
    const OpenJTalkEngine engine(sound, standIn.options);
    QCOMPARE(QFileInfo::exists(path), kept);
    QVERIFY(QFileInfo::exists(inside));
    // The engine's own folder beside it, locked.
    QStringList own = QDir(temp.path())
                          .entryList({QStringLiteral("%1-speech-%2-??????")
                                          .arg(QCoreApplication::applicationName())
                                          .arg(QCoreApplication::applicationPid())});
    // In the row with a running owner the planted folder carries this process's id too and matches
    // the pattern. Taking it out leaves the engine's own in every row.
    own.removeOne(name);
    QCOMPARE(own.size(), 1);
    QFile ownLock(temp.filePath(own.first() + u"/owner.lock"_qs));
    QVERIFY(ownLock.open(QIODevice::ReadOnly));
    // A second opening of the file is refused the lock while the engine holds it, which is how
    // another run can tell that the folder is in use.
    QVERIFY(::flock(ownLock.handle(), LOCK_EX | LOCK_NB) != 0);
}

void TestOpenJTalk::realOpenJTalkSpeaksAShortSentence() {
    SoundEngine sound(capturing());
    OpenJTalkEngine engine(sound);
    if (!engine.available())
        QSKIP("Open JTalk with its dictionary and a voice is not installed");
    const QString text = u"次は、市役所前です。"_qs;
    engine.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(engine.isReady(text), 30000);
    // Waits until the speech has been played to its end, so that the captured samples hold all of
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isSpeaking(), 30000);
    // Frames divided by 44100 frames a second: the bounds of 1 and 5 seconds are 44,100 and
    // 220,500 frames.
    const double seconds = double(sound.lengthFrames(QStringLiteral("speech"))) / 44100;
    QVERIFY2(seconds > 1.0 && seconds < 5.0, qPrintable(QString::number(seconds)));
    const std::vector<float> samples = sound.capturedSamples();
    // The sample furthest from zero, whichever its sign. The empty case is taken first, since
    // max_element would then return end(), which must not be read.
    const float loudest =
        samples.empty()
            ? 0.0f
            : std::abs(*std::max_element(samples.begin(), samples.end(), [](float a, float b) {
                  return std::abs(a) < std::abs(b);
              }));
    // A sound of the right length could still be silence, so the peak must pass a twentieth of
    // full scale.
    QVERIFY2(loudest > 0.05f, qPrintable(QString::number(loudest)));
}

QTEST_GUILESS_MAIN(TestOpenJTalk)
#include "test_open_jtalk.moc"
