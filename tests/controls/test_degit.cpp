/*
 * Checks the digit cell by setting its properties and reading its back buffer, either as raw
 * pixels or as text through DegitReader, which compares positions with reference pictures.
 * Setting, drawing and reading are separate steps: some setters ask for a new drawing, others
 * merely store their value until the next one, and restore() stores without checks or drawing.
 * Many tests therefore depend on the order of calls, typically settings first, value last, then
 * the read. Tests with a table of rows run once per row on fresh cells. The last tests compare
 * buffer addresses as well as pixels, to show that equal pictures are held once and never altered
 * through another cell.
 */
#include "DegitGlyphCache.h"
#include "DegitReader.h"
#include "M_Degit.h"
#include "ScriptedCompanion.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>

namespace {

// The colour numbers hold red in the lowest byte, the reverse of QRgb: 0x0030B0FF gives red 0xFF,
// green 0xB0 and blue 0x30. The result is fully opaque, so it equals pixels read from an RGB32
// image.
QRgb rgbOf(uint32_t color) {
    return qRgb(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

// Compares exactly, without tolerance, and stops at the first different pixel. An image without
// pixels passes, so a caller that cares must check the size first.
bool allPixelsAre(const QImage& image, QRgb color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != color)
                return false;
    return true;
}

// The pixels of a tile that have exactly `color`.
QList<QPoint> pixelsOf(const QImage& tile, QRgb color) {
    // Points are collected row by row from the top left, so two lists from tiles of equal size can
    // be compared with == as if they were sets.
    QList<QPoint> points;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (tile.pixel(x, y) == color)
                points.append({x, y});
    return points;
}

using Setter = std::function<void(M_Degit&)>;

// One assignment per property, looked up by the names in the test rows. Keta and DegitSize get the
// values a new cell already has, so their rows show that assigning an equal value still marks the
// cell changed and draws it again.
const std::map<QString, Setter>& settersByName() {
    static const std::map<QString, Setter> setters{
        {"BaseForeColor", [](M_Degit& c) { c.setBaseForeColor(0x00404040); }},
        {"DegitForeColor", [](M_Degit& c) { c.setDegitForeColor(0x0030B0FF); }},
        {"FillZero", [](M_Degit& c) { c.setFillZero(2); }},
        {"ZeroMode", [](M_Degit& c) { c.setZeroMode(1); }},
        {"Shift", [](M_Degit& c) { c.setShift(1); }},
        {"Keta", [](M_Degit& c) { c.setKeta(4); }},
        {"DegitSize", [](M_Degit& c) { c.setDegitSize(0); }},
        {"DegitStyle", [](M_Degit& c) { c.setDegitStyle(2); }},
        {"Value", [](M_Degit& c) { c.setValue(8888); }},
        {"UserSet", [](M_Degit& c) { c.setUserSet(false); }},
        {"BackColor", [](M_Degit& c) { c.setBackColor(0x00101010); }},
    };
    return setters;
}

} // namespace

// Qt Test pairs a slot named X_data with the slot X: the first fills a table, then X runs once for
// each row and fetches its columns by name. A column name or type that differs between the two
// makes the fetch fail at run time, not at compile time.
class TestDegit : public QObject {
    Q_OBJECT
private slots:
    void startsWithDefaultsShowingOnlyTheBackground();
    void validatesAssignments_data();
    void validatesAssignments();
    void resizesToKetaAndDegitSize_data();
    void resizesToKetaAndDegitSize();
    void showsValue_data();
    void showsValue();
    void glyphsFallOnTheUnlitEight_data();
    void glyphsFallOnTheUnlitEight();
    void styleSelectsGlyphSet();
    void settersMarkChangedAndRedrawAsListed_data();
    void settersMarkChangedAndRedrawAsListed();
    void settingsShowAtTheNextDrawing_data();
    void settingsShowAtTheNextDrawing();
    void drawingNotYetReadShowsTheSettingsItWasAskedWith_data();
    void drawingNotYetReadShowsTheSettingsItWasAskedWith();
    void resetDegitLightsOrBlanksAndKeepsSettings_data();
    void resetDegitLightsOrBlanksAndKeepsSettings();
    void showSetDlgStoresTheDialogsValues_data();
    void showSetDlgStoresTheDialogsValues();
    void restoreAssignsWithoutChecksOrDrawing();
    void doubleClickRaisesDblClick_data();
    void doubleClickRaisesDblClick();
    void paintShowsTheSurface();
    void cellsOfOneLookHoldOneCopyOfTheirImages();
    void aCellDrawsInItsOwnColoursBesideOthers();
    void cellsShowingTheSamePictureHoldOneCopy();

private:
    // Shared by the cells of nearly all tests. The dialog test scripts a companion of its own, so
    // that its prepared answer and recorded calls stay apart from the others.
    ScriptedCompanion companion_;
};

void TestDegit::startsWithDefaultsShowingOnlyTheBackground() {
    M_Degit cell(companion_);
    QCOMPARE(cell.size(), QSize(52, 20));
    QCOMPARE(cell.surface().size(), QSize(52, 20));
    // Not even the unlit segments are there yet: the default BaseForeColor 0x969696 would show up
    // as pixels that differ from the 0x808080 background.
    QVERIFY(allPixelsAre(cell.surface(), qRgb(0x80, 0x80, 0x80)));
    const M_Degit::Stored s = cell.stored();
    QCOMPARE(s.BaseForeColor, 0x00969696u);
    QCOMPARE(s.DegitForeColor, 0x0072D2F8u);
    QCOMPARE(s.BackColor, 0x00808080u);
    QCOMPARE(s.Keta, int16_t(4));
    QCOMPARE(s.FillZero + s.ZeroMode + s.Shift + s.DegitSize + s.DegitStyle, 0);
    // The type is checked apart from the number because the zero rules treat an integer 0 and the
    // text "0" differently.
    QCOMPARE(s.Value.typeId(), QMetaType::Int);
    QCOMPARE(s.Value.toInt(), 0);
    QVERIFY(s.UserSet);
    QVERIFY(!cell.isChanged());
    QCOMPARE(cell.charExtra(), 0);
    QVERIFY(cell.digitBold());
}

// The expected values show three kinds of check: a fallback to a default, a limit that depends on
// Keta, and none at all. Negative ZeroMode and FillZero pass unchanged, as their checks work on
// the upper side.
void TestDegit::validatesAssignments_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("assigned");
    QTest::addColumn<int>("stored");
    QTest::newRow("Keta 0") << "Keta" << 4 << 0 << 4;
    QTest::newRow("Keta 16") << "Keta" << 4 << 16 << 4;
    // Starting from Keta 2 shows that a bad count falls back to 4 and does not keep the previous
    // value.
    QTest::newRow("Keta -3") << "Keta" << 2 << -3 << 4;
    QTest::newRow("Keta 1") << "Keta" << 4 << 1 << 1;
    QTest::newRow("Keta 15") << "Keta" << 4 << 15 << 15;
    QTest::newRow("DegitSize 7") << "DegitSize" << 4 << 7 << 0;
    QTest::newRow("DegitSize -1") << "DegitSize" << 4 << -1 << 0;
    QTest::newRow("DegitSize 3") << "DegitSize" << 4 << 3 << 3;
    QTest::newRow("ZeroMode 4") << "ZeroMode" << 4 << 4 << 0;
    QTest::newRow("ZeroMode 9") << "ZeroMode" << 4 << 9 << 0;
    QTest::newRow("ZeroMode 3") << "ZeroMode" << 4 << 3 << 3;
    QTest::newRow("ZeroMode -1 kept") << "ZeroMode" << 4 << -1 << -1;
    QTest::newRow("FillZero 9 above Keta") << "FillZero" << 4 << 9 << 4;
    // FillZero is capped at the number of positions: 3 becomes 2 when Keta is 2, and 9 becomes 4
    // when Keta is 4.
    QTest::newRow("FillZero 3 with Keta 2") << "FillZero" << 2 << 3 << 2;
    QTest::newRow("FillZero 4") << "FillZero" << 4 << 4 << 4;
    QTest::newRow("FillZero -2 kept") << "FillZero" << 4 << -2 << -2;
    QTest::newRow("Shift 9") << "Shift" << 4 << 9 << 3;
    QTest::newRow("Shift -2") << "Shift" << 4 << -2 << 0;
    QTest::newRow("Shift 3") << "Shift" << 4 << 3 << 3;
    // Shift is held within 0 to Keta - 1, so that at least one position stays in use: with Keta 2
    // the largest is 1, with Keta 4 it is 3.
    QTest::newRow("Shift 2 with Keta 2") << "Shift" << 2 << 2 << 1;
    QTest::newRow("DegitStyle 9 unchecked") << "DegitStyle" << 4 << 9 << 9;
    QTest::newRow("DegitStyle -5 unchecked") << "DegitStyle" << 4 << -5 << -5;
}

