// The sample routes as a user sets them: they load, they use what they are meant to show, and
// their fares look like a route bus's.
#include "Cp932.h"
#include "DataIo.h"
#include "OpenJTalkEngine.h"
#include "RecordingMessageService.h"
#include "SoundEngine.h"
#include "TapeFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

QString samplePath(const QString& name) {
    return QStringLiteral(KNR_SAMPLE_DATA_DIR "/") + name;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the program mixes it, null-clocked, kept in memory; MIDI with the program's soundfont.
SoundEngineOptions capturing() {
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.captureToMemory = true;
    options.captureSeconds = 20;
    return options;
}

// The loudness of what sounds, in dB of full scale: the RMS of the 10 ms windows above -45 dB
// (the silence around and between words left out), the measure sox's silence and stats give.
double soundingLevel(const std::vector<float>& stereo) {
    constexpr size_t Window = 441;
    const double floor = std::pow(10.0, -45.0 / 10.0);
    double kept = 0;
    size_t keptFrames = 0;
    for (size_t start = 0; start + 2 * Window <= stereo.size(); start += 2 * Window) {
        double sum = 0;
        for (size_t k = start; k < start + 2 * Window; k += 2) {
            const double mono = (double(stereo[k]) + double(stereo[k + 1])) / 2;
            sum += mono * mono;
        }
        if (sum / Window > floor) {
            kept += sum;
            keptFrames += Window;
        }
    }
    return keptFrames == 0 ? -200.0 : 10.0 * std::log10(kept / double(keptFrames));
}

} // namespace

class TestSamples : public QObject {
    Q_OBJECT
private slots:
    void routesLoad_data();
    void routesLoad();
    void longRouteUsesAllFortyCells();
    void thirdRouteHasNamesThatScroll();
    void announcementsMatchTheirRoutes_data();
    void announcementsMatchTheirRoutes();
    void chimesAreThere_data();
    void chimesAreThere();
    void chimesSoundAsLoudAsTheVoice_data();
    void chimesSoundAsLoudAsTheVoice();

private:
    std::optional<double> voiceLevel_; // measured once, for every chime
};

void TestSamples::routesLoad_data() {
    QTest::addColumn<QString>("keitoStr");
    QTest::addColumn<int>("stops");
    QTest::newRow("route 1") << "1" << 6;
    QTest::newRow("route 2") << "2" << 45;
    QTest::newRow("route 3") << "003" << 13;
    QTest::newRow("route 11 from the GTFS-JP feed") << "11" << 6;
    QTest::newRow("route 12 from the GTFS-JP feed") << "12" << 5;
}

void TestSamples::routesLoad() {
    QFETCH(QString, keitoStr);
    QFETCH(int, stops);
    DataIo data;
    RecordingMessageService messages;
    QVERIFY(data.LoadHy3(DataIo::fareFilePath(QStringLiteral(KNR_SAMPLE_DATA_DIR), keitoStr), 1,
                         messages, nullptr));
    QCOMPARE(int(data.DataCnt), stops);

    // Fares are whole tens of yen, and for every ticket they never fall as the bus goes on.
    for (int k = 1; k <= 40; ++k) {
        int previous = 0;
        for (int r = 1; r <= stops; ++r) {
            const int fare = data.row(r).col(k);
            QVERIFY2(
                fare % 10 == 0 && fare >= previous,
                qPrintable(QStringLiteral("ticket %1 at stop %2: %3").arg(k).arg(r).arg(fare)));
            previous = fare;
        }
    }
    // A fare is shown exactly for the tickets issued up to this stop.
    for (int r = 1; r <= stops; ++r) {
        const DataRec& rec = data.row(r);
        for (int k = 1; k <= 40; ++k)
            QCOMPARE(rec.col(k) > 0, k <= rec.SeiriNum);
    }
    QCOMPARE(data.row(stops).col(41), int16_t(3)); // the terminus chime
}

void TestSamples::longRouteUsesAllFortyCells() {
    DataIo data;
    RecordingMessageService messages;
    QVERIFY(data.LoadHy3(samplePath(QStringLiteral("2.hy3")), 1, messages, nullptr));
    QVERIFY(data.DataCnt >= 40);
    QCOMPARE(int(data.row(data.DataCnt).SeiriNum), 40);
    QVERIFY(data.row(data.DataCnt).col(1) > data.row(data.DataCnt).col(40));
}

void TestSamples::thirdRouteHasNamesThatScroll() {
    DataIo data;
    RecordingMessageService messages;
    QVERIFY(data.LoadHy3(samplePath(QStringLiteral("3.hy3")), 1, messages, nullptr));
    bool longName = false, halfWidthKana = false, brackets = false, shortName = false;
    for (int r = 1; r <= data.DataCnt; ++r) {
        const QString name = data.row(r).Chimei();
        longName |= name.size() >= 12;
        shortName |= name.size() < 7;
        halfWidthKana |= name.contains(QRegularExpression(QStringLiteral("[\uFF61-\uFF9F]")));
        brackets |= name.contains(QRegularExpression(QStringLiteral("[（「【［『〈]")));
        QCOMPARE(Cp932::fromUnicode(name), data.row(r).ChimeiBytes);
    }
    QVERIFY(longName && shortName && halfWidthKana && brackets);
}

