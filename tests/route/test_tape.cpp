// The announcement tape through the panel's buttons: the group's states, the chimes before each
// announcement, what is spoken, the data steps of linked entries, display clear, and the close.
#include "OpenJTalkEngine.h"
#include "OpenJTalkStandIn.h"
#include "RouteFixture.h"
#include "RouteSetter.h"
#include "ScriptedSpeechEngine.h"
#include "TapeFile.h"
#include "mdlM_Tape.h"

#include <QGroupBox>

namespace {

// None yields an empty factory. The other two yield a ScriptedSpeechEngine that differs in the
// flag passed to it, which is true for Available.
enum class Engine { None, Unavailable, Available };

FareDisplayApp::SpeechEngineFactory scripted(QStringList& log, Engine engine) {
    if (engine == Engine::None)
        return {};
    // The log is captured by reference and must outlive the engine. The enum value is copied,
    // because the parameter is gone by the time the application calls the factory.
    return [&log, engine](SoundEngine&) {
        return std::make_unique<ScriptedSpeechEngine>(log, engine == Engine::Available);
    };
}

// An engine that runs out of memory getting the announcements ready.
class ExhaustedSpeechEngine final : public SpeechEngine {
public:
    // Reports itself usable, so that setting a route goes on to prepare(), where the failure is
    // thrown.
    bool available() const override { return true; }
    void speak(const QString&) override {}
    void stop() override {}
    bool isSpeaking() const override { return false; }
    void showSettings(QWidget*, const QString&) override {}
    void prepare(const QStringList&) override { throw std::bad_alloc(); }
};

// What the scripted engine and the chimes write, made before the application uses it.
struct SpeechLog {
    // SpeechLog is the first base of TapeFixture, so this list is constructed before RouteFixture
    // receives a factory that refers to it, and destroyed after RouteFixture. Swapping the bases
    // would break both.
    QStringList log;
};

// A started application with a scripted speech engine; chimes and speech go to one log, in the
// order they happen.
struct TapeFixture : SpeechLog, RouteFixture {
    explicit TapeFixture(Engine engine = Engine::Available) : RouteFixture(scripted(log, engine)) {
        // Records a request twice: whole in `sounds`, and as a line such as "chime flag1.wav S3 1"
        // in the shared log, where the last number is waitForEnd. The shared log is what lets
        // tests check the order of chimes against speech.
        app.setSoundObserver([this](const SoundRequest& r) {
            sounds.append(r);
            log.append(QStringLiteral("chime %1 %2 %3")
                           .arg(QFileInfo(r.fileName).fileName(), r.slotName)
                           .arg(r.waitForEnd));
        });
        // Distinct file names let a log line show which option supplied the chime. always.wav is
        // the one used going forward when choosing by flag is off.
        options.setPreAnnounceSound(sound("always.wav"));
        options.setPreAnnounceSound1(sound("flag1.wav"));
        options.setPreAnnounceSound2(sound("flag2.wav"));
        options.setPreAnnounceSound3(sound("flag3.wav"));
        options.setPreAnnounceByFlag(true);
        options.setPreAnnounceSync(true);
        // Eight stops leave room for the longest walk here, which takes NowIdx from 0 to 5.
        writeRoute(QStringLiteral("1"), makeRoute(8));
    }

    // An announcement file of `lines` (UTF-8 here, code page 932 in the file) for route 1.
    void writeTape(const QStringList& lines, const QString& name = QStringLiteral("1tp.csv")) {
        // Every record ends in CRLF, the last one included, and the text is converted before it is
        // written, so the file holds code page 932 bytes.
        writeFile(name, Cp932::fromUnicode(lines.join(QStringLiteral("\r\n")) + "\r\n"));
    }
    // Sets route 1 from section `section` and forgets what that played.
    void setRoute1(const QString& section = QStringLiteral("1")) {
        // Setting a route also logs lines such as "prepare 5". Clearing them lets a test compare
        // the complete log of its next button press; a test that wants those lines calls
        // setRoute() directly.
        setRoute(QStringLiteral("1"), section);
        log.clear();
        sounds.clear();
    }
    void next() { panel.cmdTapeNext->click(); }
    void back() { panel.cmdTapeBack->click(); }

