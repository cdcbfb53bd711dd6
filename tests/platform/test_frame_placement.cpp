// When a window's frame is put in place again while the window manager frames the window: the
// reports of a window manager are played to the rule as a table of steps.
#include "FramePlacementRule.h"

#include <QMargins>
#include <QTest>

namespace {

const QSize Client(353, 173);
const QRect Screen(0, 0, 1280, 1024);
const QMargins Bare;                // no frame known yet
const QMargins Framed(1, 20, 1, 1); // borders 1, title 20: a frame of 355 x 194

QPoint bottomRight(const QSize& frame) {
    return {Screen.right() + 1 - frame.width(), Screen.bottom() + 1 - frame.height()};
}

// One report of the window's state: what kind of report it is (Requested: the program asks for
// the place again after resizing the window itself), the frame, and the frame's extents around
// the client area.
struct Report {
    enum Kind { Exposed, Changed, Requested } kind;
    QRect frame;
    QMargins extents = Framed;

    QRect client() const { return frame.marginsRemoved(extents); }
};

// The frame of a client area at `clientPlace` inside the given extents.
QRect frameAround(const QPoint& clientPlace, const QSize& client, const QMargins& extents) {
    return QRect(clientPlace, client).marginsAdded(extents);
}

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

    const QSize bare = Client;
    const QSize framed(355, 194);
    const QMargins firstGuess(1, 20, 0, 0); // a frame reported short of its borders at first
    const QMargins wider(2, 21, 2, 2);      // a frame of 357 x 196
    const QPoint framedPlace = bottomRight(framed);
    const QRect framedAtCorner(framedPlace, framed);

    QTest::newRow("framed when it appears")
        << QList<Report>{{Report::Changed, QRect(QPoint(463, 435), framed)},
                         {Report::Exposed, QRect(QPoint(463, 435), framed)}}
        << framedPlace << true;
    QTest::newRow("frame reported after it appeared")
        << QList<Report>{{Report::Exposed, QRect(bottomRight(bare), bare), Bare},
                         {Report::Changed, QRect(bottomRight(bare), framed)}}
        << framedPlace << true;
    const QSize firstGuessed = QRect(QPoint(), Client).marginsAdded(firstGuess).size();
    QTest::newRow("frame grows in two late steps")
        << QList<Report>{{Report::Exposed, QRect(QPoint(100, 100), firstGuessed), firstGuess},
                         {Report::Changed, QRect(bottomRight(firstGuessed), firstGuessed),
                          firstGuess},
                         {Report::Changed, QRect(bottomRight(firstGuessed), framed)}}
        << framedPlace << true;
    QTest::newRow("a late report of an earlier place is not a move")
        << QList<Report>{{Report::Exposed, QRect(QPoint(463, 435), framed)},
                         {Report::Changed, QRect(QPoint(463, 435), framed)},
                         {Report::Changed, framedAtCorner}}
        << framedPlace << true;
    // A busy window manager carries out the place asked for before the frame was known after
    // the frame is known: the client where it was first put, inside the frame of now.
    const QPoint firstAsked = bottomRight(bare);
    const QMargins lateFrame(1, 22, 6, 5);
    const QRect lateFramed = frameAround(framedPlace + QPoint(1, 20), Client, lateFrame);
    QTest::newRow("the place first asked for, reported late inside the frame, is not a move")
        << QList<Report>{{Report::Changed, frameAround(QPoint(463, 425), Client, Framed)},
                         {Report::Exposed, framedAtCorner},
                         {Report::Changed, frameAround(firstAsked, Client, Framed)},
                         {Report::Changed, framedAtCorner},
                         {Report::Changed, lateFramed, lateFrame}}
        << bottomRight(lateFramed.size()) << true;
    const QPoint dragged(301, 220); // the client, in a frame at 300,200
    QTest::newRow("the user drags it away: a later frame change leaves it there")
        << QList<Report>{{Report::Exposed, framedAtCorner},
                         {Report::Changed, frameAround(dragged, Client, Framed)},
                         {Report::Changed, frameAround(dragged, Client, wider), wider}}
        << frameAround(dragged, Client, wider).topLeft() << false;
    QTest::newRow("the program widens it: its own rules hold from there")
        << QList<Report>{{Report::Exposed, framedAtCorner},
                         {Report::Changed, QRect(framedPlace, QSize(596, 194))}}
        << framedPlace << false;
    QTest::newRow("moves before it appears are the window manager's")
        << QList<Report>{{Report::Changed, QRect(QPoint(463, 435), bare), Bare},
                         {Report::Changed, QRect(QPoint(10, 10), bare), Bare},
                         {Report::Exposed, QRect(QPoint(10, 10), framed)}}
        << framedPlace << true;
    const QSize wideFramed(596, 194);
    const QSize wideFramedLater(598, 196);
    QTest::newRow("a late report of the size before the program widened it is old news")
        << QList<Report>{{Report::Exposed, framedAtCorner},
                         {Report::Changed, QRect(framedPlace, wideFramed)},
                         {Report::Requested, QRect(framedPlace, wideFramed)},
                         {Report::Changed, framedAtCorner},
                         {Report::Changed, QRect(QPoint(100, 100), wideFramedLater), wider}}
        << bottomRight(wideFramedLater) << true;
}

void TestFramePlacement::placesAgainUntilTheWindowIsMovedOrResized() {
    QFETCH(QList<Report>, reports);
    QFETCH(QPoint, finalPlace);
    QFETCH(bool, stillWatching);
    FramePlacementRule rule;
    QRect frame(QPoint(0, 0), Client);
    frame.moveTopLeft(rule.request(&bottomRight, frame, frame));
    for (const Report& report : reports) {
        frame = report.frame;
        const QRect client = report.client();
        std::optional<QPoint> move;
        if (report.kind == Report::Exposed)
            move = rule.exposed(frame, client);
        else if (report.kind == Report::Changed)
            move = rule.geometryChanged(frame, client);
        else
            move = rule.request(&bottomRight, frame, client);
        if (move)
            frame.moveTopLeft(*move);
    }
    QCOMPARE(frame.topLeft(), finalPlace);
    QCOMPARE(rule.isActive(), stillWatching);
}

QTEST_GUILESS_MAIN(TestFramePlacement)
#include "test_frame_placement.moc"
