// "リモート表示": the options kept in their own file, the service started, moved and stopped as
// they are changed, and the pairing shown as a QR code that reads back as the phone panel's
// address with the token, renewed by its button.
#include "RemoteServer.h"
#include "RemoteSettings.h"
#include "RemoteWindow.h"
#include "RouteFixture.h"
#include "ToolRun.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// A port no one listens on now (the system's choice, given back).
quint16 freePort() {
    // Port 0 lets the system pick. The port number is read while probe still listens, and probe's
    // destructor then releases the port on return, so the number is only likely to be free, not
    // reserved.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Decodes through a PNG file because zbarimg is a separate program; -q and --raw leave just the
// decoded text, and trimmed() drops the line end after it. The temporary directory lives until the
// return, so the file is there while the tool runs. Callers check first that zbarimg is installed.
QString readQr(const QImage& image) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qr.png"));
    image.save(file);
    return runTool(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), file})
        .outText()
        .trimmed();
}

// Turns the service on in the window on a free port: another test may take the port between
// the look and the start, so a few are tried.
bool startOnFreePort(FareDisplayApp& app, RemoteWindow& window) {
    for (int attempt = 0; attempt < 5 && !app.remote(); ++attempt) {
        // A check box signals only a change of state, so it is cleared first: otherwise
        // setChecked(true) on a box still checked from a failed attempt would start nothing.
        window.chkEnabled->setChecked(false);
        window.txtPort->setValue(freePort());
        window.chkEnabled->setChecked(true);
    }
    return app.remote() != nullptr;
}

} // namespace

// Each private slot is a test, and one with a _data partner runs once per row. The tests build
// their own fixture or temporary directory, so none depends on what another left behind.
class TestRemoteWindow : public QObject {
    Q_OBJECT
private slots:
    void settingsFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("boardOpen");
        QTest::newRow("as written")
            << QByteArray("[Remote]\nEnabled=true\nPort=9001\nAllowNetwork=true\n"
                          "BoardWithoutToken=false\n")
            << true << 9001 << true << false;
        QTest::newRow("no file's values") << QByteArray() << false << 8440 << false << false;
        // One unreadable value discards the whole file: port 9001 is valid by itself, yet 8440 is
        // expected.
        QTest::newRow("a value the program does not write")
            << QByteArray("[Remote]\nEnabled=yes\nPort=9001\n") << false << 8440 << false << false;
        // 70000 is above 65535, the highest port. Cut to 16 bits it would pass as 4464, so the row
        // expects the defaults, with Enabled back to false as well.
        QTest::newRow("port out of range") << QByteArray("[Remote]\nEnabled=true\nPort=70000\n")
                                           << false << 8440 << false << false;
    }
    void settingsFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, enabled);
        QFETCH(int, port);
        QFETCH(bool, network);
        QFETCH(bool, boardOpen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KNR-40A.remote.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes, so load() sees the full content.
        file.close();
        const RemoteSettings read = RemoteSettings::load(path);
        QCOMPARE(read.enabled, enabled);
        QCOMPARE(int(read.options.port), port);
        QCOMPARE(read.options.allowNetwork, network);
        QCOMPARE(read.options.boardWithoutToken, boardOpen);
    }

    void settingsAreWrittenAsTheyAreRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KNR-40A.remote.ini"));
        RemoteSettings settings;
        settings.enabled = true;
        // Together with enabled, every value here differs from the defaults (false, 8440, false,
        // false), so a key lost in saving or loading shows up in the comparisons below.
        settings.options = {9002, true, true};
        QVERIFY(settings.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without text translation, so this fixes the exact bytes: key order,
        // lower-case true and plain \n line ends.
        QCOMPARE(file.readAll(), QByteArray("[Remote]\nEnabled=true\nPort=9002\nAllowNetwork=true\n"
                                            "BoardWithoutToken=true\n"));
        QVERIFY(RemoteSettings::load(path) == settings);
    }

    void theWindowStartsMovesAndStopsTheService() {
        RouteFixture f;
        RemoteWindow& window = f.app.remoteWindow();
        QCOMPARE(window.lblAddress->text(), QStringLiteral("停止中"));
        // Every page needs the token wherever it comes from: the choice is only where from.
        QCOMPARE(window.chkNetwork->text(), QStringLiteral("ローカルネットワークのほかの機器からも使う"));
        QVERIFY(!f.app.remote());
        QVERIFY(startOnFreePort(f.app, window));
        const quint16 port = f.app.remote()->port();
        QCOMPARE(int(port), window.txtPort->value());
        // The loopback too needs the token: another user of this computer reaches it as well.
        QCOMPARE(window.lblAddress->text(),
                 QStringLiteral("操作盤: http://127.0.0.1:%1/panel?token=%2\n"
                                "表示器: http://127.0.0.1:%1/board?token=%2\nトークン: %2")
                     .arg(port)
                     .arg(f.app.remote()->token()));
        QVERIFY(window.cmdNewToken->isEnabled());
        QVERIFY(window.chkBoardOpen->isEnabled());

        // The option is changed while the service runs, and a service must still be there
        // afterwards. remote() is asked again each time instead of keeping its pointer, and only
        // the token line is compared, not the addresses.
        window.chkNetwork->setChecked(true);
        QVERIFY(f.app.remote());
        QVERIFY(window.lblAddress->text().endsWith(QStringLiteral("トークン: ") +
                                                   f.app.remote()->token()));
        window.chkEnabled->setChecked(false);
        QVERIFY(!f.app.remote());
        QCOMPARE(window.lblAddress->text(), QStringLiteral("停止中"));
    }

    void aTakenPortIsToldInTheWindow() {
        RouteFixture f;
        QTcpServer taken;
        // The listener stays open until the test ends, which keeps the port occupied while the
        // window tries to start on it.
        QVERIFY(taken.listen(QHostAddress::Any, 0));
        RemoteWindow& window = f.app.remoteWindow();
        window.txtPort->setValue(taken.serverPort());
        window.chkEnabled->setChecked(true);
        QVERIFY(!f.app.remote());
        QCOMPARE(
            window.lblAddress->text(),
            QStringLiteral("ポート %1 で始められませんでした。ほかのポート番号を選んでください。")
                .arg(taken.serverPort()));
    }

    void theQrCodeHoldsTheAddressAndANewTokenReplacesIt_data() {
        QTest::addColumn<bool>("network");
        QTest::newRow("loopback") << false;
        QTest::newRow("local network") << true;
    }
    void theQrCodeHoldsTheAddressAndANewTokenReplacesIt() {
        QFETCH(bool, network);
        // Without the tool readQr would have an empty program path to run, so the test is skipped
        // before anything starts.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        RouteFixture f;
        RemoteWindow& window = f.app.remoteWindow();
        window.chkNetwork->setChecked(network);
        QVERIFY(startOnFreePort(f.app, window));
        // A copy of the token, kept to compare with after the renewal.
        const QString first = f.app.remote()->token();
        QCOMPARE(readQr(window.picQr->pixmap().toImage()), f.app.remote()->pairingAddress());
        QVERIFY(f.app.remote()->pairingAddress().endsWith(QStringLiteral("/panel?token=") + first));
        window.cmdNewToken->click();
        QVERIFY(f.app.remote()->token() != first);
        // Decoding the picture a second time shows that it was redrawn with the new token, not
        // just that the service changed it.
        QCOMPARE(readQr(window.picQr->pixmap().toImage()), f.app.remote()->pairingAddress());
        QVERIFY(!window.lblAddress->text().contains(first));
    }
};

// Supplies a main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestRemoteWindow)
#include "test_remote_window.moc"