    // Hands over the log and leaves it empty, so consecutive calls see just what happened in
    // between.
    QStringList takeLog() { return std::exchange(log, {}); }
};

// A record is the quoted text, then the link to the fare data (1 steps the fares), then the flag
// that chooses the chime. Entry 1 is not linked and entries 2 to 5 are, so one pass forward from
// section 1 moves NowIdx from 0 to 4.
const QStringList FiveEntries = {
    u"\"ご乗車ありがとうございます。\",0,1"_qs,
    u"\"次は、市役所前です。\",1,1"_qs,
    u"\"次は、本町です。\",1,2"_qs,
    u"\"次は、市民病院前です。\",1,0"_qs,
    u"\"次は、終点です。\",1,4"_qs,
};

// isEnabledTo() ignores the group's own disabled state, which isEnabled() would not. That is how
// "group off buttons on,on,on,on" can be told from buttons that were never enabled. The order is
// next, back, stop, set.
QString state(const frmCtl& panel) {
    QStringList buttons;
    for (const QPushButton* b :
         {panel.cmdTapeNext, panel.cmdTapeBack, panel.cmdTapeStop, panel.cmdTapeSet})
        buttons << (b->isEnabledTo(panel.grpM_Tape) ? QStringLiteral("on") : QStringLiteral("off"));
    return QStringLiteral("%1 group %2 buttons %3")
        .arg(panel.grpM_Tape->title(),
             panel.grpM_Tape->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
             buttons.join(u','));
}

// The tape's entries and position: "count at position: text/text/...".
QString entriesOf(const mdlM_Tape& tape) {
    QStringList texts;
    // Entries are numbered from 1, so the loop includes TapeCount(). Position 0 means before the
    // first entry.
    for (int32_t i = 1; i <= tape.TapeCount(); ++i)
        texts << tape.Text(i);
    // The texts are substituted last, so a percent sign inside an announcement cannot be taken for
    // a placeholder.
    return QStringLiteral("%1 at %2: %3")
        .arg(tape.TapeCount())
        .arg(tape.TapePos())
        .arg(texts.join(u'/'));
}

// The tape after FiveEntries is loaded and "next" is pressed twice: the state a rejected list has
// to leave behind.
const QString FiveEntriesAt2 =
    u"5 at 2: ご乗車ありがとうございます。/次は、市役所前です。/次は、本町です。/"
    u"次は、市民病院前です。/次は、終点です。"_qs;

} // namespace

// Qt Test runs the private slots and feeds a slot from the one of the same name ending in _data.
// Each test builds its own fixture, so none depends on the order of the others.
class TestTape : public QObject {
    Q_OBJECT
private slots:
    void groupStates_data();
    void groupStates();
    void openJTalkWithoutAVoiceLeavesTheTapeUnusable();
    void userReadingsBesideTheListsReachTheEngine();
    void displayClearLocksTheGroupAndItsReleaseFollowsTheEngine();
    void forwardChimesThenSpeaksAndStepsLinkedData();
    void linkedStepChimeComesBeforeTheVoice_data();
    void linkedStepChimeComesBeforeTheVoice();
    void chimeChoice_data();
    void chimeChoice();
    void chimeWaitsOnlyWhenSynchronous();
    void backRightAfterRouteSetStaysSilentAndStillStepsLinkedData();
    void forwardAtTheLastEntryStaysSilentAndStillStepsLinkedData();
    void missingOrEmptyChimeStillSpeaks();
    void routeKeyedWithLeadingZerosReadsItsFile();
    void settingARouteAgainPutsTheTapeBeforeEntry1();
    void shorterFileReplacesTheWholeTape();
    void failedLoadLeavesTheOldEntriesWorkingAfterDisplayClear();
    void loadGetsTheEntriesReadyInOrder();
    void fareDataLoadsWhateverTheListDid_data();
    void fareDataLoadsWhateverTheListDid();
    void refusedRouteLeavesTheTapeAsItWas_data();
    void refusedRouteLeavesTheTapeAsItWas();
    void speechFailingToGetReadyLeavesTheRouteSet();
    void stopAndAdjustGoToTheEngine();
    void closeReleasesTheEngineOnlyOnYes();
};

