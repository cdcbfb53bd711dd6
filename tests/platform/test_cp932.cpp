/*
 * Checks the conversion between Unicode text and CP932 bytes in both directions, and the two
 * queries beside it: whether a text can be encoded and how many bytes it takes. A table of known
 * pairs fixes single choices, a sweep over the double-byte codes covers the breadth, and the last
 * tests feed in what has no counterpart. The tests share no state and need no window.
 */
#include "Cp932.h"

#include <QTest>

class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void encodesKnownBytes_data();
    void encodesKnownBytes();
    void roundTripsEveryDoubleByteCode();
    void unmappableCharacterBecomesQuestionMark();
    void invalidBytesReadAsQuestionMark();
    void countsBytes();
};

void TestCp932::encodesKnownBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ticket") << QStringLiteral("整理券") << QByteArray("\x90\xae\x97\x9d\x8c\x94");
    QTest::newRow("wave dash is the full-width tilde")
        << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("horizontal bar") << QStringLiteral("―") << QByteArray("\x81\x5c");
    QTest::newRow("full-width minus") << QStringLiteral("－") << QByteArray("\x81\x7c");
    QTest::newRow("half-width katakana") << QStringLiteral("ﾊﾞｽ") << QByteArray("\xca\xde\xbd");
    QTest::newRow("ascii and controls") << QStringLiteral("A1\t\r\n") << QByteArray("A1\t\r\n");
    QTest::newRow("circled digit") << QStringLiteral("①") << QByteArray("\x87\x40");
    // This kanji also has a code in rows 0xED-0xEE; the encoder has to choose the one in row 0xFB.
    QTest::newRow("NEC kanji") << QStringLiteral("髙") << QByteArray("\xfb\xfc");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCp932::encodesKnownBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::fromUnicode(text), bytes);
    QCOMPARE(Cp932::toUnicode(bytes), text);
    QVERIFY(Cp932::canEncode(text));
}

void TestCp932::roundTripsEveryDoubleByteCode() {
    // Every assigned double-byte code decodes to one character and encodes back to itself,
    // except the duplicates of the NEC and IBM extensions (rows 0x87, 0xED-0xEE, 0xFA-0xFC),
    // which encode to one chosen form of the same character.
    int assigned = 0;
    for (int lead = 0x81; lead <= 0xfc; ++lead) {
        // 0xA0 to 0xDF never lead a pair: the half-width katakana are single bytes there.
        if (lead > 0x9f && lead < 0xe0)
            continue;
        for (int trail = 0x40; trail <= 0xfc; ++trail) {
            if (trail == 0x7f)
                continue;
            QByteArray code;
            code.append(char(lead)).append(char(trail));
            const QString text = Cp932::toUnicode(code);
            // An unassigned code reads as "?". No assigned pair is mistaken for one, as the real
            // question mark is the single byte 0x3F.
            if (text == QLatin1String("?"))
                continue;
            ++assigned;
            QCOMPARE(text.size(), 1);
            const QByteArray back = Cp932::fromUnicode(text);
            // Whole rows are let off, even codes such as 0x87 0x40, which the table of known bytes
            // pins.
            const bool duplicateRow = lead == 0x87 || lead == 0xed || lead == 0xee || lead >= 0xfa;
            if (!duplicateRow)
                QCOMPARE(back, code);
            QCOMPARE(Cp932::toUnicode(back), text);
        }
    }
    // Without this floor a decoder that answered "?" to every code would skip all the checks above
    // and pass.
    QVERIFY2(assigned >= 7915, qPrintable(QString::number(assigned)));
}

void TestCp932::unmappableCharacterBecomesQuestionMark() {
    // The last symbol is a surrogate pair, two QChars, yet must give one question mark, not two.
    const QString text = QStringLiteral("a") + QChar(0x00E9) + QStringLiteral("駅") +
                         QString::fromUcs4(U"\U0001F68C") + QStringLiteral("b");
    QCOMPARE(Cp932::fromUnicode(text), QByteArray("a?\x89\x77?b"));
    QVERIFY(!Cp932::canEncode(text));
}

void TestCp932::invalidBytesReadAsQuestionMark() {
    QCOMPARE(Cp932::toUnicode(QByteArray("A\x81")), QStringLiteral("A?"));
    QCOMPARE(Cp932::toUnicode(QByteArray("\xa0Z")), QStringLiteral("?Z"));
    // an unassigned double-byte code is one character, not a stray byte and a katakana
    QCOMPARE(Cp932::toUnicode(QByteArray("\x81\xad"
                                         "A")),
             QStringLiteral("?A"));
}

void TestCp932::countsBytes() {
    QCOMPARE(Cp932::byteCount(QStringLiteral("整理券")), 6);
    // Three half-width characters of 1 byte, the voicing mark counted by itself, then 2 for the
    // kanji and 1 for the digit: 6.
    QCOMPARE(Cp932::byteCount(QStringLiteral("ﾊﾞｽ停1")), 6);
    QCOMPARE(Cp932::byteCount(QString()), 0);
}

QTEST_GUILESS_MAIN(TestCp932)
#include "test_cp932.moc"
