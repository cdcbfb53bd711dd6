// The mixer's tap for listeners away from the output: what it keeps when the listener falls
// behind, the samples it makes, when it wakes a resting listener, and that the mixer copies into
// it only what it mixes while it is set.
#include "MixTap.h"
#include "Mixer.h"

#include <QTest>

#include <vector>

class TestMixTap : public QObject {
    Q_OBJECT
private slots:
    void keepsTheNewestFramesPastItsCapacity() {
        MixTap tap(4);
        const std::vector<float> first{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
        const std::vector<float> second{0.6f, 0.7f, 0.8f, 0.9f};
        tap.write(first.data(), 3);
        tap.write(second.data(), 2);
        const std::vector<int16_t> taken = tap.take();
        std::vector<int16_t> expected;
        for (float value : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f})
            expected.push_back(MixTap::toSample(value));
        QCOMPARE(taken, expected);
        QCOMPARE(tap.droppedFrames(), int64_t(1));
        QVERIFY(tap.take().empty());
    }

    void samplesAreSixteenBitRounded_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("sample");
        QTest::newRow("silence") << 0.0f << 0;
        QTest::newRow("full") << 1.0f << 32767;
        QTest::newRow("full, negative") << -1.0f << -32767;
        QTest::newRow("over full") << 1.5f << 32767;
        QTest::newRow("under full") << -3.0f << -32767;
        QTest::newRow("half, to even") << 0.5f << 16384;
        QTest::newRow("small") << 0.0001f << 3;
    }
    void samplesAreSixteenBitRounded() {
        QFETCH(float, value);
        QFETCH(int, sample);
        QCOMPARE(int(MixTap::toSample(value)), sample);
    }

    void wakesAListenerOnceWhenFramesComeAfterItFoundNone() {
        MixTap tap(16);
        int wakes = 0;
        tap.setWakeListener([&wakes] { ++wakes; });
        const std::vector<float> frame{0.25f, -0.25f};
        tap.write(frame.data(), 1);
        QCOMPARE(wakes, 0); // the listener has not rested yet
        QCOMPARE(tap.take().size(), size_t(2));
        tap.write(frame.data(), 1);
        QCOMPARE(wakes, 0); // it took frames: it still runs
        QCOMPARE(tap.take().size(), size_t(2));
        QVERIFY(tap.take().empty());
        tap.write(frame.data(), 0);
        QCOMPARE(wakes, 0); // nothing came
        tap.write(frame.data(), 1);
        tap.write(frame.data(), 1);
        QCOMPARE(wakes, 1);
    }

    // Only the frames mixed come through: the silence an output passes at rest does not, and
    // with the tap taken away nothing is copied.
    void theMixerCopiesWhatItMixesWhileTheTapIsSet() {
        Mixer mixer;
        MixTap tap(1024);
        std::vector<float> out(size_t(64) * 2);
        mixer.mix(out.data(), 64);
        mixer.setTap(&tap);
        QCOMPARE(mixer.skipSilence(500), int64_t(500));
        QVERIFY(tap.take().empty());
        mixer.mix(out.data(), 64);
        QCOMPARE(tap.take(), std::vector<int16_t>(size_t(64) * 2, 0));
        mixer.setTap(nullptr);
        mixer.mix(out.data(), 64);
        QVERIFY(tap.take().empty());
    }
};

QTEST_GUILESS_MAIN(TestMixTap)
#include "test_mix_tap.moc"
