// A system without a library that the program opens only for one feature: that feature says so
// in Japanese (a barcode is drawn crossed out, as one that cannot be made), and the program goes
// on.
#include "GtfsFeed.h"
#include "GtfsImportDialog.h"
#include "RecordingMessageService.h"
#include "RemoteWindow.h"
#include "RouteFixture.h"
#include "RouteLibrary.h"
#include "ScriptedCompanion.h"
#include "SharedLibrary.h"
#include "TicketDrawing.h"
#include "TicketPlugin.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString NoLibzip = QStringLiteral("zipファイルを読むライブラリ(libzip)が見つかりません。"
                                        "展開したフォルダーを選ぶか、libzipを入れてください");
const QString NoModule = QStringLiteral(
    "リモート表示の部品（knr-40a-remote.so）を開けないため、リモート表示は使えません。");

QByteArray emptyZip() {
    return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

// What the import dialog shows for a zip feed.
QString importDialogText() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("fare"));
    QDir(dir.path()).mkpath(QStringLiteral("tape"));
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    QFile file(zip);
    if (!file.open(QIODevice::WriteOnly) || file.write(emptyZip()) != emptyZip().size())
        return QStringLiteral("(no zip written)");
    file.close();
    RouteLibrary library{
        {dir.filePath(QStringLiteral("fare")), dir.filePath(QStringLiteral("tape"))}};
    RecordingMessageService messages;
    ScriptedCompanion companion;
    GtfsImportDialog dialog{library, messages, companion};
    QSignalSpy listed(&dialog, &GtfsImportDialog::listed);
    dialog.openFeed(zip);
    if (!listed.wait(10000) && listed.isEmpty())
        return QStringLiteral("(not listed)");
    return dialog.findingsText()->toPlainText().replace(zip, QStringLiteral("FEED"));
}

QString zipBytesProblem() {
    QString problem;
    return GtfsFeed::fromZipBytes(emptyZip(), problem) ? QStringLiteral("(opened)") : problem;
}

// What "リモート表示" shows once the service is turned on there.
QString remoteWindowText() {
    RouteFixture f;
    RemoteWindow& window = f.app.remoteWindow();
    window.chkEnabled->setChecked(true);
    return f.app.remote() ? QStringLiteral("(started)") : window.lblAddress->text();
}

} // namespace

class TestMissingLibraries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        SharedLibrary::withhold({KNR_LIBZIP_SONAME, KNR_ZINT_SONAME, "knr-40a-remote.so"});
    }

    void theFeatureTellsItsLibraryIsMissing_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a zip feed in the import dialog")
            << importDialogText() << QStringLiteral("FEED: 読み込めません: ") + NoLibzip;
        QTest::newRow("a zip held in memory") << zipBytesProblem() << NoLibzip;
        QTest::newRow("the web service turned on") << remoteWindowText() << NoModule;
    }
    void theFeatureTellsItsLibraryIsMissing() {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    // Asked for at the start (`--remote`, or kept on), the service is not there and the run
    // goes on: a route still sets.
    void theRunGoesOnWithoutTheService() {
        RouteFixture f;
        QVERIFY(!f.app.startRemote({.port = 0}));
        QVERIFY(!f.app.remote());
        f.writeRoute(QStringLiteral("1"), makeRoute(3));
        f.setRoute(QStringLiteral("1"), QString());
        QCOMPARE(f.app.run().KeitoStr(), QStringLiteral("1"));
        QCOMPARE(f.app.run().currentRow(), int16_t(1));
    }

    // A plug-in's barcode still loads, and is drawn as a barcode that cannot be made.
    void aBarcodeIsCrossedOut() {
        const QByteArray header = "[plugin]\nformat = 1\nwidth = 400\nheight = 200\n";
        const auto parsed = [](const QByteArray& source) {
            const PluginReadResult result = TicketPluginReader::parse(source, QString());
            const PluginError* error = std::get_if<PluginError>(&result);
            return error ? std::optional<TicketPlugin>() : std::get<TicketPlugin>(result);
        };
        const std::optional<TicketPlugin> barcode =
            parsed(header + "[barcode]\nat = 10 20 380 160\ntype = code128\ncolor = #0000C0\n"
                            "content = {route}\n");
        QVERIFY(barcode);
        const std::optional<TicketPlugin> crossed =
            parsed(header + "[box]\nat = 10 20 380 160\ncolor = #0000C0\n"
                            "[line]\nfrom = 10 20\nto = 389 179\ncolor = #0000C0\n"
                            "[line]\nfrom = 389 20\nto = 10 179\ncolor = #0000C0\n");
        QVERIFY(crossed);
        TicketFields stop;
        stop.routeNumber = 42;
        QCOMPARE(TicketDrawing::renderTicket(*barcode, stop),
                 TicketDrawing::renderTicket(*crossed, stop));
    }
};

QTEST_MAIN(TestMissingLibraries)
#include "test_missing_libraries.moc"
