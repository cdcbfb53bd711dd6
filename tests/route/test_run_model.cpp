// The run's model and the board's model driven by the route logic alone, with no window: a route
// set with its lamp test, stepping, late night and display clear, and one change signal for each
// change.
#include "BoardModel.h"
#include "Cp932.h"
#include "Hy3File.h"
#include "RecordingMessageService.h"
#include "RouteData.h"
#include "RunControl.h"
#include "RunFixture.h"
#include "RunModel.h"
#include "mdlM_Tape.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using Look = BoardModel::CellLook;

// The models and the route logic with route 7 of three stops; sounds and pauses are recorded.
struct Run : RunFixture {
    // The file is written before any test body runs, so a test can set route 7 at once. Three
    // stops are the fewest with a first, a middle and a last row.
    Run() {
        writeRoute(QStringLiteral("7"), makeRoute(3));
        options.RouteSetSound = QStringLiteral("route_set.wav");
        options.StepSound = QStringLiteral("step.wav");
    }

    // Cell k stands at index k - 1 of the list, the same order as in faresOf, so the two lists
    // compare directly.
    QVariantList cells() const {
        QVariantList values;
        for (int k = 1; k <= BoardModel::CellCount; ++k)
            values.append(board.cell(k).value());
        return values;
    }
    // A factor of 2 gives the late-night fares. It multiplies the plain fare of each cell.
    static QVariantList faresOf(int stop, int factor = 1) {
        QVariantList values;
        for (int k = 1; k <= BoardModel::CellCount; ++k)
            values.append(QVariant(factor * int(fareOf(stop, k))));
        return values;
    }
    // "00007" finds the file written as 7, while the model keeps the zeros. The result is true
    // when the route was set and false when it was refused.
    bool setRoute() { return control.setRoute({QStringLiteral("00007"), QStringLiteral("1")}, {}); }
};

} // namespace

class TestRunModel : public QObject {
    Q_OBJECT
private slots:
    void routeSetAndSteppingWithoutAWindow();
    void lampTestLightsEveryCellAndNamesTheSelection();
    void aRefusedRouteLeavesBothModelsAsTheyWere();
    void lateNightAndDisplayClearChangeTheShownFares();
    void eachChangeIsToldOnce_data();
    void eachChangeIsToldOnce();
    void aStripNameShownAgainIsToldAgain();
    void aStopShownIsToldOnce();
};

// With three stops, two steps forward go from row 1 to row 3, the third is refused at the end, and
// step(0) goes back to row 2.
void TestRunModel::routeSetAndSteppingWithoutAWindow() {
    Run f;
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(f.setRoute());
    QCOMPARE(f.run.KeitoStr(), QStringLiteral("00007"));
    QCOMPARE(f.run.Kukan(), int16_t(1));
    QCOMPARE(f.run.DataCnt(), int16_t(3));
    QCOMPARE(f.run.currentRow(), int16_t(1));
    QVERIFY(f.run.routeSet());
    QCOMPARE(f.cells(), Run::faresOf(1));
    QCOMPARE(f.board.stripName(), stopName(1));
    QCOMPARE(f.sounds, QStringList{QStringLiteral("route_set.wav")});

    f.control.step(1);
    f.control.step(1);
    QCOMPARE(f.run.currentRow(), int16_t(3));
    QCOMPARE(f.run.currentStopName(), stopName(3));
    QCOMPARE(f.cells(), Run::faresOf(3));
    QCOMPARE(f.board.stripName(), stopName(3));
    // Attached after the first two steps, so the count begins at zero for the refused step and
    // reaches 1 with the step back.
    QSignalSpy stops(&f.run, &RunModel::stopChanged);
    f.control.step(1); // past the last stop: nothing
    QCOMPARE(stops.count(), 0);
    f.control.step(0);
    QCOMPARE(stops.count(), 1);
    QCOMPARE(f.cells(), Run::faresOf(2));
    // Two steps forward and one back make three sounds; the step refused at the end is silent.
    QCOMPARE(f.sounds.count(QStringLiteral("step.wav")), 3);
    // Checked at the start and again here: setting and driving the route has created no widget on
    // the way.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestRunModel::lampTestLightsEveryCellAndNamesTheSelection() {
    Run f;
    // Starts as false and becomes true only inside the hook, so a pause that never comes fails the
    // test instead of passing unnoticed.
    bool allLit = false;
    QString stripDuringPause;
    f.duringPause = [&] {
        allLit = true;
        for (int k = 1; k <= BoardModel::CellCount; ++k)
            allLit = allLit && f.board.cell(k).look == Look::AllLit;
        stripDuringPause = f.board.stripName();
    };
    QVERIFY(f.setRoute());
    QCOMPARE(f.pauses, QList<int>{RouteSetter::LampTestMs});
    QVERIFY(allLit);
    QCOMPARE(stripDuringPause, QStringLiteral("系統選別中"));
}

