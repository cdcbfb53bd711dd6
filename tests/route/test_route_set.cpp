// Route entry on the keypad and the lists, and the route set behind both "リセット" buttons: the
// chime first, the lamp test, the first stop, and refusals that leave everything as it was.
#include "AppIdentity.h"
#include "RouteFixture.h"

#include <QListWidget>

namespace {

// The colour number keeps red in its lowest byte, then green, then blue: 0x0080C0FF comes out as
// red 0xFF, green 0xC0, blue 0x80. Whatever stands above the blue byte is dropped.
QRgb rgbOf(uint32_t colorRef) {
    return qRgb(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// Counts exact matches, so a pixel blended between two colours counts for neither of them.
int pixelsOf(const QImage& image, uint32_t colorRef) {
    // RGB32 stores each pixel as one 32-bit QRgb, which the cast of the scan line below relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The alpha byte is masked off here and in the loop, so that two pixels compare by colour
    // alone.
    const QRgb wanted = rgbOf(colorRef) & 0xFFFFFF;
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += (line[x] & 0xFFFFFF) == wanted;
    }
    return count;
}

// What a cell shows at one moment: its value and how many of its pixels are lit or unlit.
struct CellLook {
    QVariant value;
    int lit = 0;
    int unlit = 0;
};

// Both counts are taken from the cell's own surface in the cell's own two colours, so they tell
// lit from unlit segments as long as those colours differ.
CellLook lookOf(const M_Degit& cell) {
    return {cell.Value(), pixelsOf(cell.surface(), cell.DegitForeColor()),
            pixelsOf(cell.surface(), cell.BaseForeColor())};
}

// The values a cell held each time it was painted on screen.
class PaintSpy final : public QObject {
public:
    // The spy keeps a reference, so the cell must outlive it. Qt drops the filter by itself when
    // the spy is destroyed.
    explicit PaintSpy(M_Degit& cell) : cell_(cell) { cell.installEventFilter(this); }
    QVariantList valuesPainted;

protected:
    // A filter sees the event before the cell does, so the value noted is the one about to be
    // painted. Returning false lets the painting go on; returning true would swallow it and leave
    // the screen stale.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            valuesPainted.append(cell_.Value());
        return false;
    }

private:
    M_Degit& cell_;
};

Message dataMessage(const QString& text) {
    return {AppIdentity::executableBaseName(), text, MsgIcon::None, MsgButtons::Ok};
}

// A failed QCOMPARE returns from this helper alone: a wrong size is reported and the loop is not
// entered, so no index runs past the shorter list, but the calling test carries on to its next
// line.
void compareMessages(const QList<Message>& shown, const QList<Message>& expected) {
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown[i].title, expected[i].title);
        QCOMPARE(shown[i].text, expected[i].text);
        QCOMPARE(shown[i].icon, expected[i].icon);
        QCOMPARE(shown[i].buttons, expected[i].buttons);
    }
}