void TestTape::groupStates_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QStringList>("loads"); // tape files for route 1, set in turn
    QTest::addColumn<QString>("expected");

    // The column holds int, so the enum is converted here and cast back in groupStates().
    const int none = int(Engine::None), unusable = int(Engine::Unavailable),
              usable = int(Engine::Available);
    const QString good = u"\"次は、市役所前です。\",1,1"_qs;
    QTest::newRow("no engine") << none << QStringList{}
                               << u"音合使用不可 group off buttons off,off,off,off"_qs;
    QTest::newRow("no engine, tape")
        << none << QStringList{good} << u"音合使用不可 group off buttons off,off,off,off"_qs;
    QTest::newRow("engine that cannot speak, tape")
        << unusable << QStringList{good} << u"音合使用不可 group off buttons off,off,off,off"_qs;
    // The group follows the engine while the buttons wait for a tape, so before the first load the
    // group is on with its buttons off.
    QTest::newRow("engine, no tape yet")
        << usable << QStringList{} << u"音合使用可 group on buttons off,off,off,off"_qs;
    QTest::newRow("engine, tape") << usable << QStringList{good}
                                  << u"音合使用可 group on buttons on,on,on,on"_qs;
    QTest::newRow("first load missing")
        << usable << QStringList{"missing"} << u"音合使用可 group off buttons off,off,off,off"_qs;
    // A failed load turns the group off but leaves the buttons' own state alone. They are still on
    // from the good tape, unlike in the row above, where nothing had loaded before.
    QTest::newRow("tape, then missing")
        << usable << QStringList{good, "missing"} << u"音合使用可 group off buttons on,on,on,on"_qs;
    QTest::newRow("tape, then empty")
        << usable << QStringList{good, ""} << u"音合使用可 group off buttons on,on,on,on"_qs;
    QTest::newRow("tape, then a short record")
        << usable << QStringList{good, "a,1"} << u"音合使用可 group off buttons on,on,on,on"_qs;
    // A failure does not stick: the next good list turns the group and the buttons on.
    QTest::newRow("failed, then tape")
        << usable << QStringList{"", good} << u"音合使用可 group on buttons on,on,on,on"_qs;
}

void TestTape::groupStates() {
    QFETCH(int, engine);
    QFETCH(QStringList, loads);
    TapeFixture f{Engine(engine)};
    for (const QString& load : loads) {
        // The previous file goes first, so "missing" really finds none. An empty string stands for
        // a file of zero bytes, and other strings become a tape of one record.
        QFile::remove(f.dir.filePath("1tp.csv"));
        if (load == QLatin1String("missing"))
            ;
        else if (load.isEmpty())
            f.writeFile("1tp.csv", {});
        else
            f.writeTape({load});
        f.setRoute1();
    }
    QTEST(state(f.panel), "expected");
    // A list that is missing or does not read is reported through the group's state alone, without
    // a message box.
    QVERIFY(f.messages.shown().isEmpty());
}

void TestTape::openJTalkWithoutAVoiceLeavesTheTapeUnusable() {
    // Declared before the fixture because the factory refers to it. The folder is empty, so the
    // real engine finds no voice and the group must look just as it does with no engine at all.
    QTemporaryDir noVoices;
    RouteFixture f([&noVoices](SoundEngine& sound) -> std::unique_ptr<SpeechEngine> {
        OpenJTalkOptions options;
        options.voiceFolders = {noVoices.path()};
        return std::make_unique<OpenJTalkEngine>(sound, options);
    });
    QCOMPARE(state(f.panel), u"音合使用不可 group off buttons off,off,off,off"_qs);
    QVERIFY(f.messages.shown().isEmpty());
}

