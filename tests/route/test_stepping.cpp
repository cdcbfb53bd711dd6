// Driving a set route stop by stop: the stepping chime, the fares from the section's cell on,
// late-night fares, the information cells, the ticket preview's call, and display clear.
#include "DegitText.h"
#include "EntryFrame.h"
#include "PicturePreview.h"
#include "RouteFixture.h"
#include "SoundEngine.h"
#include "mdlSndAPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QGroupBox>
#include <QTimer>

#include <cmath>

namespace {

// A mono 16-bit WAV of `ms` milliseconds of a quiet tone.
QByteArray toneWav(int ms) {
    // For 120 ms this gives 44100 * 120 / 1000 = 5292 frames, or 10584 bytes at two bytes a frame.
    const int rate = 44100;
    const int frames = rate * ms / 1000;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while the numbers in a WAV file are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    // writeRawData puts down the bare four letters. Streaming a string with << would add a length
    // in front and spoil the header.
    out.writeRawData("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 44 bytes of header less 8 is 36, plus the
    // samples.
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    // A sine of 880 Hz with a peak of 3000, where a 16-bit sample can reach 32767.
    for (int i = 0; i < frames; ++i)
        out << qint16(std::lround(3000 * std::sin(2 * M_PI * 880 * i / rate)));
    return bytes;
}

// Formats the value with the cell's own settings, so a test can compare what is seen. Two cells
// with different values, such as 0 and a blank, may still show the same text.
QString shownText(const M_Degit& cell) {
    return DegitText::shown(cell.Value(), cell.ZeroMode(), cell.FillZero(), cell.Shift(),
                            cell.Keta());
}

QVariant fareCell(int stop, int cell) {
    return QVariant(int(fareOf(stop, cell)));
}

} // namespace

// Each test sets up its own RouteFixture and route, so the order in which they run does not
// matter.
class TestStepping : public QObject {
    Q_OBJECT
private slots:
    void forwardAndBackShowEachStopWithTheChime();
    void bothEndsAreRefusedSilently();
    void steppingNeverLeavesTheLoadedRows();
    void cellsBelowTheSectionStayZero();
    void lateNightDoublesFaresButNotTheMarker_data();
    void lateNightDoublesFaresButNotTheMarker();
    void lateNightSwitchShowsTheStopAgainAtOnce();
    void lateNightSwitchBeforeARouteOrUnderDisplayClearShowsNothing();
    void informationCells_data();
    void informationCells();
    void stopOrderCountsFromTheSection();
    void soundChosenByColumn_data();
    void soundChosenByColumn();
    void synchronousChimeEndsBeforeTheStopShows();
    void ticketPreviewGetsItsNineArguments_data();
    void ticketPreviewGetsItsNineArguments();
    void ticketPreviewOffOnlyClearsThePreview();
    void choosingACompanyRedrawsTheTicketAtOnce();
    void displayClearRoundTrip();
    void displayClearOffStartsTheClockWhenItShows();
};

void TestStepping::forwardAndBackShowEachStopWithTheChime() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(4));
    f.setRoute(QStringLiteral("1"), QString());
    // Drops what setting the route played, so that the list at the end holds the steps' sounds
    // alone.
    f.sounds.clear();
    // Steps play in slot S2, while the reset and route-set chimes use S1.
    const SoundRequest step{f.sound("step.wav"), QStringLiteral("S2"), 0, 0};

    f.forward();
    QCOMPARE(f.data.NowIdx, int16_t(1));
    QCOMPARE(f.stripName(), stopName(2));
    QCOMPARE(f.cell(40), fareCell(2, 40));
    f.forward();
    QCOMPARE(f.stripName(), stopName(3));
    f.back();
    QCOMPARE(f.data.NowIdx, int16_t(1));
    QCOMPARE(f.stripName(), stopName(2));
    // After the step back all cells are compared, so a value left over from row 3 would be found
    // in whichever cell it stands.
    for (int k = 1; k <= Form1::CellCount; ++k)
        QCOMPARE(f.cell(k), fareCell(2, k));
    QCOMPARE(f.sounds, QList<SoundRequest>(3, step));
    QCOMPARE(f.app.currentStopName(), stopName(2));
}