QList<SoundRequest> routeSetChime(const RouteFixture& f) {
    return {{f.sound("route_set.wav"), QStringLiteral("S1"), 0, 0}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// it is named after. Each test builds its own RouteFixture, so nothing carries over from one test
// or row to the next.
class TestRouteSet : public QObject {
    Q_OBJECT
private slots:
    void keypadEntry_data();
    void keypadEntry();
    void everyKeyPlaysTheResetChimeFirst();
    void listClicksPlayTheirChimes();
    void lampTestLightsEverySegmentThenShowsTheFirstStop();
    void sectionIsClamped_data();
    void sectionIsClamped();
    void routeTextKeepsLeadingZerosAndNamesTheFile();
    void listFrameJoinsSelectedDigits();
    void ticketDateIsFixedAtRouteSet_data();
    void ticketDateIsFixedAtRouteSet();
    void refusedLoadLeavesBoardAndRouteUnchanged_data();
    void refusedLoadLeavesBoardAndRouteUnchanged();
    void refusedFirstRouteKeepsTheDataButtonsDisabled();
};

// Keys 0 to 9 are digits, 10 turns the entry to the route and 11 to the section. Turning to a
// target also empties it.
void TestRouteSet::keypadEntry_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("targetIsRoute");

    // No target key is pressed here, so the digits land wherever the entry points at the start,
    // which is the section.
    QTest::newRow("digits at start go to the section") << QList<int>{4, 2} << ""
                                                       << "42" << false;
    // The sixth digit is dropped. It does not push the first one out, which would give "23456".
    QTest::newRow("route keeps five digits") << QList<int>{10, 1, 2, 3, 4, 5, 6} << "12345"
                                             << "" << true;
    QTest::newRow("section keeps three digits") << QList<int>{11, 9, 8, 7, 6} << ""
                                                << "987" << false;
    QTest::newRow("section full at start") << QList<int>{1, 2, 3, 4} << ""
                                           << "123" << false;
    QTest::newRow("route key clears the route") << QList<int>{10, 1, 2, 10, 3} << "3"
                                                << "" << true;
    QTest::newRow("section key clears the section") << QList<int>{4, 5, 11, 6} << ""
                                                    << "6" << false;
    // The route becomes "007" and the section "05". The closing 10 turns back to the route and so
    // empties it, while the section keeps its text.
    QTest::newRow("each target keeps its digits") << QList<int>{10, 0, 0, 7, 11, 0, 5, 10} << ""
                                                  << "05" << true;
    // Six zeros leave five: the entry is text with a length limit, not a number that would
    // collapse to 0.
    QTest::newRow("zeros are digits") << QList<int>{10, 0, 0, 0, 0, 0, 0} << "00000"
                                      << "" << true;
}

void TestRouteSet::keypadEntry() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(bool, targetIsRoute);
    RouteFixture f;
    for (const int key : keys)
        f.press(key);
    QCOMPARE(f.panel.Label2[0]->text(), route);
    QCOMPARE(f.panel.Label2[2]->text(), section);
    QCOMPARE(f.panel.Label2[1]->text(), QStringLiteral("-"));
    QCOMPARE(f.panel.routeEntry().KeyTarget() == RouteEntry::Target::Route, targetIsRoute);
}

// Twelve presses, keys 0 to 11, must give twelve equal requests, the two target keys included.
void TestRouteSet::everyKeyPlaysTheResetChimeFirst() {
    RouteFixture f;
    const SoundRequest reset{f.sound("reset.wav"), QStringLiteral("S1"), 0, 0};
    for (int key = 0; key <= 11; ++key)
        f.press(key);
    QCOMPARE(f.sounds, QList<SoundRequest>(12, reset));
    // Ignored digits chime too.
    f.sounds.clear();
    f.keyIn(QStringLiteral("1234567"), QString());
    // Seven of the nine chimes belong to the digits, although the last two digits are refused. The
    // other two come from the further presses keyIn makes.
    QCOMPARE(f.sounds.size(), 9);
    QCOMPARE(f.panel.Label2[0]->text(), QStringLiteral("12345"));
}

// The lists of the route and section frames are changed through setCurrentRow, which moves the
// selection as a click would. List2 answers with the reset chime and List3 with the route-set
// chime.
void TestRouteSet::listClicksPlayTheirChimes() {
    RouteFixture f;
    f.panel.List2[4]->setCurrentRow(3);
    f.panel.List2[0]->setCurrentRow(1);
    f.panel.List3[2]->setCurrentRow(9);
    const QList<SoundRequest> expected{{f.sound("reset.wav"), QStringLiteral("S1"), 0, 0},
                                       {f.sound("reset.wav"), QStringLiteral("S1"), 0, 0},
                                       {f.sound("route_set.wav"), QStringLiteral("S1"), 0, 0}};
    QCOMPARE(f.sounds, expected);
    QCOMPARE(f.pauses, QList<int>{}); // a selection does not set the route
}