void TestDegit::validatesAssignments() {
    QFETCH(QString, property);
    QFETCH(int, keta);
    QFETCH(int, assigned);
    QFETCH(int, stored);
    M_Degit cell(companion_);
    // Keta has to be set first, because FillZero and Shift are limited against the Keta in force
    // at the moment they are assigned.
    cell.setKeta(int16_t(keta));
    const auto value = int16_t(assigned);
    // Each entry assigns and then, after the comma operator, returns what the getter reads.
    // Building the map runs none of them; just the entry picked by at() touches the cell.
    const std::map<QString, std::function<int()>> assign{
        {"Keta", [&] { return cell.setKeta(value), cell.Keta(); }},
        {"DegitSize", [&] { return cell.setDegitSize(value), cell.DegitSize(); }},
        {"ZeroMode", [&] { return cell.setZeroMode(value), cell.ZeroMode(); }},
        {"FillZero", [&] { return cell.setFillZero(value), cell.FillZero(); }},
        {"Shift", [&] { return cell.setShift(value), cell.Shift(); }},
        {"DegitStyle", [&] { return cell.setDegitStyle(value), cell.DegitStyle(); }},
    };
    QCOMPARE(assign.at(property)(), stored);
}

void TestDegit::resizesToKetaAndDegitSize_data() {
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("shown");
    // The width is Keta times the width of one position: 4 x 13 = 52 here, 4 x 17 = 68 for size 1,
    // 15 x 19 = 285 for size 2 and 3 x 11 = 33 for size 3.
    QTest::newRow("fare cell") << 4 << 0 << QSize(52, 20) << "2345";
    QTest::newRow("Keta 0 reads as 4") << 0 << 0 << QSize(52, 20) << "2345";
    QTest::newRow("DegitSize 7 reads as 0") << 4 << 7 << QSize(52, 20) << "2345";
    // A value too long for the cell loses its leading digits: 12345 leaves 45 in two positions.
    QTest::newRow("clock cell") << 2 << 0 << QSize(26, 20) << "45";
    QTest::newRow("size 1") << 4 << 1 << QSize(68, 26) << "2345";
    QTest::newRow("size 2, 15 positions") << 15 << 2 << QSize(285, 29) << "          12345";
    QTest::newRow("size 3") << 3 << 3 << QSize(33, 15) << "345";
}

