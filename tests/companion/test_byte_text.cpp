/*
 * Checks that LenB_ASCII and MidB_ASCII measure and cut text by its CP932 bytes and not by its
 * characters. Qt Test calls the function ending in _data first and then runs its partner once for
 * each row it added. Cuts use positions that count from 1 and may fall inside a two-byte
 * character, which is why their results are compared as raw bytes and not as strings.
 */
#include "Companion.h"

#include <QTest>

class TestByteText : public QObject {
    Q_OBJECT
private slots:
    void lenBCountsCp932Bytes_data();
    void lenBCountsCp932Bytes();
    void midBCutsBytesNotCharacters_data();
    void midBCutsBytesNotCharacters();
};

void TestByteText::lenBCountsCp932Bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("full-width") << QStringLiteral("整理券") << 6;
    QTest::newRow("half-width kana") << QStringLiteral("ﾊﾞｽ") << 3;
    // One byte for A, two for 駅 and one for 1 make 4.
    QTest::newRow("mixed") << QStringLiteral("A駅1") << 4;
    QTest::newRow("empty") << QString() << 0;
}

void TestByteText::lenBCountsCp932Bytes() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(LenB_ASCII(text), bytes);
}

void TestByteText::midBCutsBytesNotCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("bytes");
    const QString seiriken = QStringLiteral("整理券");
    QTest::newRow("first character") << seiriken << 1 << 2 << QByteArray("\x90\xAE");
    QTest::newRow("second character") << seiriken << 3 << 2 << QByteArray("\x97\x9D");
    // The whole text is 90 AE 97 9D 8C 94, so bytes 2 and 3 are the tail of the first character
    // and the head of the second.
    QTest::newRow("through two characters") << seiriken << 2 << 2 << QByteArray("\xAE\x97");
    // Only bytes 5 and 6 are left, so a count of 4 gives two bytes, without padding.
    QTest::newRow("short at the end") << seiriken << 5 << 4 << QByteArray("\x8C\x94");
    QTest::newRow("just past the end") << seiriken << 7 << 2 << QByteArray();
    QTest::newRow("far past the end") << seiriken << 100 << 1 << QByteArray();
    // Position 0 lies before the first byte and gives nothing; it is not taken as position 1.
    QTest::newRow("position 0") << seiriken << 0 << 2 << QByteArray();
    QTest::newRow("count 0") << seiriken << 1 << 0 << QByteArray();
    const QString bus = QStringLiteral("ﾊﾞｽ");
    QTest::newRow("half-width first") << bus << 1 << 1 << QByteArray("\xCA");
    QTest::newRow("half-width middle two") << bus << 2 << 2 << QByteArray("\xDE\xBD");
    QTest::newRow("half-width last, long count") << bus << 3 << 5 << QByteArray("\xBD");
    QTest::newRow("empty text") << QString() << 1 << 1 << QByteArray();
}

void TestByteText::midBCutsBytesNotCharacters() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QByteArray, bytes);
    QCOMPARE(MidB_ASCII(text, start, count), bytes);
}

QTEST_GUILESS_MAIN(TestByteText)
#include "test_byte_text.moc"