void TestRunModel::aRefusedRouteLeavesBothModelsAsTheyWere() {
    Run f;
    QVERIFY(f.setRoute());
    // Moves to row 2, so that a refused route which went back to the first stop would be noticed.
    f.control.step(1);
    const QVariantList shown = f.cells();
    // Both spies are attached after the good route and the step, so any signal they count comes
    // from the refused route.
    QSignalSpy routes(&f.run, &RunModel::routeChanged);
    QSignalSpy cells(&f.board, &BoardModel::cellsChanged);
    QVERIFY(!f.control.setRoute({QStringLiteral("8"), QStringLiteral("1")}, {}));
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(routes.count(), 0);
    QCOMPARE(cells.count(), 0);
    QCOMPARE(f.run.KeitoStr(), QStringLiteral("00007"));
    QCOMPARE(f.run.currentRow(), int16_t(2));
    QCOMPARE(f.cells(), shown);
}

void TestRunModel::lateNightAndDisplayClearChangeTheShownFares() {
    Run f;
    f.control.setLateNight(true); // before a route: nothing shown yet
    // QVariantList(CellCount) is a list of invalid values: that is what a blank cell holds in the
    // model, whereas an M_Degit cell gives an empty string.
    QCOMPARE(f.cells(), QVariantList(BoardModel::CellCount));
    QVERIFY(f.setRoute());
    QCOMPARE(f.cells(), Run::faresOf(1, 2));
    f.control.setLateNight(false);
    QCOMPARE(f.cells(), Run::faresOf(1));

    f.control.setDisplayClear(true);
    QVERIFY(f.run.displayClear());
    QCOMPARE(f.cells(), QVariantList(BoardModel::CellCount));
    QCOMPARE(f.board.stripName(), QString());
    // The switch is stored although nothing can be shown. Ending the display clear below then
    // brings the doubled fares of stop 1, faresOf(1, 2).
    f.control.setLateNight(true); // under display clear: still nothing
    QCOMPARE(f.cells(), QVariantList(BoardModel::CellCount));
    f.control.setDisplayClear(false);
    QCOMPARE(f.cells(), Run::faresOf(1, 2));
    QCOMPARE(f.board.stripName(), stopName(1));
}

using Change = std::function<void(Run&)>;

void TestRunModel::eachChangeIsToldOnce_data() {
    // Each row carries its action as a function, which the test runs against a fresh Run.
    QTest::addColumn<Change>("change");
    // SIGNAL() gives the text form of a signal, which the compiler does not check. A misspelt one
    // shows up at run time through spy.isValid().
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("count");
    // Each change made twice: the second one changes nothing and tells nothing.
    auto twice = [](Change change) { return Change([change](Run& f) { change(f), change(f); }); };
    QTest::newRow("late night") << twice([](Run& f) { f.run.setLateNight(true); })
                                << QByteArray(SIGNAL(lateNightChanged(bool))) << 1;
    QTest::newRow("display clear") << twice([](Run& f) { f.run.setDisplayClear(true); })
                                   << QByteArray(SIGNAL(displayClearChanged(bool))) << 1;
    QTest::newRow("tape entry") << twice([](Run& f) { f.run.setTapeEntry(2, 5); })
                                << QByteArray(SIGNAL(tapeEntryChanged())) << 1;
    QTest::newRow("route digits") << Change([](Run& f) {
        // The entry starts on the section, so this press is a real change and tells once. With the
        // five digits that fit it makes six; the two refused digits and key 12 add nothing.
        f.run.pressEntryKey(10);    // the target moves to the route
        for (int i = 0; i < 7; ++i) // five digits fit, two are refused
            f.run.pressEntryKey(1);
        f.run.pressEntryKey(12); // no such key
    }) << QByteArray(SIGNAL(entryChanged()))
                                  << 6;
    // The second call sets the same route and section again, so the route as such does not change
    // and is not told a second time.
    QTest::newRow("route set") << twice([](Run& f) { f.setRoute(); })
                               << QByteArray(SIGNAL(routeChanged())) << 1;
    QTest::newRow("first route set")
        << twice([](Run& f) { f.setRoute(); }) << QByteArray(SIGNAL(routeSetChanged())) << 1;
    QTest::newRow("steps") << Change([](Run& f) {
        // Setting the route shows stop 1, the first signal, and the steps to stops 2 and 3 bring
        // it to three. The last two of the four steps are refused and tell nothing.
        f.setRoute();
        for (int i = 0; i < 4; ++i) // two stops ahead, then the end
            f.control.step(1);
    }) << QByteArray(SIGNAL(stopChanged()))
                           << 3;
}