// The readings file beside the announcement lists reaches the engine when a route is set.
void TestTape::userReadingsBesideTheListsReachTheEngine() {
    StandIn standIn;
    RouteFixture f([&standIn](SoundEngine& sound) -> std::unique_ptr<SpeechEngine> {
        return std::make_unique<OpenJTalkEngine>(sound, standIn.options);
    });
    f.writeRoute(QStringLiteral("1"), makeRoute(8));
    f.writeFile(QStringLiteral("1tp.csv"), Cp932::fromUnicode(u"\"次は、本町です。\",1,1\r\n"_qs));
    f.writeFile(QStringLiteral("yomi.csv"), Cp932::fromUnicode(u"本町,ほんちょう\r\n"_qs));
    f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
    // No button is pressed: setting the route is enough to send the text to the engine, with 本町
    // already replaced by its reading. The input arrives later, so the check polls for up to 20
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(standIn.input(), QStringList{u"次は、ほんちょうです。"_qs}, 20000);
}

void TestTape::displayClearLocksTheGroupAndItsReleaseFollowsTheEngine() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    // The first click locks the group and the second releases it. The buttons keep their own state
    // throughout, so they need no restoring.
    f.panel.Check1->click();
    QCOMPARE(state(f.panel), u"音合使用可 group off buttons on,on,on,on"_qs);
    f.panel.Check1->click();
    QCOMPARE(state(f.panel), u"音合使用可 group on buttons on,on,on,on"_qs);

    TapeFixture without{Engine::None};
    without.writeTape(FiveEntries);
    without.setRoute1();
    // Without an engine, releasing display clear must not turn the group on.
    without.panel.Check1->click();
    without.panel.Check1->click();
    QCOMPARE(state(without.panel), u"音合使用不可 group off buttons off,off,off,off"_qs);
}

void TestTape::forwardChimesThenSpeaksAndStepsLinkedData() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    f.next(); // entry 1, not linked
    // Going forward the chime plays in slot S3, and the engine is told to stop before it speaks,
    // so an earlier announcement is cut off.
    QCOMPARE(f.takeLog(), (QStringList{"chime flag1.wav S3 1", "stop",
                                       u"speak ご乗車ありがとうございます。"_qs}));
    QCOMPARE(f.data.NowIdx, 0);

    f.next(); // entry 2, linked: the fares move on, with their chime, before the announcement
    QCOMPARE(f.takeLog(), (QStringList{"chime flag1.wav S3 1", "chime step.wav S2 0", "stop",
                                       u"speak 次は、市役所前です。"_qs}));
    QCOMPARE(f.data.NowIdx, 1);
    // NowIdx counts from 0 and stops from 1, so NowIdx 1 shows the fares and the name of stop 2.
    QCOMPARE(f.cell(1), QVariant(int(fareOf(2, 1))));
    QCOMPARE(f.stripName(), stopName(2));
    QCOMPARE(f.app.tape().TapePos(), 2);

    // Going back uses slot S2 for the chime. The tape returns to entry 1 while the fares stay at
    // stop 2, so the two positions can drift apart.
    f.back(); // entry 1 again, not linked: the fares stay
    QCOMPARE(f.takeLog(), (QStringList{"chime flag1.wav S2 1", "stop",
                                       u"speak ご乗車ありがとうございます。"_qs}));
    QCOMPARE(f.data.NowIdx, 1);
}

void TestTape::linkedStepChimeComesBeforeTheVoice_data() {
    QTest::addColumn<bool>("stepSoundSync");
    QTest::addColumn<QString>("stepChime");
    QTest::newRow("played to its end") << true << u"chime step.wav S2 1"_qs;
    QTest::newRow("played along") << false << u"chime step.wav S2 0"_qs;
}

// Either way the voice starts after the stepping chime has started; played to its end, the
// chime is over before the first word, stepping forward and back.
void TestTape::linkedStepChimeComesBeforeTheVoice() {
    QFETCH(bool, stepSoundSync);
    QFETCH(QString, stepChime);
    TapeFixture f;
    f.options.setStepSoundSync(stepSoundSync);
    QStringList entries = FiveEntries;
    // Entry 1 is linked here so that stepping back onto it moves the fares as well.
    entries[0] = u"\"ご乗車ありがとうございます。\",1,1"_qs;
    f.writeTape(entries);
    f.setRoute1();
    f.next();
    f.next(); // entry 2, linked
    f.takeLog();
    f.back(); // entry 1, linked
    QCOMPARE(f.takeLog(), (QStringList{"chime flag1.wav S2 1", stepChime, "stop",
                                       u"speak ご乗車ありがとうございます。"_qs}));
    // NowIdx went 0, 1, 2 over the two forward steps and came back to 1.
    QCOMPARE(f.data.NowIdx, 1);
}