// The pause hook only takes notes and the checks follow after setRoute has returned, because a
// failing QCOMPARE inside the lambda would leave the lambda but not the test.
void TestRouteSet::lampTestLightsEverySegmentThenShowsTheFirstStop() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("7"), makeRoute(4));
    QList<CellLook> during;
    QString stripDuring;
    QList<SoundRequest> soundsBefore;
    bool buttonsEnabledDuring = true;
    // Cell 40 is the last on the board, so having it painted with 8888 before the pause means the
    // painting did not stop part of the way.
    PaintSpy paints(*f.board.Degit[40]);
    QVariant lastPaintedBeforePause;
    f.duringPause = [&] {
        // With nothing painted the index is -1, for which value() gives an invalid QVariant. The
        // comparison with 8888 then fails in an orderly way instead of reading outside the list.
        lastPaintedBeforePause = paints.valuesPainted.value(paints.valuesPainted.size() - 1);
        for (int k = 1; k <= Form1::CellCount; ++k)
            during.append(lookOf(*f.board.Degit[k]));
        stripDuring = f.stripName();
        soundsBefore = f.sounds;
        buttonsEnabledDuring = f.panel.Command2[1]->isEnabled();
    };
    // Taken before the route is set, while the cell is still blank. Its unlit pixel count is the
    // measure for the lit count during the lamp test.
    const CellLook blank = lookOf(*f.board.Degit[1]);
    QCOMPARE(blank.value, QVariant(QString()));
    QCOMPARE(blank.lit, 0);
    // Without this the later check that lit is at least blank.unlit would hold for a cell that
    // draws nothing.
    QVERIFY(blank.unlit > 0);

    QCOMPARE(f.app.currentStopName(), QString());
    f.setRoute(QStringLiteral("7"), QString());

    QCOMPARE(f.pauses, QList<int>{3000});
    QCOMPARE(soundsBefore, routeSetChime(f));
    QCOMPARE(stripDuring, QStringLiteral("系統選別中"));
    // On screen before the pause blocks the program.
    QCOMPARE(lastPaintedBeforePause, QVariant(QStringLiteral("8888")));
    QVERIFY(!buttonsEnabledDuring);
    // Must come before the loop: had the hook not run, the list would be empty and during[k - 1]
    // would read outside it.
    QCOMPARE(during.size(), Form1::CellCount);
    for (int k = 1; k <= Form1::CellCount; ++k) {
        const CellLook& look = during[k - 1];
        QCOMPARE(look.value, QVariant(QStringLiteral("8888")));
        // Every segment lit: no unlit segment shows anywhere, and the lit ones cover what the
        // unlit ones cover on a blank cell.
        QCOMPARE(look.unlit, 0);
        QVERIFY2(look.lit >= blank.unlit, qPrintable(QStringLiteral("cell %1").arg(k)));
    }

    for (int k = 1; k <= Form1::CellCount; ++k)
        QCOMPARE(f.cell(k), QVariant(int(fareOf(1, k))));
    QCOMPARE(f.stripName(), stopName(1));
    QCOMPARE(f.app.currentStopName(), stopName(1));
    QCOMPARE(f.data.KeitoStr, QStringLiteral("7"));
    // Kukan counts rows from 1 and NowIdx from 0, so the first stop is section 1 at index 0.
    QCOMPARE(f.data.Kukan, int16_t(1));
    QCOMPARE(f.data.DataCnt, int16_t(4));
    QCOMPARE(f.data.NowIdx, int16_t(0));
    QVERIFY(f.panel.Command2[0]->isEnabled());
    QVERIFY(f.panel.Command2[1]->isEnabled());
    QVERIFY(f.panel.Check1->isEnabled());
    QCOMPARE(f.messages.shown().size(), 0);
    // Only the route-set chime: showing the first stop plays nothing.
    QCOMPARE(f.sounds.size(), 1);
}

