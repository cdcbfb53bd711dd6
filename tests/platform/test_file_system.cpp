// Opening a folder in the file manager hands on only what is a folder.
#include "FileSystem.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestFileSystem : public QObject {
    Q_OBJECT
private slots:
    void onlyAFolderIsHandedOn_data();
    void onlyAFolderIsHandedOn();
};

void TestFileSystem::onlyAFolderIsHandedOn_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing folder") << QStringLiteral("no such folder");
    QTest::newRow("regular file") << QStringLiteral("fares.hy3");
}

void TestFileSystem::onlyAFolderIsHandedOn() {
    QFETCH(QString, name);
    const QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fares.hy3")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = name.isEmpty() ? name : dir.filePath(name);
    // Headless, a request handed on to the desktop is answered with this warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("openDocument|openUrl")));
    QVERIFY(!FileSystem::openFolderInFileManager(path));
}

QTEST_MAIN(TestFileSystem)
#include "test_file_system.moc"