void TestTape::chimeChoice_data() {
    QTest::addColumn<bool>("byFlag");
    QTest::addColumn<QStringList>("forward"); // chimes of entries 1..5 stepping forward
    QTest::addColumn<QStringList>("back");    // and of entries 4..1 stepping back
    // Flags of FiveEntries: 1, 1, 2, 0, 4.
    QTest::newRow("by flag") << true
                             << QStringList{"flag1.wav S3", "flag1.wav S3", "flag2.wav S3", "-",
                                            "-"}
                             << QStringList{"-", "flag2.wav S2", "flag1.wav S2", "flag1.wav S2"};
    // With choice by flag off, all five forward steps play always.wav, even those with flags 0 and
    // 4. The option has no effect on stepping back.
    QTest::newRow("always, back still by flag")
        << false << QStringList(5, "always.wav S3")
        << QStringList{"-", "flag2.wav S2", "flag1.wav S2", "flag1.wav S2"};
}

void TestTape::chimeChoice() {
    QFETCH(bool, byFlag);
    TapeFixture f;
    f.options.setPreAnnounceByFlag(byFlag);
    f.options.setPreAnnounceSync(false);
    f.writeTape(FiveEntries);
    f.setRoute1();
    const auto chimeOf = [&f] {
        QString chime = QStringLiteral("-");
        for (const QString& line : f.takeLog()) {
            // Skips the fare stepping chime, then cuts "chime flag1.wav S3 0" to "flag1.wav S3" by
            // dropping the first six characters and the last two. A step without a chime of its
            // own stays "-".
            if (line.startsWith(QLatin1String("chime ")) && !line.contains(QLatin1String("step")))
                chime = line.sliced(6).chopped(2);
        }
        return chime;
    };
    QStringList forward, back;
    for (int i = 0; i < 5; ++i) {
        f.next();
        forward << chimeOf();
    }
    for (int i = 0; i < 4; ++i) {
        f.back();
        back << chimeOf();
    }
    QTEST(forward, "forward");
    QTEST(back, "back");
}

void TestTape::chimeWaitsOnlyWhenSynchronous() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    f.options.setPreAnnounceSync(false);
    f.next();
    // Entry 1 is not linked, so its chime is the whole list. The option is read at the press:
    // changing it needs no new route.
    QCOMPARE(f.sounds, (QList<SoundRequest>{{f.sound("flag1.wav"), "S3", 0, 0}}));
    f.options.setPreAnnounceSync(true);
    f.sounds.clear();
    f.next();
    // Entry 2 is linked and adds a stepping chime, so just the first request is compared.
    QCOMPARE(f.sounds.first(), (SoundRequest{f.sound("flag1.wav"), "S3", 1, 0}));
}

void TestTape::backRightAfterRouteSetStaysSilentAndStillStepsLinkedData() {
    TapeFixture f;
    QStringList entries = FiveEntries;
    entries[0] = u"\"ご乗車ありがとうございます。\",1,1"_qs;
    f.writeTape(entries);
    // Section 3 starts the fares at NowIdx 2, which leaves room to step back.
    f.setRoute1(QStringLiteral("3"));
    f.back(); // refused at position 0, which leaves it at 1; entry 1 is linked
    QCOMPARE(f.takeLog(), QStringList{"chime step.wav S2 0"});
    QCOMPARE(f.app.tape().TapePos(), 1);
    QCOMPARE(f.data.NowIdx, 1);
    // The refused step left the tape at 1, so this goes on to entry 2; entry 1 is never spoken.
    f.next();
    QCOMPARE(f.takeLog(), (QStringList{"chime flag1.wav S3 1", "chime step.wav S2 0", "stop",
                                       u"speak 次は、市役所前です。"_qs}));
}

