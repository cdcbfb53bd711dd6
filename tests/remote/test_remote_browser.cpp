// The web service with a real headless Chromium: the phone page keys a route in and steps it
// through the driver's actions (the program's run and the panel's caption follow, a disabled
// action shows disabled on the phone), and the board page shows what the board window draws at
// the page's size.
#include "BoardFit.h"
#include "HeadlessChromium.h"
#include "RemoteServer.h"
#include "RouteFixture.h"
#include "TestSounds.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Deadline = 30000; // ms: a browser starting on a busy machine

// The share of pixels in which two pictures of one size differ noticeably.
double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (qAbs(qRed(p[column]) - qRed(q[column])) > 8 ||
                qAbs(qGreen(p[column]) - qGreen(q[column])) > 8 ||
                qAbs(qBlue(p[column]) - qBlue(q[column])) > 8)
                ++differing;
        }
    }
    return double(differing) / double(x.width() * x.height());
}

// The board window drawn at the view a page of this size gets.
QImage windowAt(Form1& board, QSize size) {
    board.setBoardView(BoardFit::fitScale(size), size);
    return board.grab().toImage();
}

// A page on the loopback, opened with the token as the pairing shows it.
QString pageAddress(FareDisplayApp& app, const char* page) {
    return QStringLiteral("http://127.0.0.1:%1/%2?token=%3")
        .arg(app.remote()->port())
        .arg(QLatin1String(page), app.remote()->token());
}

QString click(const char* id) {
    return QStringLiteral("document.getElementById('%1').click(), true").arg(QLatin1String(id));
}

} // namespace

class TestRemoteBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (HeadlessChromium::program().isEmpty())
            QSKIP("chromium is not installed (tools/install-packages.sh installs it)");
    }

    void thePhoneDrivesTheRunAndTheBoardPageShowsIt() {
        RouteFixture f;
        f.writeRoute(QStringLiteral("1"), makeRoute(5));
        QVERIFY(f.app.startRemote({.port = 0}));
        HeadlessChromium browser(Deadline);
        QVERIFY2(browser.isReady(), qPrintable(browser.failure()));

        const QString phone = browser.openPage(pageAddress(f.app, "panel"), 390, 844);
        QVERIFY(!phone.isEmpty());
        QVERIFY(browser.waitFor(phone, QStringLiteral("Number(document.body.dataset.states) > 0")));
        QCOMPARE(browser
                     .evaluate(phone, QStringLiteral("document.getElementById('data-forward')"
                                                     ".textContent"))
                     .toString(),
                 QStringLiteral("データ送り"));
        // Before a route set the panel has stepping disabled, and so has the phone.
        QVERIFY(browser
                    .evaluate(phone, QStringLiteral("document.getElementById('data-forward')"
                                                    ".disabled"))
                    .toBool());
        // The presses reach the program in order: one socket.
        for (const char* id : {"route", "digit-1", "section", "digit-2", "reset"})
            QVERIFY(browser.evaluate(phone, click(id)).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(f.app.run().currentRow(), int16_t(2), Deadline);
        QCOMPARE(f.app.run().KeitoStr(), QStringLiteral("1"));
        QVERIFY(f.panel.windowTitle().startsWith(QStringLiteral("集中操作盤 - 2/5 停留所2")));
        QVERIFY(browser.waitFor(phone, QStringLiteral("document.getElementById('now-stop')"
                                                      ".textContent === '2/5 停留所2'")));
        QVERIFY(browser.waitFor(phone, QStringLiteral("!document.getElementById('data-forward')"
                                                      ".disabled")));

        const QSize view(800, 400);
        const QString board =
            browser.openPage(pageAddress(f.app, "board"), view.width(), view.height());
        QVERIFY(!board.isEmpty());
        QVERIFY(browser.waitFor(board, QStringLiteral("Number(document.body.dataset.frames) > 0")));
        QTRY_VERIFY_WITH_TIMEOUT(
            differingShare(browser.screenshot(board), windowAt(f.board, view)) < 0.005, Deadline);

        // A step from the phone: the run moves on, and the board page with it.
        QVERIFY(browser.evaluate(phone, click("data-forward")).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(f.app.run().currentRow(), int16_t(3), Deadline);
        QCOMPARE(f.cell(40).toInt(), fareOf(3, 40));
        QTRY_VERIFY_WITH_TIMEOUT(
            differingShare(browser.screenshot(board), windowAt(f.board, view)) < 0.005, Deadline);

        // Display clear from the phone locks the keypad there as on the panel.
        QVERIFY(browser.evaluate(phone, click("display-clear")).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(f.app.run().displayClear(), Deadline);
        QVERIFY(browser.waitFor(phone, QStringLiteral("document.getElementById('digit-3')"
                                                      ".disabled")));
        QVERIFY(browser
                    .evaluate(phone, QStringLiteral("document.getElementById('display-clear')"
                                                    ".classList.contains('checked')"))
                    .toBool());
    }

    // A long name scrolls on the page as in the window: the page's dots move up.
    void theBoardPagesStripScrolls() {
        RouteFixture f;
        QVERIFY(f.app.startRemote({.port = 0}));
        HeadlessChromium browser(Deadline);
        QVERIFY2(browser.isReady(), qPrintable(browser.failure()));
        const QString board = browser.openPage(pageAddress(f.app, "board"), 800, 400);
        QVERIFY(
            browser.waitFor(board, QStringLiteral("document.body.dataset.stripTop !== undefined")));
        const int top =
            browser.evaluate(board, QStringLiteral("Number(document.body.dataset.stripTop)"))
                .toInt();
        f.app.boardModel().showStripName(
            QStringLiteral("国際展示場正門駅前（東京ビッグサイト）行"));
        QVERIFY(browser.waitFor(
            board, QStringLiteral("Number(document.body.dataset.stripTop) < %1 - 20").arg(top)));
    }

    // The toggle asks for the sound and starts the page's audio; what the program plays then
    // comes to the page.
    void theBoardPagePlaysTheProgramsSound() {
        RouteFixture f;
        QVERIFY(f.app.startRemote({.port = 0}));
        QTemporaryDir folder;
        const QString chime = folder.filePath(QStringLiteral("chime.wav"));
        QVERIFY(TestSounds::writeFile(
            chime, TestSounds::waveFile(TestSounds::sine(660, 0.3, TestSounds::Rate, 2, 0.5f), 2,
                                        TestSounds::Rate, TestSounds::WaveFormat::Pcm16)));
        HeadlessChromium browser(Deadline);
        QVERIFY2(browser.isReady(), qPrintable(browser.failure()));
        const QString board = browser.openPage(pageAddress(f.app, "board"), 800, 400);
        QVERIFY(browser.waitFor(board, QStringLiteral("Number(document.body.dataset.frames) > 0")));
        QCOMPARE(browser
                     .evaluate(board, QStringLiteral("document.getElementById('sound-toggle')"
                                                     ".textContent.trim()"))
                     .toString(),
                 QStringLiteral("音を鳴らす"));
        QVERIFY(browser.evaluate(board, click("sound")).toBool());
        QVERIFY(browser.waitFor(board, QStringLiteral("document.body.dataset.sound === 'true' && "
                                                      "document.body.dataset.audioState === "
                                                      "'running'")));
        QCOMPARE(f.app.remote()->listeningPages(), 1);
        f.app.soundEngine().play(QStringLiteral("S1"), chime, SoundType::Wave);
        QVERIFY(browser.waitFor(board,
                                QStringLiteral("Number(document.body.dataset.soundChunks) > 5")));
    }
};

QTEST_MAIN(TestRemoteBrowser)
#include "test_remote_browser.moc"