void TestDegit::resizesToKetaAndDegitSize() {
    QFETCH(int, keta);
    QFETCH(int, degitSize);
    QFETCH(QSize, size);
    QFETCH(QString, shown);
    M_Degit cell(companion_);
    // The value comes before the size settings, so the setters of DegitSize and Keta must
    // themselves resize the buffer and draw the value again.
    cell.setValue(12345);
    cell.setDegitSize(int16_t(degitSize));
    cell.setKeta(int16_t(keta));
    QCOMPARE(cell.size(), size);
    QCOMPARE(cell.surface().size(), size);
    QCOMPARE(DegitReader::shown(cell), shown);
}

void TestDegit::showsValue_data() {
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    const QVariant empty = QString("");
    const QVariant blank = QString(" ");
    QTest::newRow("150") << 4 << 0 << 0 << 0 << QVariant(150) << " 150";
    QTest::newRow("5 FillZero 2") << 4 << 0 << 2 << 0 << QVariant(5) << "  05";
    // Shift moves the text to the left after padding: 5 becomes 05, and one free position then
    // follows it.
    QTest::newRow("5 FillZero 2 Shift 1") << 4 << 0 << 2 << 1 << QVariant(5) << " 05 ";
    QTest::newRow("0 Shift 3 ZeroMode 1") << 4 << 1 << 0 << 3 << QVariant(0) << "0   ";
    QTest::newRow("five digits") << 4 << 0 << 0 << 0 << QVariant(12345) << "2345";
    // Padding counts digits and not the sign, so -1 with FillZero 3 takes four positions.
    QTest::newRow("-1 FillZero 3") << 4 << 0 << 3 << 0 << QVariant(-1) << "-001";
    QTest::newRow("clock 7 FillZero 2") << 2 << 0 << 2 << 0 << QVariant(7) << "07";
    QTest::newRow("clock 7 FillZero 0") << 2 << 0 << 0 << 0 << QVariant(7) << " 7";
    QTest::newRow("FillZero -2 pads nothing") << 4 << 0 << -2 << 0 << QVariant(5) << "   5";
    // Modes 1 and 3 show a zero, modes 0 and 2 blank it; modes 2 and 3 turn -1 into 0. In mode 2 a
    // real 0 is therefore blank while -1 appears as 0, so the zero made from -1 must not go
    // through the blanking rule.
    for (int mode = 0; mode <= 3; ++mode) {
        const bool zeroShown = mode == 1 || mode == 3;
        const bool minusOneAsZero = mode >= 2;
        const QByteArray m = QByteArray::number(mode);
        QTest::newRow("0 ZeroMode " + m)
            << 4 << mode << 0 << 0 << QVariant(0) << (zeroShown ? "   0" : "    ");
        QTest::newRow("0.0 ZeroMode " + m)
            << 4 << mode << 0 << 0 << QVariant(0.0) << (zeroShown ? "   0" : "    ");
        QTest::newRow("-1 ZeroMode " + m)
            << 4 << mode << 0 << 0 << QVariant(-1) << (minusOneAsZero ? "   0" : "  -1");
        // An empty text follows the zero rule of the mode, just as the number 0 does.
        QTest::newRow("\"\" ZeroMode " + m)
            << 4 << mode << 0 << 0 << empty << (zeroShown ? "   0" : "    ");
        // A single space is the way to keep a cell blank: unlike the empty text, it shows nothing
        // in any of the four modes, and the next row shows that padding does not fill it either.
        QTest::newRow("\" \" ZeroMode " + m) << 4 << mode << 0 << 0 << blank << "    ";
        QTest::newRow("\" \" FillZero 3 ZeroMode " + m) << 4 << mode << 3 << 0 << blank << "    ";
    }
    QTest::newRow("\"\" ZeroMode 1 FillZero 2") << 4 << 1 << 2 << 0 << empty << "  00";
    QTest::newRow("negative ZeroMode: no rule") << 4 << -1 << 0 << 0 << QVariant(0) << "   0";
    // The zero and -1 rules look at numbers, not at text that reads like one: the number 0 would
    // be blank in mode 0, and in mode 2 the number -1 would show as 0.
    QTest::newRow("text \"0\" is not zero") << 4 << 0 << 0 << 0 << QVariant("0") << "   0";
    QTest::newRow("text \"-1\" is not -1") << 4 << 2 << 0 << 0 << QVariant("-1") << "  -1";
    // Surrounding spaces are dropped before numeric text is padded: " 12 " gives 012.
    QTest::newRow("numeric text padded") << 4 << 0 << 3 << 0 << QVariant(" 12 ") << " 012";
    // The decimal point takes a position of its own but has no glyph, so it reads back as a space.
    QTest::newRow("double shortest") << 4 << 0 << 0 << 0 << QVariant(1.5) << " 1 5";
    // Padding turns the number into a whole one, with the half rounded up here: 2.5 becomes 3 and
    // then 03. Without padding, as in the row above, the fraction stays.
    QTest::newRow("double rounded by padding") << 4 << 0 << 2 << 0 << QVariant(2.5) << "  03";
    QTest::newRow("whole double") << 4 << 0 << 0 << 0 << QVariant(990.0) << " 990";
    // Text that is not a number ignores FillZero. The first letter reads back as a capital since
    // that is the shape the segments draw for it.
    QTest::newRow("letters, no padding") << 4 << 0 << 3 << 0 << QVariant("abc") << " Abc";
    QTest::newRow("character without glyph") << 4 << 0 << 0 << 0 << QVariant("1#2") << " 1 2";
    QTest::newRow("lamp test text") << 4 << 0 << 0 << 0 << QVariant("8888") << "8888";
}