// The section is held between 1 and 300. It is read as a number, so "005" is 5, and an empty entry
// counts as 1.
void TestRouteSet::sectionIsClamped_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("kukan");

    QTest::newRow("empty") << "" << 1;
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("000") << "000" << 1;
    QTest::newRow("005") << "005" << 5;
    QTest::newRow("300") << "300" << 300;
    QTest::newRow("301") << "301" << 300;
    QTest::newRow("999") << "999" << 300;
}

void TestRouteSet::sectionIsClamped() {
    QFETCH(QString, section);
    QFETCH(int, kukan);
    RouteFixture f;
    // A section has to be below the number of rows, so the route must have more than 300 of them
    // for section 300 to load at all.
    f.writeRoute(QStringLiteral("3"), makeRoute(DataIo::RowCount));
    f.setRoute(QStringLiteral("3"), section);
    QCOMPARE(f.messages.shown().size(), 0);
    QCOMPARE(int(f.data.Kukan), kukan);
    QCOMPARE(int(f.data.NowIdx), kukan - 1);
    QCOMPARE(f.stripName(), stopName(kukan));
    // Cells below the section keep the 0 of the lamp test's end.
    for (int k = 1; k <= Form1::CellCount; ++k)
        QCOMPARE(f.cell(k), k < kukan ? QVariant(0) : QVariant(int(fareOf(kukan, k))));
}

// The file is written as route 12 but asked for as "00012": leading zeros do not matter for
// finding the file, yet KeitoStr keeps the text as it was keyed.
void TestRouteSet::routeTextKeepsLeadingZerosAndNamesTheFile() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("12"), makeRoute(3));
    f.setRoute(QStringLiteral("00012"), QStringLiteral("2"));
    QCOMPARE(f.messages.shown().size(), 0);
    QCOMPARE(f.data.KeitoStr, QStringLiteral("00012"));
    QCOMPARE(f.stripName(), stopName(2));
}

void TestRouteSet::listFrameJoinsSelectedDigits() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("12"), makeRoute(5));
    // Lists without a selection add nothing: route "12", section "3".
    f.panel.List2[1]->setCurrentRow(1);
    // The row is the digit and the list is its place: row 1 of List2[1] and row 2 of List2[3] join
    // to "12", with the unselected lists between and around them skipped.
    f.panel.List2[3]->setCurrentRow(2);
    f.panel.List3[2]->setCurrentRow(3);
    // The keypad holds another route, which the list frame's button does not read.
    f.keyIn(QStringLiteral("9"), QStringLiteral("1"));
    // The selections and key presses above have chimed already. Clearing here leaves the button's
    // own sound as the one to compare.
    f.sounds.clear();
    f.panel.Command1[0]->click();
    QCOMPARE(f.messages.shown().size(), 0);
    QCOMPARE(f.data.KeitoStr, QStringLiteral("12"));
    QCOMPARE(f.data.Kukan, int16_t(3));
    QCOMPARE(f.stripName(), stopName(3));
    QCOMPARE(f.sounds, routeSetChime(f));
}

// Modes 0 and 1 give the same text here because both read the date at the moment the route is set.
// The fixed date is passed on as typed, slashes included.
void TestRouteSet::ticketDateIsFixedAtRouteSet_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("seiriDate");
    QTest::newRow("current date") << 0 << "03-05-2024";
    QTest::newRow("date held at route set") << 1 << "03-05-2024";
    QTest::newRow("fixed date") << 2 << "1999/12/31";
}

void TestRouteSet::ticketDateIsFixedAtRouteSet() {
    QFETCH(int, mode);
    QFETCH(QString, seiriDate);
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(2));
    f.options.setTicketDateMode(mode);
    // Set for all three modes, so the first two rows also show that it is ignored there.
    f.options.setTicketFixedDate(QStringLiteral("1999/12/31"));
    f.setRoute(QStringLiteral("1"), QString());
    QCOMPARE(f.panel.SeiriDate(), seiriDate);
}

