/*
 * Runs the companion's dialogs for real and answers them as a user would. Each dialog test first
 * hands whenModalOpens a handler that reads and operates the dialog, then makes the companion call
 * that opens it, and finally compares what the handler saw and what the call returned or wrote
 * back. The handler has to be in place before the call, because the call returns only after the
 * dialog has closed. The colour conversion test needs no dialog, and the last test checks that the
 * owner window is active again after each kind of dialog.
 */
#include "ColorRef.h"
#include "ModalDriver.h"
#include "QtCompanion.h"
#include "WindowActivation.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cstring>

class TestQtCompanionDialogs : public QObject {
    Q_OBJECT
private slots:
    void cellSettingsShowsTheInValues();
    void cellSettingsAnswer_data();
    void cellSettingsAnswer();
    void versionBoxShowsTheTextAsLines();
    void dateChooserFillsYearMonthDay_data();
    void dateChooserFillsYearMonthDay();
    void dateChooserCancelLeavesTheRecord();
    void colorRefConversion_data();
    void colorRefConversion();
    void colorChooserReturnsTheChoiceAndCustomColors();
    void colorChooserCancelKeepsTheColor();
    void closedDialogGivesTheKeyboardBackToItsOwner_data();
    void closedDialogGivesTheKeyboardBackToItsOwner();
};