void TestStepping::bothEndsAreRefusedSilently() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(2));
    f.options.setUseTicketPreview(true);
    f.setRoute(QStringLiteral("1"), QString());
    f.sounds.clear();
    // Setting the route may already have drawn the ticket, so the end of the test compares with
    // this count and not with zero.
    const qsizetype drawsAtStart = f.companion.ticketDrawCalls.size();

    // Marks on the board that a redisplay would overwrite.
    f.board.Degit[1]->setValue(1234);
    // Neither 1234 nor this name comes from the route, so both marks survive only if the refused
    // step shows nothing again.
    f.board.ChimeiCtl->SetChimei(QStringLiteral("印"));
    f.back();
    QCOMPARE(f.data.NowIdx, int16_t(0));
    QCOMPARE(f.cell(1), QVariant(1234));
    QCOMPARE(f.stripName(), QStringLiteral("印"));

    // The one step that is carried out, from index 0 to the last row at index 1. It overwrites the
    // marks, which is why they are set again below.
    f.forward();
    f.board.Degit[1]->setValue(1234);
    f.board.ChimeiCtl->SetChimei(QStringLiteral("印"));
    f.sounds.clear();
    f.forward();
    QCOMPARE(f.data.NowIdx, int16_t(1));
    QCOMPARE(f.cell(1), QVariant(1234));
    QCOMPARE(f.stripName(), QStringLiteral("印"));

    QCOMPARE(f.sounds, QList<SoundRequest>{});
    // The two refused steps must not draw the ticket either.
    QCOMPARE(f.companion.ticketDrawCalls.size(), drawsAtStart + 1); // the one real step
}

// The click handlers are called directly, because a disabled button would not pass a click on and
// the limits themselves would go untested.
void TestStepping::steppingNeverLeavesTheLoadedRows() {
    RouteFixture f;
    // Before any route: the tape may step the data, which has nothing to step through.
    f.panel.Command2_Click(1);
    f.panel.Command2_Click(0);
    QCOMPARE(f.data.NowIdx, int16_t(0));
    QCOMPARE(f.cell(1), QVariant(QString()));
    QCOMPARE(f.sounds, QList<SoundRequest>{});

    // A count beyond the table is held at the table's last row.
    f.data.DataCnt = 400;
    // Index 300 is the table's last row. Measured against the count of 400 alone, a step to 301
    // would be allowed and would read beyond the table.
    f.data.NowIdx = 300;
    f.panel.Command2_Click(1);
    QCOMPARE(f.data.NowIdx, int16_t(300));
    // Being held at the last row does not block the way back.
    f.panel.Command2_Click(0);
    QCOMPARE(f.data.NowIdx, int16_t(299));
}

void TestStepping::cellsBelowTheSectionStayZero() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("2"), makeRoute(8));
    f.setRoute(QStringLiteral("2"), QStringLiteral("5"));
    // The section is fixed at 5 for the whole drive: cells 1 to 4 are expected to be 0 at whatever
    // row is shown, and from cell 5 on the fares are those of the row.
    auto checkRow = [&](int row) {
        QCOMPARE(f.stripName(), stopName(row));
        for (int k = 1; k <= Form1::CellCount; ++k)
            QCOMPARE(f.cell(k), k < 5 ? QVariant(0) : fareCell(row, k));
    };
    checkRow(5);
    for (int row = 6; row <= 8; ++row) {
        f.forward();
        checkRow(row);
    }
    // Back below the starting row, down to row 1.
    for (int row = 7; row >= 1; --row) {
        // Stepping back past the section's own row is allowed and does not lower the section, so
        // at row 1 cells 1 to 4 still show 0.
        f.back();
        checkRow(row);
    }
}