void TestTape::forwardAtTheLastEntryStaysSilentAndStillStepsLinkedData() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    for (int i = 0; i < 5; ++i)
        f.next();
    QCOMPARE(f.data.NowIdx, 4);
    f.takeLog();
    // The tape is at its last entry and stays at 5, with no chime of its own and no speech. Entry
    // 5 is linked, so the fares still move from 4 to 5.
    f.next();
    QCOMPARE(f.takeLog(), QStringList{"chime step.wav S2 0"});
    QCOMPARE(f.app.tape().TapePos(), 5);
    QCOMPARE(f.data.NowIdx, 5);
}

void TestTape::missingOrEmptyChimeStillSpeaks() {
    TapeFixture f;
    // With an empty file name no sound is requested at all, so the log has no chime line.
    f.options.setPreAnnounceSound1(QString());
    f.writeTape(FiveEntries);
    f.setRoute1();
    f.next(); // flag 1, no file chosen
    QCOMPARE(f.takeLog(), (QStringList{"stop", u"speak ご乗車ありがとうございます。"_qs}));
    f.next();
    f.takeLog();
    f.next(); // flag 2: its file does not exist and plays nothing
    // The log shows the request, not the sound: the missing file is still asked for, and the voice
    // follows as usual.
    QCOMPARE(f.takeLog(), (QStringList{"chime flag2.wav S3 1", "chime step.wav S2 0", "stop",
                                       u"speak 次は、本町です。"_qs}));
}

void TestTape::routeKeyedWithLeadingZerosReadsItsFile() {
    TapeFixture f;
    f.writeRoute(QStringLiteral("12"), makeRoute(3));
    f.writeTape({u"\"次は、十二番です。\",0,0"_qs}, QStringLiteral("12Tp.csv"));
    // The key loses its leading zeros before the files are looked up, so "00012" finds the data
    // and the list of route 12. The list's name has a capital T here, unlike in the other tests.
    f.setRoute(QStringLiteral("00012"), QStringLiteral("1"));
    QCOMPARE(f.app.tape().TapeCount(), 1);
    f.log.clear();
    f.next();
    QCOMPARE(f.takeLog(), (QStringList{"stop", u"speak 次は、十二番です。"_qs}));
}

void TestTape::settingARouteAgainPutsTheTapeBeforeEntry1() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    f.next();
    f.next();
    // Overwrites the same file, so the second setting must read it again. The tape was at entry 2
    // and has to go back to 0, or "next" would not speak the new first entry.
    f.writeTape({u"\"新しい一番目\",0,0"_qs, u"\"新しい二番目\",0,0"_qs});
    f.setRoute1();
    QCOMPARE(f.app.tape().TapePos(), 0);
    f.next();
    QCOMPARE(f.takeLog(), (QStringList{"stop", u"speak 新しい一番目"_qs}));
}

void TestTape::shorterFileReplacesTheWholeTape() {
    TapeFixture f;
    f.writeRoute(QStringLiteral("2"), makeRoute(3));
    f.writeTape(FiveEntries);
    f.writeTape({u"\"二番の一\",0,0"_qs, u"\"二番の二\",0,0"_qs}, QStringLiteral("2tp.csv"));
    f.setRoute1();
    f.setRoute(QStringLiteral("2"), QStringLiteral("1"));
    const mdlM_Tape& tape = f.app.tape();
    QCOMPARE(tape.TapeCount(), 2);
    QCOMPARE(tape.Text(2), u"二番の二"_qs);
    // Past the new count a text is empty and a link is 0, so nothing of the old entries 3 to 5
    // shows through.
    QCOMPARE(tape.Text(3), QString());
    QCOMPARE(tape.LinkToData(3), int16_t(0));
}

void TestTape::failedLoadLeavesTheOldEntriesWorkingAfterDisplayClear() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    QFile::remove(f.dir.filePath("1tp.csv"));
    f.setRoute1(); // missing: the old tape stays, position and all
    QVERIFY(!f.panel.grpM_Tape->isEnabled());
    // Locking and releasing turns the group on again although the last load failed, because the
    // release looks at the engine and not at the list.
    f.panel.Check1->click();
    f.panel.Check1->click();
    QVERIFY(f.panel.grpM_Tape->isEnabled());
    f.log.clear();
    f.next();
    QCOMPARE(f.takeLog().mid(0, 3), (QStringList{"chime flag1.wav S3 1", "stop",
                                                 u"speak ご乗車ありがとうございます。"_qs}));
}