void TestDegit::showsValue() {
    QFETCH(int, keta);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    M_Degit cell(companion_);
    cell.setDegitStyle(1);
    // Keta precedes FillZero and Shift, which are limited against it, and the value comes last
    // because assigning ZeroMode, FillZero or Shift draws nothing by itself.
    cell.setKeta(int16_t(keta));
    cell.setZeroMode(int16_t(zeroMode));
    cell.setFillZero(int16_t(fillZero));
    cell.setShift(int16_t(shift));
    cell.setValue(value);
    QCOMPARE(DegitReader::shown(cell), shown);
    // A second reading that does not rely on matching pictures: a position has lit pixels exactly
    // where the expected text has something other than a space.
    for (int i = 0; i < keta; ++i)
        QCOMPARE(DegitReader::isLit(cell, i), shown[i] != u' ');
    QCOMPARE(cell.Value(), value); // the rules work on a copy
    // QVariant can call numbers of different types equal, so the type is compared separately to
    // catch a value that was converted in place.
    QCOMPARE(cell.Value().typeId(), value.typeId());
}

void TestDegit::glyphsFallOnTheUnlitEight_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("degitSize");
    for (int style : {0, 1, 2})
        for (int size = 0; size <= 3; ++size)
            QTest::addRow("style %d size %d", style, size) << style << size;
}

