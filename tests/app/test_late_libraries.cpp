// The libraries only a feature needs are not loaded when the program is at rest after its start,
// and each is loaded when its feature is first used, the feature then working.
#include "GtfsFeed.h"
#include "RemoteServer.h"
#include "RouteFixture.h"
#include "TicketDrawing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The shared libraries mapped into this process, by file name.
QStringList mappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names << QString::fromUtf8(line.mid(slash + 1));
    }
    names.removeDuplicates();
    return names;
}

QStringList matching(const QStringList& libraries, const QString& prefix) {
    QStringList found;
    for (const QString& name : libraries)
        if (name.startsWith(prefix))
            found << name;
    return found;
}

// An archive with no entries: its end record alone.
QByteArray emptyZip() {
    return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

} // namespace

class TestLateLibraries : public QObject {
    Q_OBJECT
private slots:
    // First: what the rest of the cases load stays loaded.
    void noneIsLoadedAtRest() {
        RouteFixture f;
        f.app.board().repaint();
        const QStringList loaded = mappedLibraries();
        QVERIFY(!matching(loaded, QStringLiteral("libQt6Widgets")).isEmpty());
        for (const char* late :
             {"libQt6Network", "libQt6HttpServer", "libQt6WebSockets", "knr-40a-remote",
              "libgssapi_krb5", "libkrb5", "libproxy", "libzip", "libcrypto", "libzint"})
            QCOMPARE(matching(loaded, QLatin1String(late)), QStringList());
    }

    void eachLoadsWithItsFeature_data() {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QStringList>("libraries");
        QTest::newRow("a zipped GTFS feed") << QStringLiteral("zip") << QStringList{"libzip"};
        QTest::newRow("a barcode") << QStringLiteral("barcode") << QStringList{"libzint"};
        QTest::newRow("the web service") << QStringLiteral("remote")
                                         << QStringList{"knr-40a-remote.so", "libQt6HttpServer",
                                                        "libQt6WebSockets", "libQt6Network"};
    }
    void eachLoadsWithItsFeature() {
        QFETCH(QString, feature);
        QFETCH(QStringList, libraries);
        RouteFixture f;
        if (feature == u"zip") {
            QString problem;
            QVERIFY(GtfsFeed::fromZipBytes(emptyZip(), problem));
            QCOMPARE(problem, QString());
        } else if (feature == u"barcode") {
            QVERIFY(TicketDrawing::encodeBarcode(TicketItem::Symbology::Code128,
                                                 QStringLiteral("0123")));
        } else {
            QVERIFY(f.app.startRemote({.port = 0}));
            QVERIFY(f.app.remote()->port() != 0);
        }
        const QStringList loaded = mappedLibraries();
        for (const QString& library : libraries)
            QVERIFY2(!matching(loaded, library).isEmpty(), qPrintable(library));
    }
};

QTEST_MAIN(TestLateLibraries)
#include "test_late_libraries.moc"
