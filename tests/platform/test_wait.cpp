/*
 * Checks that waiting keeps the event loop turning: sleepMs() must let a timer fire and a widget
 * repaint before it returns, and processPendingEvents() must deliver a timer of 0 ms.
 */
#include "Wait.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

class TestWait : public QObject {
    Q_OBJECT
private slots:
    void sleepKeepsTimersAndPaintsRunning();
    void processPendingEventsDeliversPostedEvents();
};

namespace {

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

void TestWait::sleepKeepsTimersAndPaintsRunning() {
    PaintCounter widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Taken once the window is exposed, so the check below needs a further paint.
    const int paintsBefore = widget.paints;
    bool timerFired = false;
    QTimer::singleShot(5, [&] { timerFired = true; });
    widget.update();

    QElapsedTimer clock;
    clock.start();
    Wait::sleepMs(60);

    // One millisecond less than the 60 asked still passes, as elapsed() counts whole ones.
    QVERIFY(clock.elapsed() >= 59);
    QVERIFY(timerFired);
    QVERIFY(widget.paints > paintsBefore);
}

void TestWait::processPendingEventsDeliversPostedEvents() {
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    Wait::processPendingEvents();
    QVERIFY(delivered);
}

QTEST_MAIN(TestWait)
#include "test_wait.moc"