void TestStepping::lateNightDoublesFaresButNotTheMarker_data() {
    QTest::addColumn<int>("fare");
    QTest::addColumn<QVariant>("shownAtNight");
    QTest::addColumn<QString>("digits"); // what the cell's default zero mode shows at night

    QTest::newRow("230") << 230 << QVariant(460) << "460";
    // -1 is a marker and not an amount. Doubled, it would become -2 and lose its meaning.
    QTest::newRow("-1 stays") << -1 << QVariant(-1) << "-1";
    // The cell keeps the value 0, but its default zero mode shows no digit for it.
    QTest::newRow("0 stays") << 0 << QVariant(0) << "";
    // Beyond 16 bits: the doubled value is kept, the cell shows its last four digits.
    QTest::newRow("20000") << 20000 << QVariant(40000) << "0000";
    // The minus sign goes the way of the leading 4, so this row shows the same four zeros as the
    // one above.
    QTest::newRow("-20000") << -20000 << QVariant(-40000) << "0000";
}

void TestStepping::lateNightDoublesFaresButNotTheMarker() {
    QFETCH(int, fare);
    QFETCH(QVariant, shownAtNight);
    QFETCH(QString, digits);
    RouteFixture f;
    std::vector<DataRec> route = makeRoute(2);
    // Cell k reads Col[k - 1], so Col[9] is cell 10. Both rows get the fare, so the step forward
    // and the step back each show it, once doubled and once plain.
    route[0].Col[9] = int16_t(fare);
    route[1].Col[9] = int16_t(fare);
    f.writeRoute(QStringLiteral("1"), route);

    f.setRoute(QStringLiteral("1"), QString());
    QCOMPARE(f.cell(10), QVariant(fare));
    QCOMPARE(f.cell(11), fareCell(1, 11));

    f.panel.Check2->setChecked(true);
    f.forward();
    QCOMPARE(f.cell(10), shownAtNight);
    // The neighbouring cell has an ordinary fare and is doubled in all rows of the table, which
    // shows that late night is on even where cell 10 stays the same.
    QCOMPARE(f.cell(11), QVariant(2 * fareOf(2, 11)));
    // Any blanks the cell pads its text with are cut off, so the table can list the bare digits.
    QCOMPARE(shownText(*f.board.Degit[10]).trimmed(), digits);

    f.panel.Check2->setChecked(false);
    f.back();
    QCOMPARE(f.cell(10), QVariant(fare));
}

void TestStepping::lateNightSwitchShowsTheStopAgainAtOnce() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(3));
    f.options.setShowTicketNumber(true);
    // The setting is a position in a list and counts from 0, so 0 means cell 1.
    f.options.setTicketNumberCell(0); // the ticket number stands in cell 1
    f.options.setUseTicketPreview(true);
    f.options.setTicketPluginFile(QStringLiteral("/plug-ins/市営.4SP"));
    f.setRoute(QStringLiteral("1"), QString());
    f.forward();
    const QString name = f.stripName();
    const int lastStopDrawn = int(f.companion.ticketDrawCalls.size());
    // Without at least one drawing so far, the last comparison would hold for a preview that never
    // draws.
    QVERIFY(lastStopDrawn > 0);
    f.sounds.clear();

    f.panel.Check2->click();
    // The second row has ticket number 102. Doubling the cells as they stand would give 204, so
    // the fares have to be worked out first and the information written after them.
    QCOMPARE(f.cell(1), QVariant(102)); // the information cell is not doubled over
    QCOMPARE(f.cell(2), QVariant(2 * fareOf(2, 2)));
    QCOMPARE(f.cell(40), QVariant(2 * fareOf(2, 40)));
    f.panel.Check2->click();
    QCOMPARE(f.cell(1), QVariant(102));
    QCOMPARE(f.cell(2), fareCell(2, 2));
    QCOMPARE(f.cell(40), fareCell(2, 40));

    QVERIFY(f.sounds.isEmpty()); // no chime
    QCOMPARE(f.stripName(), name);
    QCOMPARE(f.app.data().NowIdx, int16_t(1)); // still at the second stop
    // The ticket does not depend on the late-night switch, so neither click draws it again.
    QCOMPARE(int(f.companion.ticketDrawCalls.size()), lastStopDrawn);
}