void TestDegit::glyphsFallOnTheUnlitEight() {
    QFETCH(int, style);
    QFETCH(int, degitSize);
    // Colours with three different channels, so that a red/blue swap shows.
    M_Degit cell(companion_);
    cell.setDegitStyle(int16_t(style));
    cell.setDegitSize(int16_t(degitSize));
    cell.setBackColor(0x00302010);
    cell.setBaseForeColor(0x00605040);
    cell.setDegitForeColor(0x0030B0FF);
    const QRgb back = qRgb(0x10, 0x20, 0x30);
    const QRgb base = qRgb(0x40, 0x50, 0x60);
    const QRgb lit = qRgb(0xFF, 0xB0, 0x30);

    const QImage unlit = DegitReader::reference(cell, u' ');
    // All segments are drawn in the unlit colour at a blank position, so its exact BaseForeColor
    // pixels map the area that glyphs may light.
    const QList<QPoint> eight = pixelsOf(unlit, base);
    QVERIFY(!eight.isEmpty());
    QCOMPARE(unlit.pixel(0, 0), back);

    const QString known = DegitReader::knownCharacters();
    QList<QImage> seen;
    for (const QChar c : known) {
        const QImage tile = DegitReader::reference(cell, c);
        QCOMPARE(tile.size(), M_Degit::positionSize(degitSize));
        // The fully lit pixels of a glyph are fully lit pixels of the unlit "8"; the lit "8"
        // covers exactly the unlit one.
        const QList<QPoint> full = pixelsOf(tile, lit);
        // A space is the one known character without fully lit pixels; for the others an empty
        // list would let the loop below pass without checking anything.
        QCOMPARE(full.isEmpty(), c == u' ');
        // Pixels blended at segment edges match neither colour exactly and are left out, so the
        // comparison rests on full-strength pixels.
        for (const QPoint& p : full)
            QVERIFY2(eight.contains(p), qPrintable(QStringLiteral("'%1' outside the 8").arg(c)));
        if (c == u'8') {
            QCOMPARE(full, eight);
            QVERIFY(pixelsOf(tile, base).isEmpty());
        }
        // DegitReader identifies a character by its exact picture, so two characters with equal
        // tiles would make its answers ambiguous.
        QVERIFY2(!seen.contains(tile),
                 qPrintable(QStringLiteral("'%1' looks like another").arg(c)));
        seen.append(tile);
    }
    // Relies on the space being the first of the known characters.
    QCOMPARE(seen.first(), unlit);
}

void TestDegit::styleSelectsGlyphSet() {
    auto lampTest = [this](int style) {
        M_Degit cell(companion_);
        cell.setDegitStyle(int16_t(style));
        cell.setValue(QStringLiteral("8888"));
        return cell.surface();
    };
    const QImage a = lampTest(0);
    const QImage b = lampTest(1);
    const QImage c = lampTest(2);
    QVERIFY(a != b);
    QVERIFY(b != c);
    QVERIFY(a != c);
    // The setter keeps an unknown style number as it is; the drawing then falls back to the glyphs
    // of style 0.
    QCOMPARE(lampTest(7), a);
    QCOMPARE(lampTest(-1), a);
}

void TestDegit::settersMarkChangedAndRedrawAsListed_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("redraws");
    for (const char* name : {"BaseForeColor", "DegitForeColor", "Keta", "DegitSize", "DegitStyle",
                             "Value", "BackColor"})
        QTest::newRow(name) << name << true;
    for (const char* name : {"FillZero", "ZeroMode", "Shift", "UserSet"})
        QTest::newRow(name) << name << false;
}

void TestDegit::settersMarkChangedAndRedrawAsListed() {
    QFETCH(QString, property);
    QFETCH(bool, redraws);
    M_Degit cell(companion_);
    // With the default ZeroMode 0 an empty text leaves all positions unlit. The assignment also
    // marks the cell changed, and the restore below has to clear that mark again.
    cell.setValue(QStringLiteral(""));
    const QImage blank = cell.surface();
    // A stored lamp test that has not been drawn yet: any drawing now lights every position.
    M_Degit::Stored lampTest = cell.stored();
    lampTest.Value = QStringLiteral("8888");
    cell.restore(lampTest);
    QVERIFY(!cell.isChanged());
    // restore() has stored 8888 without drawing it. From here on the picture tells whether a
    // drawing took place: blank means none, 8888 means one.
    QCOMPARE(cell.surface(), blank);

    // The property's own effect on the digits does not matter here, as the values in the table
    // leave four positions showing 8888 once they are drawn.
    settersByName().at(property)(cell);
    QVERIFY(cell.isChanged());
    if (redraws) {
        QCOMPARE(DegitReader::shown(cell), QStringLiteral("8888"));
    } else {
        QCOMPARE(cell.surface(), blank);
    }
}