void TestSamples::announcementsMatchTheirRoutes_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("stops");
    QTest::addColumn<QSet<int16_t>>("chimes");
    const QSet<int16_t> everyChimeAndNone{0, 1, 2, 3};
    QTest::newRow("route 1") << "1" << 6 << everyChimeAndNone;
    QTest::newRow("route 2") << "2" << 45 << everyChimeAndNone;
    QTest::newRow("route 3") << "3" << 13 << everyChimeAndNone;
    // Imported: a chime before every stop's announcement, the terminus's own at the end.
    QTest::newRow("route 11") << "11" << 6 << QSet<int16_t>{1, 2, 3};
    QTest::newRow("route 12") << "12" << 5 << QSet<int16_t>{1, 2, 3};
}

void TestSamples::announcementsMatchTheirRoutes() {
    QFETCH(QString, route);
    QFETCH(int, stops);
    QFETCH(QSet<int16_t>, chimes);
    const QByteArray bytes = readAll(samplePath(route + QStringLiteral("tp.csv")));
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    int linked = 0;
    for (const QByteArray& line : lines) {
        QVERIFY(line.endsWith('\r'));
        QVERIFY(line.startsWith('"'));
        const QList<QByteArray> numbers = line.mid(line.lastIndexOf('"') + 2).chopped(1).split(',');
        QCOMPARE(numbers.size(), 2);
        linked += numbers[0] == "1";
        QVERIFY(Cp932::canEncode(Cp932::toUnicode(line)));
    }
    // Every announcement of a next stop moves the fares one stop on: the last one reaches the
    // terminus.
    QCOMPARE(linked, stops - 1);
    // The tape reads them as they are, with the chimes they are meant to sound.
    const std::optional<TapeFile::Reading> reading = TapeFile::read(bytes);
    QVERIFY(reading && reading->ok);
    QCOMPARE(reading->lineCount, lines.size());
    QSet<int16_t> flags;
    for (const TapeEntry& entry : reading->entries)
        flags.insert(entry.SoundFlag);
    QCOMPARE(flags, chimes);
}

void TestSamples::chimesAreThere_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("WAV") << "pinpon.wav" << QByteArray("RIFF");
    QTest::newRow("MP3") << "route_set.mp3" << QByteArray("\xFF\xFB", 2);
    QTest::newRow("MIDI") << "announce.mid" << QByteArray("MThd");
}

void TestSamples::chimesAreThere() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    const QString path = samplePath(name);
    if (!QFile::exists(path))
        QSKIP("not built here (sox or lame missing)");
    QVERIFY(readAll(path).startsWith(magic));
}

void TestSamples::chimesSoundAsLoudAsTheVoice_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("stepping, WAV") << "pinpon.wav" << int(SoundType::Wave);
    QTest::newRow("route set, MP3") << "route_set.mp3" << int(SoundType::Mpeg);
    QTest::newRow("before an announcement, MIDI") << "announce.mid" << int(SoundType::Midi);
}

// A chime as loud as the announcements, within 3 dB: it neither drowns the voice nor is lost
// under it.
void TestSamples::chimesSoundAsLoudAsTheVoice() {
    QFETCH(QString, name);
    QFETCH(int, type);
    if (!voiceLevel_) {
        SoundEngine voiceSound(capturing());
        OpenJTalkEngine speech(voiceSound);
        if (!speech.available())
            QSKIP("Open JTalk with its dictionary and a voice is not installed");
        // Sample route 1's first announcement, spoken with the voice's own settings.
        const QString text = u"ご乗車ありがとうございます。このバスは、桜ヶ丘団地行きです。"_qs;
        speech.speak(text);
        QTRY_VERIFY_WITH_TIMEOUT(speech.isReady(text), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!speech.isSpeaking(), 30000);
        voiceLevel_ = soundingLevel(voiceSound.capturedSamples());
    }
    const double voice = *voiceLevel_;

    SoundEngine chimeSound(capturing());
    chimeSound.playAndWait(QStringLiteral("S1"), samplePath(name), SoundType(type));
    const double chime = soundingLevel(chimeSound.capturedSamples());
    QVERIFY2(std::abs(chime - voice) <= 3.0,
             qPrintable(QStringLiteral("chime %1 dB, voice %2 dB").arg(chime).arg(voice)));
}

QTEST_GUILESS_MAIN(TestSamples)
#include "test_samples.moc"