void TestStepping::lateNightSwitchBeforeARouteOrUnderDisplayClearShowsNothing() {
    RouteFixture f;
    // There is no route yet, so the switch has no fares to show and the cells stay blank.
    f.panel.Check2->setChecked(true);
    for (int k = 1; k <= 40; ++k)
        QCOMPARE(f.cell(k), QVariant(QString()));

    f.writeRoute(QStringLiteral("1"), makeRoute(3));
    f.setRoute(QStringLiteral("1"), QString());
    f.panel.Check1->click(); // display clear
    f.panel.Check2->setChecked(false);
    for (int k = 1; k <= 40; ++k)
        QCOMPARE(f.cell(k), QVariant(QString()));
    // Late night was switched off while the board was blank. The plain fare of cell 2 shows that
    // the change was kept and is used once the fares come back.
    f.panel.Check1->click();
    QCOMPARE(f.cell(2), fareCell(1, 2));
}

void TestStepping::informationCells_data() {
    QTest::addColumn<QStringList>("shown");     // which information cells are ticked
    QTest::addColumn<QList<int>>("cellChoice"); // list positions: stop order, ticket, route, data
    QTest::addColumn<QVariantList>("expected"); // cells 1..4 after showing row 3
    // Route "007" from section 1, row 3: order 3, ticket 103, column 41 = 3, column 150 = -3.

    const QVariantList fares{fareCell(3, 1), fareCell(3, 2), fareCell(3, 3), fareCell(3, 4)};
    // The positions are given but nothing is ticked, so they have no effect and all four cells
    // keep their fares.
    QTest::newRow("none") << QStringList{} << QList<int>{0, 1, 2, 3} << fares;
    QTest::newRow("all four in their cells")
        << QStringList{"order", "ticket", "route", "data"} << QList<int>{0, 1, 2, 3}
        << QVariantList{3, 103, QStringLiteral("007"), -3};
    // Row 3 counted from zero is 2. The three kinds that are not ticked leave their cells to the
    // fares.
    QTest::newRow("order counted from zero")
        << QStringList{"order", "fromZero"} << QList<int>{0, 1, 2, 3}
        << QVariantList{2, fareCell(3, 2), fareCell(3, 3), fareCell(3, 4)};
    // Both choose position 1, which is cell 2. The ticket number is written after the order, so
    // 103 stays; cell 1 keeps its fare.
    QTest::newRow("ticket wins over order")
        << QStringList{"order", "ticket"} << QList<int>{1, 1, 2, 3}
        << QVariantList{fareCell(3, 1), 103, fareCell(3, 3), fareCell(3, 4)};
    // Position 3 is cell 4. The order and data positions are set as well but not ticked, so cells
    // 1 and 3 show fares.
    QTest::newRow("route wins over ticket")
        << QStringList{"ticket", "route"} << QList<int>{0, 3, 3, 2}
        << QVariantList{fareCell(3, 1), fareCell(3, 2), fareCell(3, 3), QStringLiteral("007")};
    // All four go to cell 3 in the sequence order, ticket, route, data. The last one written is
    // what remains, here -3.
    QTest::newRow("data column wins over all")
        << QStringList{"order", "ticket", "route", "data"} << QList<int>{2, 2, 2, 2}
        << QVariantList{fareCell(3, 1), fareCell(3, 2), -3, fareCell(3, 4)};
    // -1 is a list without a selection. A ticked kind then has no cell to go to, and it must not
    // fall back to cell 1.
    QTest::newRow("no cell chosen shows nothing")
        << QStringList{"order", "ticket"} << QList<int>{-1, -1, 2, 3} << fares;
}