void TestDegit::settingsShowAtTheNextDrawing_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("next");
    QTest::newRow("ZeroMode") << "ZeroMode"
                              << "    ";
    QTest::newRow("FillZero") << "FillZero"
                              << " 000";
    // The 0 sits in the last position and moves two to the left.
    QTest::newRow("Shift") << "Shift"
                           << " 0  ";
    QTest::newRow("UserSet") << "UserSet"
                             << "   0";
}

void TestDegit::settingsShowAtTheNextDrawing() {
    QFETCH(QString, property);
    QFETCH(QString, next);
    M_Degit cell(companion_);
    cell.setZeroMode(1);
    cell.setValue(0);
    // Reading the picture here makes sure it has been drawn before the setting changes; the next
    // test leaves this read out on purpose.
    QCOMPARE(DegitReader::shown(cell), QStringLiteral("   0"));
    const std::map<QString, Setter> change{
        {"ZeroMode", [](M_Degit& c) { c.setZeroMode(0); }},
        {"FillZero", [](M_Degit& c) { c.setFillZero(3); }},
        {"Shift", [](M_Degit& c) { c.setShift(2); }},
        {"UserSet", [](M_Degit& c) { c.setUserSet(false); }},
    };
    change.at(property)(cell);
    QCOMPARE(DegitReader::shown(cell), QStringLiteral("   0"));
    // Assigning the same value again is enough to ask for a new drawing, which now uses the
    // changed setting. For UserSet the picture stays the same, as it has no part in the drawing.
    cell.setValue(cell.Value());
    QCOMPARE(DegitReader::shown(cell), next);
}

void TestDegit::drawingNotYetReadShowsTheSettingsItWasAskedWith_data() {
    QTest::addColumn<QString>("property");
    for (const char* name : {"ZeroMode", "FillZero", "Shift", "restore"})
        QTest::newRow(name) << name;
}

// The picture is drawn when it is first needed: a change that draws nothing, made before then,
// still does not show in it.
void TestDegit::drawingNotYetReadShowsTheSettingsItWasAskedWith() {
    QFETCH(QString, property);
    M_Degit cell(companion_);
    cell.setZeroMode(1);
    // Nothing may read the surface between this line and the change below, otherwise the drawing
    // would no longer be pending and the test would repeat the previous one.
    cell.setValue(0);
    const std::map<QString, Setter> change{
        {"ZeroMode", [](M_Degit& c) { c.setZeroMode(0); }},
        {"FillZero", [](M_Degit& c) { c.setFillZero(3); }},
        {"Shift", [](M_Degit& c) { c.setShift(2); }},
        {"restore",
         [](M_Degit& c) {
             // Even a stored value replaced by restore() must stay out of the pending picture: it
             // shows the earlier 0, not 8888.
             M_Degit::Stored lampTest = c.stored();
             lampTest.Value = QStringLiteral("8888");
             c.restore(lampTest);
         }},
    };
    change.at(property)(cell);
    QCOMPARE(DegitReader::shown(cell), QStringLiteral("   0"));
}

void TestDegit::resetDegitLightsOrBlanksAndKeepsSettings_data() {
    QTest::addColumn<bool>("allLit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lamp test") << true << "8888"
                               << "8888";
    QTest::newRow("blank") << false << ""
                           << "    ";
}

void TestDegit::resetDegitLightsOrBlanksAndKeepsSettings() {
    QFETCH(bool, allLit);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    M_Degit cell(companion_);
    // These settings would show if ResetDegit applied them: an empty text in ZeroMode 3 normally
    // appears as a zero, and here FillZero 2 would pad it. The blank row expects four unlit
    // positions instead.
    cell.setShift(2);
    cell.setZeroMode(3);
    cell.setFillZero(2);
    cell.setValue(150);
    cell.ResetDegit(allLit);
    QCOMPARE(DegitReader::shown(cell), shown);
    // ResetDegit replaces the number 150 with a text, 8888 or empty, so the value before it is not
    // kept.
    QCOMPARE(cell.Value().typeId(), QMetaType::QString);
    QCOMPARE(cell.Value().toString(), value);
    QCOMPARE(cell.Shift(), int16_t(2));
    QCOMPARE(cell.ZeroMode(), int16_t(3));
    QCOMPARE(cell.FillZero(), int16_t(2));
}

void TestDegit::showSetDlgStoresTheDialogsValues_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<QString>("shown");
    // The answer is taken unchecked: ZeroMode 7 would read as 0 through the setter.
    QTest::newRow("confirmed") << true << 1 << 7 << 1 << 3 << "005 ";
    // When cancelled, the cell keeps its own ZeroMode 1, Shift 0 and FillZero 0. When confirmed, 5
    // is padded to 005 and moved one to the left.
    QTest::newRow("cancelled") << false << 0 << 1 << 0 << 0 << "   5";
}

