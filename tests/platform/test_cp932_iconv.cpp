// The table converter against glibc's iconv, every input of a kind: every byte, every byte pair
// and three-byte tails, every code point and lone surrogates, alone and within longer texts.
#include "Cp932.h"
#include "IconvCp932.h"

#include <QStringList>
#include <QTest>

namespace {

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

QString hex(const QString& text) {
    QStringList units;
    for (const QChar unit : text)
        units << QString::number(unit.unicode(), 16).rightJustified(4, u'0');
    return units.join(u' ');
}

// The inputs on which the two converters disagree, the first few of them shown.
class Differences {
public:
    void checkDecoding(const QByteArray& bytes) {
        const QString table = Cp932::toUnicode(bytes);
        const QString iconv = IconvCp932::toUnicode(bytes);
        if (table != iconv)
            add(QStringLiteral("%1 reads as %2, iconv %3").arg(hex(bytes), hex(table), hex(iconv)));
    }

    void checkEncoding(const QString& text) {
        const QByteArray table = Cp932::fromUnicode(text);
        const QByteArray iconv = IconvCp932::fromUnicode(text);
        if (table != iconv || table.isNull() != iconv.isNull())
            add(QStringLiteral("%1 writes %2, iconv %3").arg(hex(text), hex(table), hex(iconv)));
        if (Cp932::byteCount(text) != iconv.size())
            add(QStringLiteral("%1 counts %2 bytes, iconv writes %3")
                    .arg(hex(text))
                    .arg(Cp932::byteCount(text))
                    .arg(iconv.size()));
        if (Cp932::canEncode(text) != IconvCp932::canEncode(text))
            add(QStringLiteral("%1 can be written: %2, iconv the opposite")
                    .arg(hex(text))
                    .arg(Cp932::canEncode(text)));
    }

    bool isEmpty() const { return count_ == 0; }
    QByteArray report() const {
        return QStringLiteral("%1 differences:\n%2").arg(count_).arg(shown_.join(u'\n')).toUtf8();
    }

private:
    void add(const QString& difference) {
        if (++count_ <= 20)
            shown_ << difference;
    }

    int count_ = 0;
    QStringList shown_;
};

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

QString codePoint(char32_t code) {
    return QString::fromUcs4(&code, 1);
}

} // namespace

class TestCp932Iconv : public QObject {
    Q_OBJECT
private slots:
    void decodesEveryByteAndPairAsIconv();
    void decodesThreeByteTailsAsIconv();
    void decodesAllPairsInOneRunAsIconv();
    void encodesEveryCodePointAsIconv();
    void encodesAllCodePointsInOneTextAsIconv();
    void encodesLoneSurrogatesAsIconv_data();
    void encodesLoneSurrogatesAsIconv();
};

void TestCp932Iconv::decodesEveryByteAndPairAsIconv() {
    Differences differences;
    for (int first = 0; first < 256; ++first) {
        differences.checkDecoding(bytesOf({first}));
        for (int second = 0; second < 256; ++second)
            differences.checkDecoding(bytesOf({first, second}));
    }
    QVERIFY2(differences.isEmpty(), differences.report());
}

void TestCp932Iconv::decodesThreeByteTailsAsIconv() {
    // After a lead byte and any second byte: ASCII, a trail-only byte, a lead byte, a byte that
    // is never a character, the edges of the trail range.
    const int thirdBytes[] = {0x00, 0x3F, 0x40, 0x41, 0x7F, 0x80,
                              0x81, 0xA0, 0xB1, 0xE0, 0xFC, 0xFF};
    Differences differences;
    for (int lead = 0; lead < 256; ++lead) {
        if (!(lead >= 0x81 && lead <= 0x9F) && !(lead >= 0xE0 && lead <= 0xFC))
            continue;
        for (int second = 0; second < 256; ++second) {
            for (const int third : thirdBytes)
                differences.checkDecoding(bytesOf({lead, second, third}));
        }
    }
    QVERIFY2(differences.isEmpty(), differences.report());
}

void TestCp932Iconv::decodesAllPairsInOneRunAsIconv() {
    // Every pair one after another, read from the first byte and from the second, so that each
    // skip decides where the next character starts.
    QByteArray run;
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second)
            run.append(char(first)).append(char(second));
    }
    Differences differences;
    differences.checkDecoding(run);
    differences.checkDecoding(run.sliced(1));
    QVERIFY2(differences.isEmpty(), differences.report());
}

void TestCp932Iconv::encodesEveryCodePointAsIconv() {
    Differences differences;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code < 0xD800 || code > 0xDFFF) {
            differences.checkEncoding(codePoint(code));
            continue;
        }
        // A surrogate code unit alone, and between characters.
        const QChar unit(char16_t(code & 0xFFFF));
        differences.checkEncoding(QString(unit));
        differences.checkEncoding(QStringLiteral("停") + unit + QStringLiteral("A"));
    }
    QVERIFY2(differences.isEmpty(), differences.report());
}

void TestCp932Iconv::encodesAllCodePointsInOneTextAsIconv() {
    // The basic plane and the dropped tag characters with their neighbours in one text, with a
    // lone surrogate now and then. (iconv takes about 20 us for each character without a form
    // in a long text, so not the whole range.)
    QString text;
    const auto append = [&text](char32_t first, char32_t last) {
        for (char32_t code = first; code <= last; ++code) {
            if (code < 0xD800 || code > 0xDFFF)
                text += codePoint(code);
            if (code % 4099 == 0)
                text += QChar(char16_t(0xD800 + code % 0x800));
        }
    };
    append(0, 0xFFFF);
    append(0xDFF00, 0xE01FF);
    append(0x10FF00, 0x10FFFF);
    Differences differences;
    differences.checkEncoding(text);
    QVERIFY2(differences.isEmpty(), differences.report());
}

void TestCp932Iconv::encodesLoneSurrogatesAsIconv_data() {
    QTest::addColumn<QString>("text");
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE8C));
    QTest::newRow("high alone") << QString(high);
    QTest::newRow("low alone") << QString(low);
    QTest::newRow("high at the end") << QStringLiteral("駅") + high;
    QTest::newRow("low before high") << QStringLiteral("a") + low + high + QStringLiteral("b");
    QTest::newRow("two highs, then a low") << QString(high) + high + low;
    QTest::newRow("a pair, then a low") << QString(high) + low + low + QStringLiteral("券");
    QTest::newRow("high before a tag character")
        << QString(high) + QString::fromUcs4(U"\U000E0041") + QStringLiteral("ﾊﾞｽ");
}

void TestCp932Iconv::encodesLoneSurrogatesAsIconv() {
    QFETCH(QString, text);
    Differences differences;
    differences.checkEncoding(text);
    QVERIFY2(differences.isEmpty(), differences.report());
}

QTEST_GUILESS_MAIN(TestCp932Iconv)
#include "test_cp932_iconv.moc"