void TestStepping::informationCells() {
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, cellChoice);
    QFETCH(QVariantList, expected);
    RouteFixture f;
    f.writeRoute(QStringLiteral("7"), makeRoute(4));
    f.options.setShowStopOrder(shown.contains(QLatin1String("order")));
    f.options.setStopOrderFromZero(shown.contains(QLatin1String("fromZero")));
    f.options.setShowTicketNumber(shown.contains(QLatin1String("ticket")));
    f.options.setShowRouteNumber(shown.contains(QLatin1String("route")));
    f.options.setShowDataColumn(shown.contains(QLatin1String("data")));
    f.options.setStopOrderCell(cellChoice[0]);
    f.options.setTicketNumberCell(cellChoice[1]);
    f.options.setRouteNumberCell(cellChoice[2]);
    f.options.setDataColumnCell(cellChoice[3]);
    // Position 149 is column 150, as list positions count from 0. Row 3 has -3 there.
    f.options.setDataColumn(149);
    // Late-night fares leave information values alone.
    f.panel.Check2->setChecked(true);
    // Turns the plain fares of the table into night fares. 160 separates the two kinds: the
    // information numbers here are -3, 2, 3 and 103, while the fares lie above it. The route
    // number is a string and is passed over by its type.
    for (QVariant& value : expected)
        if (value.typeId() == QMetaType::Int && value.toInt() > 160)
            value = 2 * value.toInt();

    f.setRoute(QStringLiteral("007"), QString());
    f.forward();
    f.forward();
    QCOMPARE(f.stripName(), stopName(3));
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(f.cell(k), expected[k - 1]);
    // No information is sent to cell 5, so it shows in each row of the table that late night is
    // on.
    QCOMPARE(f.cell(5), QVariant(2 * fareOf(3, 5)));
}

void TestStepping::stopOrderCountsFromTheSection() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(6));
    f.options.setShowStopOrder(true);
    f.options.setStopOrderCell(0);
    // Starting at section 3, the order begins with 3, not 1: it is the number of the row. The step
    // to row 4 shows 4.
    f.setRoute(QStringLiteral("1"), QStringLiteral("3"));
    QCOMPARE(f.cell(1), QVariant(3));
    f.forward();
    QCOMPARE(f.cell(1), QVariant(4));
    // Changed between two steps, the setting counts from the next stop on: row 5 less 1 is 4, the
    // same number as before the step.
    f.options.setStopOrderFromZero(true);
    f.forward();
    QCOMPARE(f.cell(1), QVariant(4));
    // Cells 2 below the section stay 0 while cell 1 carries the order.
    QCOMPARE(f.cell(2), QVariant(0));
}

// Values 1, 2 and 3 choose one of three sounds and any other value means silence. The waited rows
// expect a 1 as the third part of the request.
void TestStepping::soundChosenByColumn_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("sound"); // empty: none

    QTest::newRow("1") << 1 << false << "step1.wav";
    QTest::newRow("2") << 2 << false << "step2.wav";
    QTest::newRow("3 waited") << 3 << true << "step3.wav";
    QTest::newRow("4") << 4 << false << "";
    QTest::newRow("0") << 0 << true << "";
    QTest::newRow("-1") << -1 << false << "";
}