void TestTape::loadGetsTheEntriesReadyInOrder() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    // Calls setRoute() directly because setRoute1() would clear the line looked for. The 5 is the
    // number of entries.
    f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
    QVERIFY(f.log.contains(QStringLiteral("prepare 5")));
}

void TestTape::fareDataLoadsWhateverTheListDid_data() {
    QTest::addColumn<QByteArray>("list");   // route 2's announcement file
    QTest::addColumn<qint64>("sparseSize"); // the file made this long unwritten, 0 to leave it
    QTest::addColumn<QString>("entries");   // the tape after route 2 is set

    // The short record replaces the tape with one entry and the position ends at 1, though it was
    // 2 before. The group still goes off, as after other failed loads.
    QTest::newRow("a record short of its numbers: read as far as it goes")
        << QByteArray("a,1\r\n") << qint64(0) << u"1 at 1: a"_qs;
    QTest::newRow("more lines than a tape holds: the tape as it was")
        << QByteArray("\"a\",0,0\r\n").repeated(TapeFile::MaxEntries + 1) << qint64(0)
        << FiveEntriesAt2;
    // The content itself is valid; one byte over the limit is what gets the list rejected.
    QTest::newRow("larger than a list may be: the tape as it was")
        << QByteArray("\"a\",0,0\r\n") << TapeFile::MaxFileBytes + 1 << FiveEntriesAt2;
}

void TestTape::fareDataLoadsWhateverTheListDid() {
    QFETCH(QByteArray, list);
    QFETCH(qint64, sparseSize);
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    f.next();
    f.next();
    f.writeRoute(QStringLiteral("2"), makeRoute(3));
    f.writeFile(QStringLiteral("2tp.csv"), list);
    // Lengthens the file after it is written, so the oversized case needs no large buffer.
    if (sparseSize > 0)
        QVERIFY(QFile::resize(f.dir.filePath(QStringLiteral("2tp.csv")), sparseSize));
    // Forgets the pauses of route 1, so that the single lamp test pause checked below belongs to
    // route 2.
    f.pauses.clear();

    f.setRoute(QStringLiteral("2"), QStringLiteral("1"));

    QVERIFY(f.messages.shown().isEmpty());
    QCOMPARE(f.data.KeitoStr, QStringLiteral("2"));
    QCOMPARE(int(f.data.DataCnt), 3);
    QCOMPARE(f.pauses, QList<int>{RouteSetter::LampTestMs});
    QCOMPARE(f.stripName(), stopName(1));
    // The fares of route 2 are in place while the group is off: a bad list costs the
    // announcements, not the route.
    QCOMPARE(state(f.panel), u"音合使用可 group off buttons on,on,on,on"_qs);
    QTEST(entriesOf(f.app.tape()), "entries");
}

void TestTape::refusedRouteLeavesTheTapeAsItWas_data() {
    QTest::addColumn<bool>("routeOneList"); // route 1's list read, or was missing
    QTest::addColumn<QByteArray>("fares");  // route 9's fare data file, empty for none
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");

    const QString missing = u"指定した系統のデータがありません..."_qs;
    QTest::newRow("no fare data, the tape in use") << true << QByteArray() << "1" << missing;
    // With three stops, section 3 is already refused, so the section has to be smaller than the
    // number of stops.
    QTest::newRow("section past the fare data, the tape in use")
        << true << Hy3File::write(makeRoute(3)) << "3"
        << u"指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい."_qs;
    QTest::newRow("no fare data, after a list that did not read")
        << false << QByteArray() << "1" << missing;
}