void TestDegit::showSetDlgStoresTheDialogsValues() {
    QFETCH(bool, confirm);
    QFETCH(int, result);
    QFETCH(int, zeroMode);
    QFETCH(int, shift);
    QFETCH(int, fillZero);
    QFETCH(QString, shown);
    ScriptedCompanion companion;
    // The answer carries the same settings in both rows, so the cancelled row shows that they are
    // ignored without confirmation.
    companion.cellSettingsAnswer = {confirm, 7, 1, 3};
    M_Degit cell(companion);
    cell.setZeroMode(1);
    cell.setValue(QStringLiteral(""));
    // Stored but not yet drawn: the dialog draws whatever its result.
    M_Degit::Stored settings = cell.stored();
    settings.Value = 5;
    cell.restore(settings);

    QCOMPARE(cell.ShowSetDlg(), result);
    QCOMPARE(companion.cellSettingsCalls.size(), 1);
    const ScriptedCompanion::CellSettingsCall call = companion.cellSettingsCalls.first();
    // The dialog is opened with the cell's settings from before the answer, including Keta, which
    // it receives but does not give back.
    QCOMPARE(call.keta, int16_t(4));
    QCOMPARE(call.zeroMode, int16_t(1));
    QCOMPARE(call.shift, int16_t(0));
    QCOMPARE(call.fillZero, int16_t(0));
    QCOMPARE(cell.ZeroMode(), int16_t(zeroMode));
    QCOMPARE(cell.Shift(), int16_t(shift));
    QCOMPARE(cell.FillZero(), int16_t(fillZero));
    QCOMPARE(DegitReader::shown(cell), shown);
    // Settings taken from the dialog do not mark the cell changed, unlike the same assignments
    // made through the setters.
    QVERIFY(!cell.isChanged());
}

void TestDegit::restoreAssignsWithoutChecksOrDrawing() {
    M_Degit cell(companion_);
    const QImage before = cell.surface();
    // Fields not assigned below, such as Keta and DegitSize, keep the defaults of Stored, which is
    // why the cell's size stays 52 x 20.
    M_Degit::Stored stored;
    stored.BaseForeColor = 0x00202020;
    stored.DegitForeColor = 0x000000FF;
    // The setters would turn both nines into something else: FillZero into 4, the Keta, and
    // ZeroMode into 0.
    stored.FillZero = 9;
    stored.ZeroMode = 9;
    stored.DegitStyle = 1;
    stored.Value = 0;
    stored.UserSet = false;
    stored.BackColor = 0x00000000;
    cell.restore(stored);
    QCOMPARE(cell.surface(), before);
    QCOMPARE(cell.size(), QSize(52, 20));
    QVERIFY(!cell.isChanged());
    QCOMPARE(cell.FillZero(), int16_t(9));
    QCOMPARE(cell.ZeroMode(), int16_t(9));
    QVERIFY(!cell.UserSet());
    QCOMPARE(cell.stored().DegitForeColor, 0x000000FFu);

    // The next drawing uses the unchecked settings: no zero rule, nine digits of padding.
    cell.setBaseForeColor(0x00303030);
    // The value 0 is padded to nine zeros and the last four fit. ZeroMode 0 would have blanked it,
    // so the digits prove that the stored 9 is in use and matches no rule.
    QCOMPARE(DegitReader::shown(cell), QStringLiteral("0000"));
    QCOMPARE(cell.surface().pixel(0, cell.height() - 1), qRgb(0, 0, 0));
}

void TestDegit::doubleClickRaisesDblClick_data() {
    QTest::addColumn<bool>("userSet");
    QTest::newRow("UserSet") << true;
    QTest::newRow("not UserSet") << false;
}

void TestDegit::doubleClickRaisesDblClick() {
    QFETCH(bool, userSet);
    M_Degit cell(companion_);
    cell.setUserSet(userSet);
    cell.show();
    // The window has to be exposed before mouse events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    QSignalSpy spy(&cell, &M_Degit::DblClick);
    QTest::mouseDClick(&cell, Qt::LeftButton, {}, QPoint(20, 10));
    // UserSet does not hold the signal back: both rows expect it, and the second double click, at
    // another place, brings the total to 2.
    QCOMPARE(spy.count(), 1);
    QTest::mouseDClick(&cell, Qt::LeftButton, {}, QPoint(40, 5));
    QCOMPARE(spy.count(), 2);
}

void TestDegit::paintShowsTheSurface() {
    M_Degit cell(companion_);
    cell.setDegitStyle(1);
    cell.setValue(150);
    // The grab is converted to RGB32 because QImage's comparison depends on the format as well as
    // on the pixels.
    const QImage painted = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(painted, cell.surface());
    QCOMPARE(rgbOf(cell.BackColor()), painted.pixel(0, cell.height() - 1));
}

