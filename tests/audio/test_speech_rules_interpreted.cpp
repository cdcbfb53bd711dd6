// The reading rules run without PCRE2's JIT compiler once the program asks so at its start: no
// executable memory is mapped for them, and they read as before.
#include "SpeechText.h"

#include <QFile>
#include <QTest>

namespace {

// Anonymous memory that may be run: where a JIT compiler puts its code.
bool anyExecutableMemoryMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 5 && fields[1].contains('x'))
            return true;
    }
    return false;
}

} // namespace

class TestSpeechRulesInterpreted : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // First of all: the choice is read once, at the first regular expression used.
        qunsetenv("QT_ENABLE_REGEXP_JIT");
        SpeechText::matchRulesInterpreted();
    }

    void rulesReadAsBeforeWithNoCodeCompiled() {
        QCOMPARE(qgetenv("QT_ENABLE_REGEXP_JIT"), QByteArray("0"));
        QCOMPARE(SpeechText::applyReadings(u"このバスは、緑川町行きです。"_qs, {}),
                 u"このバスは、緑川ちょうゆきです。"_qs);
        QCOMPARE(SpeechText::applyReadings(u"郵便局前（北見沢）に停まります。"_qs, {}),
                 u"郵便局前にとまります。"_qs);
        QVERIFY(!anyExecutableMemoryMapped());
    }

    void aChoiceOfTheUsersStands() {
        qputenv("QT_ENABLE_REGEXP_JIT", "1");
        SpeechText::matchRulesInterpreted();
        QCOMPARE(qgetenv("QT_ENABLE_REGEXP_JIT"), QByteArray("1"));
    }
};

QTEST_GUILESS_MAIN(TestSpeechRulesInterpreted)
#include "test_speech_rules_interpreted.moc"