void TestStepping::soundChosenByColumn() {
    QFETCH(int, value);
    QFETCH(bool, sync);
    QFETCH(QString, sound);
    RouteFixture f;
    std::vector<DataRec> route = makeRoute(2);
    route[1].Col[74] = int16_t(value); // column 75
    // The row being left asks for sound 1. A sound taken from that row and not from the stop ahead
    // would fail the rows that expect another sound or none.
    route[0].Col[74] = 1;
    f.writeRoute(QStringLiteral("1"), route);
    f.options.setStepSoundByColumn(true);
    f.options.setStepSoundColumn(74);
    f.options.setStepSoundSync(sync);
    f.setRoute(QStringLiteral("1"), QString());
    f.sounds.clear();

    f.forward();
    const QList<SoundRequest> expected =
        sound.isEmpty()
            ? QList<SoundRequest>{}
            : QList<SoundRequest>{{f.sound(sound), QStringLiteral("S2"), int16_t(sync ? 1 : 0), 0}};
    QCOMPARE(f.sounds, expected);
    // The stop shows either way.
    QCOMPARE(f.stripName(), stopName(2));
    QCOMPARE(f.cell(1), fareCell(2, 1));
}

void TestStepping::synchronousChimeEndsBeforeTheStopShows() {
    RouteFixture f;
    // A real file is needed, because this test asks the sound engine itself whether it is still
    // playing.
    f.writeFile(QStringLiteral("chime.wav"), toneWav(120));
    f.writeRoute(QStringLiteral("1"), makeRoute(2));
    f.options.setStepSound(f.sound("chime.wav"));
    f.options.setStepSoundSync(true);
    f.setRoute(QStringLiteral("1"), QString());
    QVariant cellWhenAsked;
    // Runs when the sound is asked for and notes what cell 1 shows at that moment, which must
    // still be the fare of stop 1.
    f.app.setSoundObserver([&](const SoundRequest&) { cellWhenAsked = f.cell(1); });

    f.forward();
    const QString slot = mdlSndAPI::slotAlias(QStringLiteral("S2"));
    // Shows that the engine did open the file. Without it, the next check would also pass for a
    // sound that never started.
    QVERIFY(f.app.soundEngine().isOpen(slot));
    QVERIFY(!f.app.soundEngine().isPlaying(slot)); // heard to its end before the stop showed
    QCOMPARE(cellWhenAsked, fareCell(1, 1));
    QCOMPARE(f.cell(1), fareCell(2, 1));
}

// Company -1 is a box without a choice, and it must reach the plug-in as -1. Each row pairs a date
// mode with the text expected for it.
void TestStepping::ticketPreviewGetsItsNineArguments_data() {
    QTest::addColumn<int>("dateMode");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<int>("company");

    // The route is set on 03-05-2024; the stop is shown on 12-31-2025 at 23:59:58.
    QTest::newRow("current date") << 0 << "12-31-2025" << 1;
    QTest::newRow("date of the route set") << 1 << "03-05-2024" << 0;
    QTest::newRow("fixed date, no company") << 2 << "2001/02/03" << -1;
}