void TestDegit::cellsOfOneLookHoldOneCopyOfTheirImages() {
    DegitGlyphCache::Look look;
    look.box = M_Degit::positionSize(1);
    const QSize layer(4 * look.box.width(), look.box.height());
    const QRgb red = qRgb(0xFF, 0, 0);
    DegitGlyphCache first;
    DegitGlyphCache second;
    const auto glyphOf = [&](DegitGlyphCache& cache, QRgb color) {
        // constBits() gives the address of the pixel data without detaching; bits() could make a
        // private copy and so hide the sharing this test looks for.
        return cache.glyph(look, DegitGlyphCache::Lit, color, 0x7f).constBits();
    };
    const auto baseOf = [&](DegitGlyphCache& cache, QRgb back) {
        return cache.baseLayer(look, layer, back, qRgb(0x40, 0x40, 0x40), 4, look.box.width())
            .constBits();
    };
    QCOMPARE(glyphOf(first, red), glyphOf(second, red));
    QCOMPARE(baseOf(first, qRgb(0, 0, 0)), baseOf(second, qRgb(0, 0, 0)));
    // Colour is part of what tells images apart, for glyphs as for base layers: another lit or
    // background colour must give another buffer.
    QVERIFY(glyphOf(first, qRgb(0, 0, 0xFF)) != glyphOf(second, red));
    QVERIFY(baseOf(first, qRgb(0x10, 0x10, 0x10)) != baseOf(second, qRgb(0, 0, 0)));
}

// Another cell of the same look changing its colours and style leaves this one's drawing alone.
void TestDegit::aCellDrawsInItsOwnColoursBesideOthers() {
    M_Degit cell(companion_);
    M_Degit other(companion_);
    for (M_Degit* each : {&cell, &other}) {
        each->setKeta(4);
        each->setValue(1234);
    }
    QCOMPARE(DegitReader::shown(other), QStringLiteral("1234"));
    // From here the two cells differ in all three colours and in style, while cell keeps the
    // defaults. The read after it checks that other still shows its digits in the new look.
    other.setBackColor(0x00302010);
    other.setBaseForeColor(0x00605040);
    other.setDegitForeColor(0x0030B0FF);
    other.setDegitStyle(2);
    QCOMPARE(DegitReader::shown(other), QStringLiteral("1234"));

    cell.setValue(5678);
    QCOMPARE(DegitReader::shown(cell), QStringLiteral("5678"));
    const QImage drawn = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Makes sure digits were really drawn, since the absence of foreign colours below would also
    // hold for a blank picture.
    QVERIFY(!pixelsOf(drawn, rgbOf(cell.DegitForeColor())).isEmpty());
    // The three colours given to other, written as red, green, blue: its background, its unlit
    // segments and its lit ones.
    for (const QRgb foreign : {qRgb(0x10, 0x20, 0x30), qRgb(0x40, 0x50, 0x60),
                               qRgb(0xFF, 0xB0, 0x30)})
        QVERIFY(pixelsOf(drawn, foreign).isEmpty());
}

// The copy is shared, never drawn over: a cell that changes leaves the other cells' picture and a
// picture read earlier as they were.
void TestDegit::cellsShowingTheSamePictureHoldOneCopy() {
    M_Degit first(companion_);
    M_Degit second(companion_);
    for (M_Degit* each : {&first, &second})
        each->setValue(150);
    // Equal addresses mean that both cells use one buffer, not merely two buffers with equal
    // pixels.
    QCOMPARE(first.surface().constBits(), second.surface().constBits());
    // Copying a QImage shares its pixels, so this copy would change too if a cell drew straight
    // into the shared buffer.
    const QImage read = first.surface();

    second.setValue(990);
    QCOMPARE(DegitReader::shown(first), QStringLiteral(" 150"));
    QCOMPARE(DegitReader::shown(second), QStringLiteral(" 990"));
    QCOMPARE(first.surface(), read);
    QVERIFY(first.surface().constBits() != second.surface().constBits());

    // Sharing is not fixed when a cell is made: a cell that later comes to show a picture another
    // one holds takes up that same buffer.
    first.setValue(990);
    QCOMPARE(first.surface().constBits(), second.surface().constBits());
    M_Degit third(companion_);
    third.setValue(150);
    // Compared by pixels and not by address: the picture of 150 must come out the same, whether it
    // is drawn again or found again.
    QCOMPARE(third.surface(), read);
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDegit)
#include "test_degit.moc"
