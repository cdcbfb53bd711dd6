/*
 * Checks that the Japanese font names the program asks for lead to the IPA fonts. Fonts::install
 * runs once before the tests, and they then look at Qt's substitution table and at the family Qt
 * really picks.
 */
#include "Fonts.h"

#include <QFontInfo>
#include <QTest>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void requestedNamesResolveToInstalledFonts_data();
    void requestedNamesResolveToInstalledFonts();
    void labelFontIsTheTicketNumberFontAtItsSize();
};

void TestFonts::initTestCase() {
    Fonts::install();
}

void TestFonts::requestedNamesResolveToInstalledFonts_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("installed");
    QTest::newRow("gothic") << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("IPAGothic");
    QTest::newRow("proportional gothic")
        << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
    QTest::newRow("mincho") << QStringLiteral("ＭＳ 明朝") << QStringLiteral("IPAMincho");
    QTest::newRow("ticket numbers") << QStringLiteral("M_NumC2") << QStringLiteral("IPAPGothic");
}

void TestFonts::requestedNamesResolveToInstalledFonts() {
    QFETCH(QString, requested);
    QFETCH(QString, installed);
    const QStringList substitutes = QFont::substitutes(requested);
    // The size is checked first because front() must not be called on an empty list; a failed
    // QCOMPARE leaves the function.
    QCOMPARE(substitutes.size(), 1);
    QCOMPARE(substitutes.front().compare(installed, Qt::CaseInsensitive), 0);
    // The family as this machine names it (the IPA fonts report their Japanese names under a
    // Japanese locale).
    QCOMPARE(QFontInfo(QFont(requested)).family(), QFontInfo(QFont(installed)).family());
}

void TestFonts::labelFontIsTheTicketNumberFontAtItsSize() {
    const QFont font = Fonts::labelFont();
    // family() gives the name asked for, while QFontInfo below gives the font found for it. At 96
    // dpi, 9.75 points are 13 pixels.
    QCOMPARE(font.family(), QStringLiteral("M_NumC2"));
    QCOMPARE(font.pointSizeF(), 9.75);
    QCOMPARE(QFontInfo(font).family(),
             QFontInfo(QFont(QString::fromLatin1(Fonts::TicketNumberFamily))).family());
}

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
