/*
 * Checks how SeirikenNumSet fills the board's number labels and chooses the first label's font,
 * and how a number becomes full-width text. The text and error box checks call free functions
 * directly. The others build a fresh Fixture, call SeirikenNumSet on its app and read the labels
 * back from the board. Labels and fonts keep their state between calls on one app, and two of the
 * tests make a second call to see what it changes and what it leaves.
 */
#include "FareDisplayApp.h"
#include "Form1.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "SeirikenNumbers.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

namespace {

// Member order matters: the app is built from the messages and the companion, and the board
// reference is taken from the app, so each must come after what it uses.
struct Fixture {
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    Form1& board = app.board();

    QString label(int k) const { return board.lblSeiriNum[k]->text(); }
    // This is the family the label asks for, not the one the system picks for it, so the checks
    // hold even where that font is not installed.
    QString firstLabelFamily() const { return board.lblSeiriNum[1]->font().family(); }
};

} // namespace

class TestSeirikenNumbers : public QObject {
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void schemes_data();
    void schemes();
    void backToSchemeZeroRestoresDigitFont();
    void unselectedSchemeOnlyResetsFirstLabelFont();
    void errorBoxText();
};

// The zero goes in front of one-digit numbers only: 7 becomes ０７ and 0 becomes ００, while 12 stays
// １２.
void TestSeirikenNumbers::numberText_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("addZero");
    QTest::addColumn<QString>("text");
    QTest::newRow("7") << 7 << false << "７";
    QTest::newRow("7 zero") << 7 << true << "０７";
    QTest::newRow("12") << 12 << false << "１２";
    QTest::newRow("12 zero") << 12 << true << "１２";
    QTest::newRow("0") << 0 << false << "０";
    QTest::newRow("0 zero") << 0 << true << "００";
}

void TestSeirikenNumbers::numberText() {
    QFETCH(int, number);
    QFETCH(bool, addZero);
    QFETCH(QString, text);
    QCOMPARE(SeirikenNumberText(number, addZero), text);
}

// Scheme 0 numbers label k as k and scheme 1 as k - 1. From scheme 2 on, the first label holds a
// word or nothing, and the others show k - 1 in even schemes and k in odd ones: label 10 reads ９
// in scheme 2 and １０ in scheme 3.
void TestSeirikenNumbers::schemes_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("addZero");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label10");
    QTest::addColumn<QString>("label40");
    QTest::addColumn<QString>("family1");
    const QString digits = QStringLiteral("M_NumC2");
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    QTest::newRow("0") << 0 << false << "１" << "２" << "１０" << "４０" << digits;
    QTest::newRow("0 zero") << 0 << true << "０１" << "０２" << "１０" << "４０" << digits;
    QTest::newRow("1") << 1 << false << "０" << "１" << "９" << "３９" << digits;
    QTest::newRow("1 zero") << 1 << true << "００" << "０１" << "０９" << "３９" << digits;
    QTest::newRow("2") << 2 << false << "な し" << "１" << "９" << "３９" << gothic;
    QTest::newRow("3") << 3 << false << "な し" << "２" << "１０" << "４０" << gothic;
    QTest::newRow("4") << 4 << true << "無 券" << "０１" << "０９" << "３９" << gothic;
    QTest::newRow("5") << 5 << false << "無 券" << "２" << "１０" << "４０" << gothic;
    QTest::newRow("6") << 6 << false << "券なし" << "１" << "９" << "３９" << gothic;
    QTest::newRow("7") << 7 << true << "券なし" << "０２" << "１０" << "４０" << gothic;
    QTest::newRow("8") << 8 << false << "券無し" << "１" << "９" << "３９" << gothic;
    QTest::newRow("9") << 9 << false << "券無し" << "２" << "１０" << "４０" << gothic;
    QTest::newRow("10") << 10 << false << "" << "１" << "９" << "３９" << gothic;
    QTest::newRow("11") << 11 << false << "" << "２" << "１０" << "４０" << gothic;
}

void TestSeirikenNumbers::schemes() {
    QFETCH(int, scheme);
    QFETCH(bool, addZero);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QFETCH(QString, label10);
    QFETCH(QString, label40);
    QFETCH(QString, family1);
    Fixture f;
    f.app.SeirikenNumSet(int16_t(scheme), addZero);
    QCOMPARE(f.label(1), label1);
    QCOMPARE(f.label(2), label2);
    QCOMPARE(f.label(10), label10);
    QCOMPARE(f.label(40), label40);
    QCOMPARE(f.firstLabelFamily(), family1);
    // The first label's size is the same in every row, whichever family it gets, and differs from
    // its neighbour's.
    QCOMPARE(f.board.lblSeiriNum[1]->font().pointSizeF(), 10.0);
    QCOMPARE(f.board.lblSeiriNum[2]->font().pointSizeF(), 9.75);
    QVERIFY(f.messages.shown().isEmpty());
}

// Scheme 5 leaves the word font on the first label, so scheme 0 has to set the digit font again as
// well as the text.
void TestSeirikenNumbers::backToSchemeZeroRestoresDigitFont() {
    Fixture f;
    f.app.SeirikenNumSet(5, false);
    f.app.SeirikenNumSet(0, false);
    QCOMPARE(f.label(1), QStringLiteral("１"));
    QCOMPARE(f.label(2), QStringLiteral("２"));
    QCOMPARE(f.firstLabelFamily(), QStringLiteral("M_NumC2"));
}

// With -1 the texts of scheme 3 stay, and the zero asked for has no effect: label 2 is still ２,
// not ０２. Only the first label's font goes back.
void TestSeirikenNumbers::unselectedSchemeOnlyResetsFirstLabelFont() {
    Fixture f;
    f.app.SeirikenNumSet(3, false);
    f.app.SeirikenNumSet(-1, true);
    QCOMPARE(f.firstLabelFamily(), QStringLiteral("M_NumC2"));
    QCOMPARE(f.label(1), QStringLiteral("な し"));
    QCOMPARE(f.label(2), QStringLiteral("２"));
    QCOMPARE(f.label(40), QStringLiteral("４０"));
}

void TestSeirikenNumbers::errorBoxText() {
    const Message box = SeirikenNumSetError(7, QStringLiteral("メモリが不足しています。"));
    QCOMPARE(box.title, QStringLiteral("エラー！"));
    QCOMPARE(box.text, QStringLiteral("エラーです！\r\n\r\nコード：7\r\n\r\n内容：メモリが不足しています。"
                                      "\r\n\r\nモジュール：IniIO-SeirikenNumSet( )"));
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.buttons, MsgButtons::Ok);
}

QTEST_MAIN(TestSeirikenNumbers)
#include "test_seiriken_numbers.moc"