void TestRouteSet::refusedLoadLeavesBoardAndRouteUnchanged_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << "9"
                                  << "1" << QByteArray() << "指定した系統のデータがありません...";
    QTest::newRow("zero count") << "9"
                                << "1" << Hy3File::write({})
                                << "指定した系統はデータの数が0(未登録)の可能性があります...";
    // The boundary case: with three rows, section 3 is already refused and 2 is the highest that
    // loads.
    QTest::newRow("section not below the count")
        << "9"
        << "3" << Hy3File::write(makeRoute(3))
        << "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.";
    // 302 is the first count over the limit, and the message carries the count read from the file.
    QTest::newRow("more than 301 records") << "9"
                                           << "1" << Hy3File::write(makeRoute(302))
                                           << "指定した系統のデータの数(302)が多すぎます...\r\n"
                                              "  解決法：データの数を301以下にして下さい.";
}

void TestRouteSet::refusedLoadLeavesBoardAndRouteUnchanged() {
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(6));
    // Section 2 starts at index 1 and the step below moves to index 2, stop 3. The state to be
    // kept thus differs both from an empty one and from a freshly set route.
    f.setRoute(QStringLiteral("01"), QStringLiteral("2"));
    f.forward();
    // An empty row means that no file is written, which is a different case from a file without
    // content.
    if (!file.isEmpty())
        f.writeFile(route + QStringLiteral(".hy3"), file);
    const QVariantList cellsBefore = f.cells();
    const QString stripBefore = f.stripName();
    // The first route left its lamp test pause here. Once cleared, an empty list at the end shows
    // that the refused route had no lamp test.
    f.pauses.clear();

    f.setRoute(route, section);

    QCOMPARE(f.sounds, routeSetChime(f));
    compareMessages(f.messages.shown(), {dataMessage(message)});
    QCOMPARE(f.pauses, QList<int>{});
    QCOMPARE(f.cells(), cellsBefore);
    QCOMPARE(f.stripName(), stripBefore);
    QCOMPARE(f.data.KeitoStr, QStringLiteral("01"));
    QCOMPARE(f.data.Kukan, int16_t(2));
    QCOMPARE(f.data.DataCnt, int16_t(6));
    QCOMPARE(f.data.NowIdx, int16_t(2));
    QCOMPARE(f.app.currentStopName(), stopName(3));
    QVERIFY(f.panel.Command2[1]->isEnabled());

    // The previous route drives on as before.
    f.forward();
    // Going on to row 4 needs the old count of 6: with a count of 3, index 2 would be the last
    // row. Cell 1 is still 0 because the section is still 2.
    QCOMPARE(f.stripName(), stopName(4));
    for (int k = 1; k <= Form1::CellCount; ++k)
        QCOMPARE(f.cell(k), k < 2 ? QVariant(0) : QVariant(int(fareOf(4, k))));
}

// No route file is written, so the load fails with nothing set before it. The data buttons and the
// display clear box need a loaded route and stay locked.
void TestRouteSet::refusedFirstRouteKeepsTheDataButtonsDisabled() {
    RouteFixture f;
    f.setRoute(QStringLiteral("4"), QString());
    compareMessages(f.messages.shown(),
                    {dataMessage(QStringLiteral("指定した系統のデータがありません..."))});
    QVERIFY(!f.panel.Command2[0]->isEnabled());
    QVERIFY(!f.panel.Command2[1]->isEnabled());
    QVERIFY(!f.panel.Check1->isEnabled());
    QCOMPARE(f.cell(1), QVariant(QString()));
    QCOMPARE(f.data.KeitoStr, QString());
    QCOMPARE(f.data.DataCnt, int16_t(0));
    QCOMPARE(f.app.currentStopName(), QString());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, below the class, for the program to link.
QTEST_MAIN(TestRouteSet)
#include "test_route_set.moc"