namespace {

QPushButton* button(QDialog* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// Reads a 16-bit field by its byte offset, so the tests pin the record's layout in memory and not
// its member names. Copying with memcpy avoids reading the record through a pointer of another
// type. The offset may be at most the record's size minus 2.
uint16_t fieldAt(const DateRecord& record, size_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

// Gives every entry its own grey, so a slot that is swapped or shifted shows up in a comparison.
// Entry 0 becomes 0x00010101 and entry 16 becomes 0x00111111; the high byte stays 0.
CustomColorTable distinctCustomColors() {
    CustomColorTable table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint32_t(i + 1) * 0x00010101u;
    return table;
}

} // namespace

// Copies what the dialog shows into locals while it is open, since its widgets cannot be counted
// on after the call has returned. The cancel click at the end of the handler is what lets the call
// return. A QVERIFY inside the handler leaves only the handler, not the test.
void TestQtCompanionDialogs::cellSettingsShowsTheInValues() {
    QString title, ketaText, okText, cancelText;
    bool modeShown = false;
    int shift = -1, shiftMax = -1, fillZero = -1, fillZeroMax = -1;
    whenModalOpens([&](QDialog* dialog) {
        QVERIFY(dialog);
        title = dialog->windowTitle();
        ketaText = dialog->findChild<QLabel*>("keta")->text();
        modeShown = dialog->findChild<QRadioButton*>("zeroMode2")->isChecked();
        const auto* shiftBox = dialog->findChild<QSpinBox*>("shift");
        const auto* fillBox = dialog->findChild<QSpinBox*>("fillZero");
        shift = shiftBox->value();
        shiftMax = shiftBox->maximum();
        fillZero = fillBox->value();
        fillZeroMax = fillBox->maximum();
        okText = button(dialog, "okButton")->text();
        cancelText = button(dialog, "cancelButton")->text();
        button(dialog, "cancelButton")->click();
    });
    QtCompanion companion;
    int16_t zeroMode = 2, shiftValue = 1, fillValue = 3;
    QCOMPARE(companion.Call_dlg100(nullptr, 4, zeroMode, shiftValue, fillValue), 0);
    QCOMPARE(title, QStringLiteral("桁の設定"));
    QCOMPARE(ketaText, QStringLiteral("4"));
    QVERIFY(modeShown);
    QCOMPARE(shift, 1);
    // The limits come from the digit count of 4: a shift may reach one less, 3, while the zero
    // fill may reach all 4.
    QCOMPARE(shiftMax, 3);
    QCOMPARE(fillZero, 3);
    QCOMPARE(fillZeroMax, 4);
    QCOMPARE(okText, QStringLiteral("OK"));
    QCOMPARE(cancelText, QStringLiteral("キャンセル"));
}

// Each row: digit count, the caller's zero mode / shift / zero fill, what the user sets (-1 =
// left alone), the button pressed, and the result with the caller's values afterwards.
void TestQtCompanionDialogs::cellSettingsAnswer_data() {
    QTest::addColumn<int>("keta");
    QTest::addColumn<QList<int>>("in");
    QTest::addColumn<QList<int>>("set");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("out");
    QTest::newRow("ok writes the choice")
        << 4 << QList{0, 0, 0} << QList{2, 3, 4} << true << 1 << QList{2, 3, 4};
    QTest::newRow("ok untouched keeps")
        << 4 << QList{1, 2, 3} << QList{-1, -1, -1} << true << 1 << QList{1, 2, 3};
    QTest::newRow("cancel keeps") << 4 << QList{1, 2, 3} << QList{3, 0, 0} << false << 0
                                  << QList{1, 2, 3};
    // The dialog cannot show a shift of 9 or a fill of -2 with 4 digits, yet cancelling must hand
    // them back untouched.
    QTest::newRow("cancel keeps out-of-range values")
        << 4 << QList{7, 9, -2} << QList{0, 1, 1} << false << 0 << QList{7, 9, -2};
    // Confirming writes what the dialog displayed: mode 7 becomes 0, shift 9 becomes the maximum 3
    // and fill -2 becomes the minimum 0.
    QTest::newRow("ok writes out-of-range values as shown")
        << 4 << QList{7, 9, -2} << QList{-1, -1, -1} << true << 1 << QList{0, 3, 0};
    // With 2 digits the spin boxes cap the requested shift of 5 at 1 and the fill of 9 at 2.
    QTest::newRow("ranges follow keta 2")
        << 2 << QList{0, 0, 0} << QList{-1, 5, 9} << true << 1 << QList{0, 1, 2};
    QTest::newRow("keta 15") << 15 << QList{3, 0, 0} << QList{-1, 14, 15} << true << 1
                             << QList{3, 14, 15};
}

// Plays one row: the handler sets only the values that are not negative and then presses the
// chosen button. The lists hold zero mode, shift and zero fill in that order.
void TestQtCompanionDialogs::cellSettingsAnswer() {
    QFETCH(int, keta);
    QFETCH(QList<int>, in);
    QFETCH(QList<int>, set);
    QFETCH(bool, confirm);
    QFETCH(int, result);
    QFETCH(QList<int>, out);
    whenModalOpens([&](QDialog* dialog) {
        QVERIFY(dialog);
        // The radio button is found by its object name, so a value of 2 clicks zeroMode2.
        if (set[0] >= 0)
            dialog->findChild<QRadioButton*>(QStringLiteral("zeroMode%1").arg(set[0]))->click();
        if (set[1] >= 0)
            dialog->findChild<QSpinBox*>("shift")->setValue(set[1]);
        if (set[2] >= 0)
            dialog->findChild<QSpinBox*>("fillZero")->setValue(set[2]);
        button(dialog, confirm ? "okButton" : "cancelButton")->click();
    });
    QtCompanion companion;
    // The call writes its answer back into these three, so they have to be variables and not
    // temporaries.
    int16_t zeroMode = int16_t(in[0]), shift = int16_t(in[1]), fillZero = int16_t(in[2]);
    QCOMPARE(companion.Call_dlg100(nullptr, int16_t(keta), zeroMode, shift, fillZero), result);
    // The outer brackets keep the macro from splitting its arguments at the commas of the list.
    QCOMPARE((QList<int>{zeroMode, shift, fillZero}), out);
}

void TestQtCompanionDialogs::versionBoxShowsTheTextAsLines() {
    QString title, shown, okText;
    whenModalOpens([&](QDialog* dialog) {
        QVERIFY(dialog);
        title = dialog->windowTitle();
        shown = dialog->findChild<QLabel*>("versionText")->text();
        okText = button(dialog, "okButton")->text();
        button(dialog, "okButton")->click();
    });
    QtCompanion companion;
    // The text comes with CR LF line ends. The label must show plain line feeds, keep the empty
    // line in the middle and drop the line break at the end.
    const QString text =
        QStringLiteral("型番：KNR-40A\r\nバージョン：4.0.12\r\n\r\nCredit one\r\nCredit two\r\n");
    QCOMPARE(companion.Call_dlg110(nullptr, 1, text), 1);
    QCOMPARE(title, QStringLiteral("バージョン情報"));
    QCOMPARE(shown, QStringLiteral("型番：KNR-40A\nバージョン：4.0.12\n\nCredit one\nCredit two"));
    QCOMPARE(okText, QStringLiteral("OK"));
}

// Sunday is expected as 0, whereas QDate::dayOfWeek() gives 7 for it, so the 2023-01-01 row
// catches a number passed on unconverted.
void TestQtCompanionDialogs::dateChooserFillsYearMonthDay_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("dayOfWeek");
    QTest::newRow("first of March, a Friday") << QDate(2024, 3, 1) << 5;
    QTest::newRow("a Sunday") << QDate(2023, 1, 1) << 0;
    QTest::newRow("leap day, a Thursday") << QDate(2024, 2, 29) << 4;
}

void TestQtCompanionDialogs::dateChooserFillsYearMonthDay() {
    QFETCH(QDate, date);
    QFETCH(int, dayOfWeek);
    QDate startedAt;
    whenModalOpens([&](QDialog* dialog) {
        QVERIFY(dialog);
        auto* calendar = dialog->findChild<QCalendarWidget*>("calendar");
        // Read before the next line moves the selection, otherwise the starting date would be
        // lost.
        startedAt = calendar->selectedDate();
        calendar->setSelectedDate(date);
        button(dialog, "okButton")->click();
    });
    QtCompanion companion;
    DateRecord record{};
    QVERIFY(companion.Call_dlg111(nullptr, record) != 0);
    QCOMPARE(startedAt, QDate::currentDate()); // a zeroed record starts at today
    // Year, month, day of week and day lie two bytes apart in this order. For 2024-03-01 they read
    // 2024, 3, 5, 1.
    QCOMPARE(fieldAt(record, 0), uint16_t(date.year()));
    QCOMPARE(fieldAt(record, 2), uint16_t(date.month()));
    QCOMPARE(fieldAt(record, 4), uint16_t(dayOfWeek));
    QCOMPARE(fieldAt(record, 6), uint16_t(date.day()));
    // The chooser fills in the date alone; the fields behind it keep their zeros.
    for (size_t offset = 8; offset < sizeof record; offset += 2)
        QCOMPARE(fieldAt(record, offset), uint16_t(0));
}

void TestQtCompanionDialogs::dateChooserCancelLeavesTheRecord() {
    whenModalOpens([&](QDialog* dialog) {
        QVERIFY(dialog);
        dialog->findChild<QCalendarWidget*>("calendar")->setSelectedDate(QDate(2024, 3, 1));
        button(dialog, "cancelButton")->click();
    });
    QtCompanion companion;
    // No field is zero and the date differs from the one picked in the handler, so a write to the
    // record, even one that clears a field, shows in the memcmp below.
    DateRecord record{1999, 12, 5, 31, 23, 59, 58, 999};
    const DateRecord before = record;
    QCOMPARE(companion.Call_dlg111(nullptr, record), 0);
    QCOMPARE(std::memcmp(&record, &before, sizeof record), 0);
}

void TestQtCompanionDialogs::colorRefConversion_data() {
    QTest::addColumn<uint>("colorRef");
    QTest::addColumn<QColor>("color");
    // Red is the low byte, so 0x0072D2F8 splits into red F8, green D2 and blue 72.
    QTest::newRow("lit amber") << 0x0072D2F8u << QColor(0xF8, 0xD2, 0x72);
    QTest::newRow("red is the low byte") << 0x000000FFu << QColor(0xFF, 0, 0);
    QTest::newRow("blue is the third byte") << 0x00FF0000u << QColor(0, 0, 0xFF);
    QTest::newRow("black") << 0x00000000u << QColor(0, 0, 0);
}

// Checks both directions with the same row, so the two functions stay inverses of each other for
// these values.
void TestQtCompanionDialogs::colorRefConversion() {
    QFETCH(uint, colorRef);
    QFETCH(QColor, color);
    QCOMPARE(colorFromColorRef(colorRef), color);
    QCOMPARE(colorRefFromColor(color), colorRef);
}

void TestQtCompanionDialogs::colorChooserReturnsTheChoiceAndCustomColors() {
    CustomColorTable table = distinctCustomColors();
    // Only entries 0 to 15 have a slot in the chooser. This one gets a value outside the grey
    // pattern, so that a change to it would stand out.
    table[16] = 0x00ABCDEF;
    const CustomColorTable before = table;
    QColor startColor;
    QList<QColor> shownCustom;
    QString title, okText, cancelText;
    whenModalOpens([&](QDialog* dialog) {
        auto* chooser = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(chooser);
        title = chooser->windowTitle();
        startColor = chooser->currentColor();
        // Qt keeps the custom colours in static storage shared by the whole process, so they are
        // read from the class. What an earlier test left there must have been replaced by this
        // table's colours by now.
        for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
            shownCustom.append(QColorDialog::customColor(slot));
        auto* buttons = chooser->findChild<QDialogButtonBox*>();
        okText = buttons->button(QDialogButtonBox::Ok)->text();
        cancelText = buttons->button(QDialogButtonBox::Cancel)->text();
        chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
        QColorDialog::setCustomColor(3, QColor(1, 2, 3)); // as "add to custom colours" does
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    QtCompanion companion;
    uint32_t color = 0x0072D2F8;
    QVERIFY(companion.Qv3ChooseColor(nullptr, color, table) != 0);
    QCOMPARE(title, QStringLiteral("色の設定"));
    QCOMPARE(okText, QStringLiteral("OK"));
    QCOMPARE(cancelText, QStringLiteral("キャンセル"));
    QCOMPARE(startColor, QColor(0xF8, 0xD2, 0x72));
    QCOMPARE(shownCustom.size(), 16);
    for (int slot = 0; slot < 16; ++slot)
        QCOMPARE(shownCustom[slot], colorFromColorRef(before[size_t(slot)]));
    // Red 12, green 34 and blue 56 turn round into 0x00563412, with red lowest.
    QCOMPARE(color, 0x00563412u);
    CustomColorTable expected = before;
    expected[3] = 0x00030201;
    QCOMPARE(table, expected); // the 17th entry has no slot and stays
}

// Cancelling drops the picked colour but not the custom colours: the two are treated separately,
// so the table is compared with one changed entry and the colour with its old value.
void TestQtCompanionDialogs::colorChooserCancelKeepsTheColor() {
    CustomColorTable table = distinctCustomColors();
    table[0] = 0xFF123456; // a stray high byte survives when the user leaves the slot alone
    const CustomColorTable before = table;
    whenModalOpens([&](QDialog* dialog) {
        auto* chooser = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(chooser);
        chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
        QColorDialog::setCustomColor(5, QColor(9, 8, 7));
        chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QtCompanion companion;
    uint32_t color = 0x0072D2F8;
    QCOMPARE(companion.Qv3ChooseColor(nullptr, color, table), 0);
    QCOMPARE(color, 0x0072D2F8u);
    CustomColorTable expected = before;
    expected[5] = 0x00070809; // custom colours the user added are kept, as they are on confirm
    QCOMPARE(table, expected);
}

// One row per dialog; the row's text also selects the call in the test below.
void TestQtCompanionDialogs::closedDialogGivesTheKeyboardBackToItsOwner_data() {
    QTest::addColumn<QString>("dialog");
    for (const char* dialog : {"cell settings", "version box", "date chooser", "colour chooser",
                               "file chooser", "folder chooser"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

// The panel opens the version box; the board and the options open the others.
void TestQtCompanionDialogs::closedDialogGivesTheKeyboardBackToItsOwner() {
    QFETCH(QString, dialog);
    // A second visible window that competes with the owner for activation. Without it, the owner
    // might become active again simply because no other window was left.
    QWidget other;
    QWidget owner(nullptr, Qt::Tool);
    other.show();
    QVERIFY(showActive(owner));
    whenModalOpens([&other](QDialog* opened) {
        QVERIFY(opened);
        // This must be arranged before the Escape key is sent, because the key closes the dialog.
        focusElsewhereOnClose(*opened, other);
        QTest::keyClick(opened, Qt::Key_Escape);
    });
    QtCompanion companion;
    int16_t zeroMode = 0, shift = 0, fillZero = 0;
    DateRecord date{};
    uint32_t color = 0;
    CustomColorTable customColors{};
    // The final else takes each name not matched above. A new row therefore needs its own branch,
    // or it would open the folder chooser and test the wrong dialog.
    if (dialog == QStringLiteral("cell settings"))
        companion.Call_dlg100(&owner, 3, zeroMode, shift, fillZero);
    else if (dialog == QStringLiteral("version box"))
        companion.Call_dlg110(&owner, 1, QStringLiteral("型番：KNR-40A"));
    else if (dialog == QStringLiteral("date chooser"))
        companion.Call_dlg111(&owner, date);
    else if (dialog == QStringLiteral("colour chooser"))
        companion.Qv3ChooseColor(&owner, color, customColors);
    else if (dialog == QStringLiteral("file chooser"))
        companion.Qv3FileDlg(&owner, 0, QString(), QDir::tempPath(), QStringLiteral("音"));
    else
        companion.Qv3FolderDlg(&owner, QStringLiteral("フォルダ"));
    QVERIFY(becomesActive(owner));
}

// Widgets need a QApplication, which this macro creates; QTEST_GUILESS_MAIN provides only a
// QCoreApplication.
QTEST_MAIN(TestQtCompanionDialogs)
#include "test_qt_companion_dialogs.moc"