void TestRunModel::eachChangeIsToldOnce() {
    QFETCH(Change, change);
    QFETCH(QByteArray, signal);
    QFETCH(int, count);
    Run f;
    // The spy is attached before the action, so signals from a route set inside the action count
    // as well.
    QSignalSpy spy(&f.run, signal.constData());
    QVERIFY(spy.isValid());
    change(f);
    QCOMPARE(spy.count(), count);
}

void TestRunModel::aStripNameShownAgainIsToldAgain() {
    BoardModel board;
    QSignalSpy cells(&board, &BoardModel::cellsChanged);
    QSignalSpy labels(&board, &BoardModel::labelChanged);
    QSignalSpy looks(&board, &BoardModel::labelsLookChanged);
    QSignalSpy backlight(&board, &BoardModel::backlightChanged);
    QSignalSpy pictures(&board, &BoardModel::pictureChanged);
    QSignalSpy strip(&board, &BoardModel::stripNameShown);
    // Everything is set twice to the same value. Cells 3 and 4 each tell once, and so do the
    // label, colour, backlight and picture; the strip name tells both times.
    for (int i = 0; i < 2; ++i) {
        board.setCellNumber(3, 170);
        board.setCellLook(4, Look::AllLit);
        board.setLabelText(5, QStringLiteral("５"));
        board.setLabelColor(0x0080C0FF);
        board.setBacklight(2);
        board.setBuiltInPicture(1);
        board.showStripName(QStringLiteral("系統選別中"));
    }
    board.setCellNumber(41, 1); // no such cell
    board.setCellText(0, QStringLiteral("1"));
    QCOMPARE(cells.count(), 2);
    // The signal's argument is a bit mask of the changed cells, one bit per cell as given by
    // cellBit, so a single signal can speak for many cells.
    QCOMPARE(cells.at(0).at(0).toULongLong(), BoardModel::cellBit(3));
    QCOMPARE(cells.at(1).at(0).toULongLong(), BoardModel::cellBit(4));
    QCOMPARE(labels.count(), 1);
    QCOMPARE(looks.count(), 1);
    QCOMPARE(backlight.count(), 1);
    QCOMPARE(pictures.count(), 1);
    // A name shown anew starts its scroll again, so every showing is told.
    QCOMPARE(strip.count(), 2);
}

void TestRunModel::aStopShownIsToldOnce() {
    Run f;
    f.options.stop.ShowStopOrder = true; // cell 1 written twice: its fare, then the stop's number
    QVERIFY(f.setRoute());
    // Attached after the route is set, so the lamp test and the first stop are not counted.
    QSignalSpy cells(&f.board, &BoardModel::cellsChanged);
    f.control.step(1);
    QCOMPARE(cells.count(), 1);
    // 64 bits are needed, since the board has more cells than a 32-bit mask has bits.
    quint64 all = 0;
    for (int k = 1; k <= BoardModel::CellCount; ++k)
        all |= BoardModel::cellBit(k);
    QCOMPARE(cells.at(0).at(0).toULongLong(), all);
    // The stop's number is written after the fare, so 2 is what stays. Both writes are covered by
    // the one signal counted above.
    QCOMPARE(f.board.cell(1).value(), QVariant(2));

    f.control.setDisplayClear(true);
    QCOMPARE(cells.count(), 2);
    QCOMPARE(cells.at(1).at(0).toULongLong(), all);
}

// The moc output for the class above is included below it, because the class is declared in this
// source file and not in a header.
QTEST_MAIN(TestRunModel)
#include "test_run_model.moc"