void TestStepping::ticketPreviewGetsItsNineArguments() {
    QFETCH(int, dateMode);
    QFETCH(QString, dateText);
    QFETCH(int, company);
    RouteFixture f;
    std::vector<DataRec> route = makeRoute(3);
    // Half-width kana and plain brackets are stored as Cp932 bytes and must come back as the same
    // characters, not widened.
    route[1].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("ﾊﾞｽ(中央)"));
    f.writeRoute(QStringLiteral("42"), route);
    f.options.setUseTicketPreview(true);
    f.options.setTicketPluginFile(QStringLiteral("/plug-ins/市営.4SP"));
    f.options.setTicketDateMode(dateMode);
    f.options.setTicketFixedDate(QStringLiteral("2001/02/03"));
    f.panel.Combo1->addItems({QStringLiteral("市営バス"), QStringLiteral("県交通")});
    // Filling an empty combo box selects its first entry, so -1 has to be set explicitly after the
    // items are added.
    f.panel.Combo1->setCurrentIndex(company);
    f.setRoute(QStringLiteral("0042"), QString());

    PicturePreview& preview = *f.panel.picSeirikenPrev;
    bool whiteWhenCalled = false;
    // Stands in for the plug-in. It compares the whole canvas with a white image of the same size
    // and format, then paints it black so that its work can be found afterwards.
    f.companion.drawTicket = [&](QImage& canvas) {
        QImage white(canvas.size(), canvas.format());
        white.fill(Qt::white);
        whiteWhenCalled = canvas == white;
        canvas.fill(Qt::black);
    };
    // Moved on after the route was set, so today's date and the date of the route set differ and
    // the two modes can be told apart.
    f.clock = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58));
    // Setting the route made a call for its first stop. Clearing leaves the call for the second
    // stop.
    f.companion.ticketDrawCalls.clear();
    f.forward();

    QCOMPARE(f.companion.ticketDrawCalls.size(), 1);
    const ScriptedCompanion::TicketDrawCall& call = f.companion.ticketDrawCalls.first();
    QCOMPARE(call.pluginPath, QStringLiteral("/plug-ins/市営.4SP"));
    // Compares addresses: the plug-in is given the preview's own image, so what it draws appears
    // there without a copy.
    QCOMPARE(call.canvas, &preview.image());
    QCOMPARE(call.stopName, QStringLiteral("ﾊﾞｽ(中央)"));
    QCOMPARE(call.dateText, dateText);
    QCOMPARE(call.timeText, QStringLiteral("23:59:58"));
    // The route text "0042" goes to the plug-in as the number 42. The row below counts from 1, so
    // index 1 is passed as 2.
    QCOMPARE(call.routeNumber, int32_t(42));
    QCOMPARE(call.ticketNumber, int16_t(102));
    QCOMPARE(call.row, int16_t(2));
    QCOMPARE(call.companyIndex, int16_t(company));
    // Cleared before the plug-in draws; its drawing stays.
    QVERIFY(whiteWhenCalled);
    QCOMPARE(preview.image().pixelColor(0, 0), QColor(Qt::black));
}

void TestStepping::ticketPreviewOffOnlyClearsThePreview() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(2));
    f.setRoute(QStringLiteral("1"), QString());
    PicturePreview& preview = *f.panel.picSeirikenPrev;
    // Painted black beforehand, so that white corners after the step prove that the preview was
    // cleared and not merely left untouched.
    preview.image().fill(Qt::black);
    f.forward();
    QCOMPARE(f.companion.ticketDrawCalls.size(), 0);
    QCOMPARE(preview.image().pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(preview.image().pixelColor(preview.image().width() - 1, 0), QColor(Qt::white));
}

void TestStepping::choosingACompanyRedrawsTheTicketAtOnce() {
    RouteFixture f;
    std::vector<DataRec> route = makeRoute(3);
    route[1].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市役所前"));
    f.writeRoute(QStringLiteral("5"), route);
    f.options.setUseTicketPreview(true);
    f.options.setTicketPluginFile(QStringLiteral("/plug-ins/市営.4SP"));
    f.panel.Combo1->addItems({QStringLiteral("市営バス"), QStringLiteral("県交通")});
    // Before a route is set there is no ticket to redraw.
    f.panel.Combo1->setCurrentIndex(0);
    QCOMPARE(f.companion.ticketDrawCalls.size(), 0);
    f.setRoute(QStringLiteral("5"), QString());
    f.forward();
    // Setting the route and stepping have drawn the ticket, so the list is emptied to count the
    // redraw caused by the new company alone.
    f.companion.ticketDrawCalls.clear();
    const QVariantList cells = f.cells();
    f.panel.Combo1->setCurrentIndex(1);
    QCOMPARE(f.companion.ticketDrawCalls.size(), 1);
    const ScriptedCompanion::TicketDrawCall& call = f.companion.ticketDrawCalls.first();
    QCOMPARE(call.companyIndex, int16_t(1));
    QCOMPARE(call.row, int16_t(2));
    QCOMPARE(call.stopName, QStringLiteral("市役所前"));
    // The redraw concerns the ticket; the fares on the board are not written again with other
    // values.
    QCOMPARE(f.cells(), cells);
}