void TestTape::refusedRouteLeavesTheTapeAsItWas() {
    QFETCH(bool, routeOneList);
    QFETCH(QByteArray, fares);
    QFETCH(QString, section);
    QFETCH(QString, message);
    TapeFixture f;
    if (routeOneList)
        f.writeTape(FiveEntries);
    f.setRoute1();
    // With a list this brings tape and fares to entry 2 and stop 2. Without one the buttons are
    // disabled, so the clicks do nothing.
    f.next();
    f.next();
    const QString stateBefore = state(f.panel);
    const QString entriesBefore = entriesOf(f.app.tape());
    // Route 9 has a perfectly good list. If it were read before the fare data was checked, the
    // refused route would replace the tape.
    f.writeTape({u"\"九番の一\",0,0"_qs, u"\"九番の二\",0,0"_qs}, QStringLiteral("9tp.csv"));
    if (!fares.isEmpty())
        f.writeFile(QStringLiteral("9.hy3"), fares);
    f.log.clear();

    f.setRoute(QStringLiteral("9"), section);

    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().text, message);
    QCOMPARE(state(f.panel), stateBefore);
    QCOMPARE(entriesOf(f.app.tape()), entriesBefore);
    // Two entries would come from route 9's list, so this line in the log would mean the engine
    // was given announcements of a refused route.
    QVERIFY(!f.log.contains(QStringLiteral("prepare 2")));
    if (!routeOneList)
        return;
    // "送り" goes on with route 1's announcements over route 1's fares.
    f.log.clear();
    // Entry 3 has flag 2 and is linked, so flag2.wav plays and the fares move from stop 2 to stop
    // 3.
    f.next();
    QCOMPARE(f.takeLog(), (QStringList{"chime flag2.wav S3 1", "chime step.wav S2 0", "stop",
                                       u"speak 次は、本町です。"_qs}));
    QCOMPARE(f.data.KeitoStr, QStringLiteral("1"));
    QCOMPARE(f.stripName(), stopName(3));
}

void TestTape::speechFailingToGetReadyLeavesTheRouteSet() {
    RouteFixture f([](SoundEngine&) { return std::make_unique<ExhaustedSpeechEngine>(); });
    f.writeRoute(QStringLiteral("1"), makeRoute(4));
    f.writeFile(QStringLiteral("1tp.csv"), Cp932::fromUnicode(FiveEntries.join("\r\n") + "\r\n"));
    f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
    // The exception must not escape from setting the route. The lamp test, strip, buttons and
    // fares all have to finish as they would with a working engine.
    QVERIFY(f.messages.shown().isEmpty());
    QCOMPARE(f.pauses, QList<int>{RouteSetter::LampTestMs});
    QCOMPARE(f.stripName(), stopName(1));
    QVERIFY(f.panel.Command2[1]->isEnabled());
    // The list itself was read, so failing to prepare does not count as a failed load: the group
    // stays on and all five entries are there.
    QCOMPARE(state(f.panel), u"音合使用可 group on buttons on,on,on,on"_qs);
    QCOMPARE(f.app.tape().TapeCount(), 5);
}

void TestTape::stopAndAdjustGoToTheEngine() {
    TapeFixture f;
    f.writeTape(FiveEntries);
    f.setRoute1();
    f.next();
    f.takeLog();
    f.panel.cmdTapeStop->click();
    QCOMPARE(f.takeLog(), QStringList{"stop"});
    // Entry 1 is not linked, so its own chime is the one sound so far, and stopping the voice
    // requests no other.
    QVERIFY(f.sounds.size() == 1); // the chime that played is left alone
    f.panel.cmdTapeSet->click();
    QCOMPARE(f.takeLog(), QStringList{u"settings 音声の調節 frmCtl"_qs});
}

void TestTape::closeReleasesTheEngineOnlyOnYes() {
    TapeFixture f;
    // The answer is queued first because the question comes up inside close(). After No the engine
    // must still be there.
    f.messages.queueAnswer(MsgAnswer::No);
    f.panel.close();
    QVERIFY(!f.log.contains(QStringLiteral("released")));
    f.messages.queueAnswer(MsgAnswer::Yes);
    f.panel.close();
    // No route was set, so the log was empty. Comparing all of it shows that the engine is
    // released once, with no other call before it.
    QCOMPARE(f.log, QStringList{"released"});
    // The tape outlives the engine here, so its pointer has to be cleared and not left dangling.
    QVERIFY(f.app.tape().speechEngine() == nullptr);
}

QTEST_MAIN(TestTape)
#include "test_tape.moc"
