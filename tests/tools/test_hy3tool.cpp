// The tool as a user runs it: exit codes, where findings go, and what is written.
#include "Cp932.h"
#include "Hy3File.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run hy3tool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(KNR_HY3TOOL), arguments);
    if (!process.waitForFinished(60000))
        qFatal("hy3tool did not finish");
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TestHy3Tool : public QObject {
    Q_OBJECT
private slots:
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }
    void buildsAndDumpsAFareFile();
    void refusesASourceWithErrors();
    void checksSeveralFiles();
    void convertsAnnouncements();
    void explainsItsUseWhenCalledWrongly();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestHy3Tool::buildsAndDumpsAFareFile() {
    const QByteArray source("地名,整理券,1,2\n駅前,1,170\n市役所前,2,180,170\n");
    writeAll(path("1.csv"), source);
    const Run built = hy3tool({"build", path("1.csv"), path("1.hy3")});
    QCOMPARE(built.err, QString());
    QCOMPARE(built.exitCode, 0);

    std::vector<DataRec> expected(2);
    expected[0].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("駅前"));
    expected[0].SeiriNum = 1;
    expected[0].Col[0] = 170;
    expected[1].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市役所前"));
    expected[1].SeiriNum = 2;
    expected[1].Col[0] = 180;
    expected[1].Col[1] = 170;
    QCOMPARE(readAll(path("1.hy3")), Hy3File::write(expected));

    const Run dumped = hy3tool({"dump", path("1.hy3")});
    QCOMPARE(dumped.exitCode, 0);
    QVERIFY(dumped.out.startsWith("地名,整理券,1,2,3,"));
    QVERIFY(dumped.out.contains("\n市役所前,2,180,170,0,"));
    writeAll(path("again.csv"), dumped.out);
    QCOMPARE(hy3tool({"build", path("again.csv"), path("again.hy3")}).exitCode, 0);
    QCOMPARE(readAll(path("again.hy3")), readAll(path("1.hy3")));
}

void TestHy3Tool::refusesASourceWithErrors() {
    writeAll(path("bad.csv"), "駅前,1,170\n本町,2,abc\n");
    const Run run = hy3tool({"build", path("bad.csv"), path("bad.hy3")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             path("bad.csv") + QStringLiteral(":2:3: エラー: 「abc」は整数ではありません\n"));
    QVERIFY(!QFile::exists(path("bad.hy3")));
}

void TestHy3Tool::checksSeveralFiles() {
    writeAll(path("good.csv"), "駅前,1\n本町,2\n");
    writeAll(path("short.hy3"), QByteArray("\x02\x00", 2));
    const Run run = hy3tool({"check", path("good.csv"), path("short.hy3")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, path("short.hy3") + QStringLiteral(": エラー: 1件目(オフセット2)でファイルが"
                                                         "終わっています(データの数は2)\n"));
    const Run missing = hy3tool({"check", path("none.csv")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.err.startsWith(path("none.csv") + QStringLiteral(": 読み込めません: ")));
}

void TestHy3Tool::convertsAnnouncements() {
    writeAll(path("1.tape.csv"), "次は、駅前です。,1,1\n");
    const Run run = hy3tool({"tape", path("1.tape.csv"), path("1tp.csv")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(path("1tp.csv")),
             "\"" + Cp932::fromUnicode(QStringLiteral("次は、駅前です。")) + "\",1,1\r\n");
}

void TestHy3Tool::explainsItsUseWhenCalledWrongly() {
    const Run run = hy3tool({"build", path("only-one.csv")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith(QStringLiteral("使い方:\n  hy3tool build SOURCE.csv OUTPUT.hy3")));
}

QTEST_GUILESS_MAIN(TestHy3Tool)
#include "test_hy3tool.moc"