void TestStepping::displayClearRoundTrip() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(4));
    f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
    // Section 2 starts at index 1, so the board now stands at index 2, stop 3, with cell 1 below
    // the section at 0.
    f.forward();
    const QVariantList cellsShown = f.cells();
    QCOMPARE(cellsShown[0], QVariant(0));
    // A second cell takes over the stored state of cell 1, its 0 included. It keeps that look for
    // the comparison after cell 1 itself has been blanked.
    M_Degit zeroCell(f.companion);
    zeroCell.restore(f.board.Degit[1]->stored());
    f.sounds.clear();
    // The order matters: the first four are taken by position further down, and the tape group at
    // index 4 is checked apart because its release depends on the speech engine.
    QList<QWidget*> locked{f.panel.Frame1[0],   f.panel.Frame1[1], f.panel.Command2[0],
                           f.panel.Command2[1], f.panel.grpM_Tape, f.panel.Frame6};
    // Enabled by hand, so that finding it disabled after the click is the work of the display
    // clear.
    f.panel.grpM_Tape->setEnabled(true);

    f.panel.Check1->click();
    QVERIFY(f.panel.Check1->isChecked());
    QCOMPARE(f.stripName(), QString());
    for (int k = 1; k <= Form1::CellCount; ++k)
        QCOMPARE(f.cell(k), QVariant(QString()));
    QCOMPARE(f.board.TimeDegit[0]->Value(), QVariant(QString()));
    QCOMPARE(f.board.TimeDegit[1]->Value(), QVariant(QString()));
    QVERIFY(!f.board.Timer1->isActive());
    for (QWidget* widget : locked)
        QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
    // The box has to stay usable, as it is the way out of the display clear.
    QVERIFY(f.panel.Check1->isEnabled());
    // Locked: a data button does nothing while the board is blank.
    f.forward();
    QCOMPARE(f.data.NowIdx, int16_t(2));

    f.panel.Check1->click();
    QVERIFY(!f.panel.Check1->isChecked());
    // The fares again; cell 1, below the section, keeps its blank, which looks as its 0 did.
    QCOMPARE(f.cells().mid(1), cellsShown.mid(1));
    QCOMPARE(f.cell(1), QVariant(QString()));
    QCOMPARE(shownText(*f.board.Degit[1]), shownText(zeroCell));
    QCOMPARE(f.stripName(), stopName(3));
    QCOMPARE(f.data.NowIdx, int16_t(2));
    const QList<QWidget*> released = locked.mid(0, 4) << f.panel.Frame6;
    for (QWidget* widget : released)
        QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
    // Without a speech engine the tape group stays locked; with one it is released.
    QVERIFY(!f.panel.grpM_Tape->isEnabled());
    // The clock cells are not shown in this test, so ending the display clear has no clock to
    // start.
    QVERIFY(!f.board.Timer1->isActive());
    QCOMPARE(f.sounds, QList<SoundRequest>{});

    // -1 marks speech as available. The two clicks then clear the display and bring it back, and
    // this time the tape group is released with the rest.
    f.app.tape().SpeechAvailable = -1;
    f.panel.Check1->click();
    f.panel.Check1->click();
    QVERIFY(f.panel.grpM_Tape->isEnabled());
}

void TestStepping::displayClearOffStartsTheClockWhenItShows() {
    RouteFixture f;
    f.writeRoute(QStringLiteral("1"), makeRoute(2));
    f.setRoute(QStringLiteral("1"), QString());
    // Showing a clock cell is what makes the difference from the round trip above: the second
    // click now starts the timer.
    f.board.TimeDegit[0]->show();
    f.panel.Check1->click();
    QVERIFY(!f.board.Timer1->isActive());
    f.panel.Check1->click();
    QVERIFY(f.board.Timer1->isActive());
    // Leaves no timer running when the fixture is taken down.
    f.board.Timer1->stop();
}

// The moc output for the class is included after it, since the class is declared here and not in a
// header.
QTEST_MAIN(TestStepping)
#include "test_stepping.moc"
