// When a window's frame is put in place again while the window manager frames the window: the
// reports of a window manager are played to the rule as a table of steps.
#include "FramePlacementRule.h"

#include <QTest>

namespace {

const QSize Client(353, 173);
const QRect Screen(0, 0, 1280, 1024);

QPoint bottomRight(const QSize& frame) {
    return {Screen.right() + 1 - frame.width(), Screen.bottom() + 1 - frame.height()};
}

// One report of the window's state: its frame, its client size; what kind of report it is
// (Requested: the program asks for the place again after resizing the window itself).
struct Report {
    enum Kind { Exposed, Changed, Requested } kind;
    QRect frame;
    QSize client = Client;
};

} // namespace

Q_DECLARE_METATYPE(Report)
Q_DECLARE_METATYPE(QList<Report>)

class TestFramePlacement : public QObject {
    Q_OBJECT
private slots:
    void placesAgainUntilTheWindowIsMovedOrResized_data();
    void placesAgainUntilTheWindowIsMovedOrResized();
};

void TestFramePlacement::placesAgainUntilTheWindowIsMovedOrResized_data() {
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<QPoint>("finalPlace");  // the frame's top-left corner after the reports
    QTest::addColumn<bool>("stillWatching"); // the rule still follows frame changes

    const QSize bare = Client;        // no frame known yet
    const QSize framed(355, 194);     // borders 1, title 20
    const QSize firstGuess(354, 193); // a frame reported short of its borders at first
    const QPoint framedPlace = bottomRight(framed);
    const QRect framedAtCorner(framedPlace, framed);

    QTest::newRow("framed when it appears")
        << QList<Report>{{Report::Changed, QRect(QPoint(463, 435), framed)},
                         {Report::Exposed, QRect(QPoint(463, 435), framed)}}
        << framedPlace << true;
    QTest::newRow("frame reported after it appeared")
        << QList<Report>{{Report::Exposed, QRect(bottomRight(bare), bare)},
                         {Report::Changed, QRect(bottomRight(bare), framed)}}
        << framedPlace << true;
    QTest::newRow("frame grows in two late steps")
        << QList<Report>{{Report::Exposed, QRect(QPoint(100, 100), firstGuess)},
                         {Report::Changed, QRect(bottomRight(firstGuess), firstGuess)},
                         {Report::Changed, QRect(bottomRight(firstGuess), framed)}}
        << framedPlace << true;
    QTest::newRow("a late report of an earlier place is not a move")
        << QList<Report>{{Report::Exposed, QRect(QPoint(463, 435), framed)},
                         {Report::Changed, QRect(QPoint(463, 435), framed)},
                         {Report::Changed, framedAtCorner}}
        << framedPlace << true;
    QTest::newRow("the user drags it away: a later frame change leaves it there")
        << QList<Report>{{Report::Exposed, framedAtCorner},
                         {Report::Changed, QRect(QPoint(300, 200), framed)},
                         {Report::Changed, QRect(QPoint(300, 200), QSize(357, 196))}}
        << QPoint(300, 200) << false;
    QTest::newRow("the program widens it: its own rules hold from there")
        << QList<Report>{{Report::Exposed, framedAtCorner},
                         {Report::Changed, QRect(framedPlace, QSize(596, 194)), QSize(594, 173)}}
        << framedPlace << false;
    QTest::newRow("moves before it appears are the window manager's")
        << QList<Report>{{Report::Changed, QRect(QPoint(463, 435), bare)},
                         {Report::Changed, QRect(QPoint(10, 10), bare)},
                         {Report::Exposed, QRect(QPoint(10, 10), framed)}}
        << framedPlace << true;
    const QSize wide(594, 173);
    const QSize wideFramed(596, 194);
    QTest::newRow("a late report of the size before the program widened it is old news")
        << QList<Report>{{Report::Exposed, framedAtCorner},
                         {Report::Changed, QRect(framedPlace, wideFramed), wide},
                         {Report::Requested, QRect(framedPlace, wideFramed), wide},
                         {Report::Changed, framedAtCorner},
                         {Report::Changed, QRect(QPoint(100, 100), QSize(598, 196)), wide}}
        << bottomRight(QSize(598, 196)) << true;
}

void TestFramePlacement::placesAgainUntilTheWindowIsMovedOrResized() {
    QFETCH(QList<Report>, reports);
    QFETCH(QPoint, finalPlace);
    QFETCH(bool, stillWatching);
    FramePlacementRule rule;
    QRect frame(QPoint(0, 0), Client);
    frame.moveTopLeft(rule.request(&bottomRight, frame, Client));
    for (const Report& report : reports) {
        frame = report.frame;
        std::optional<QPoint> move;
        if (report.kind == Report::Exposed)
            move = rule.exposed(frame, report.client);
        else if (report.kind == Report::Changed)
            move = rule.geometryChanged(frame, report.client);
        else
            move = rule.request(&bottomRight, frame, report.client);
        if (move)
            frame.moveTopLeft(*move);
    }
    QCOMPARE(frame.topLeft(), finalPlace);
    QCOMPARE(rule.isActive(), stillWatching);
}

QTEST_GUILESS_MAIN(TestFramePlacement)
#include "test_frame_placement.moc"
