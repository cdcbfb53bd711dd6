// The real program told to end by a signal: while its start-up message is up, and with a save
// that fails. It is started as a user starts it (offscreen), from a folder of its own, so that
// its settings file lands there.
#include "IniFormat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int Patience = 60000; // how long anything may take on a loaded machine

// The program, linked (or copied) into a folder of its own.
struct Installed {
    QTemporaryDir dir{QStringLiteral(KNR_SCRATCH_DIR "/exit-signals-XXXXXX")};
    QString program = dir.filePath(QStringLiteral("KNR-40A"));
    QString settings = dir.filePath(QStringLiteral("KNR-40A.in4"));

    bool install() const {
        if (::link(KNR_PROGRAM, QFile::encodeName(program).constData()) == 0)
            return true;
        return QFile::copy(QStringLiteral(KNR_PROGRAM), program);
    }
    void start(QProcess& process) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(program, {});
    }
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True once the process has its own handler for `signal` (the program is then past the point
// where the signal would kill it).
bool catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Every file the program writes fails past a few bytes, as on a full disk.
void limitFileSize() {
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN); // kept through exec: writes fail with EFBIG instead
}

} // namespace

class TestExitSignals : public QObject {
    Q_OBJECT
private slots:
    void aSignalDuringTheStartUpMessageEndsTheProgram_data();
    void aSignalDuringTheStartUpMessageEndsTheProgram();
    void aFailedSaveOnASignalEndsWithTheFailureOnTheErrorOutput();
};

void TestExitSignals::aSignalDuringTheStartUpMessageEndsTheProgram_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestExitSignals::aSignalDuringTheStartUpMessageEndsTheProgram() {
    QFETCH(int, signal);
    Installed installed;
    QVERIFY(installed.install());
    const QByteArray damaged = IniFormat::encode(IniRecords()).left(100);
    {
        QFile file(installed.settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(damaged), damaged.size());
    }
    QProcess process;
    installed.start(process);
    QVERIFY(process.waitForStarted(Patience));
    // The refused file is moved aside just before the load message is shown: from then on the
    // program waits in that message, where the signal is taken.
    const QString keptAt = installed.settings + QStringLiteral(".damaged");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(keptAt) || process.state() == QProcess::NotRunning,
                             Patience);
    QCOMPARE(process.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    QVERIFY2(process.waitForFinished(Patience), "the program runs on after the signal");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(readFile(keptAt), damaged);
    QVERIFY(IniFormat::decode(readFile(installed.settings)));
}

void TestExitSignals::aFailedSaveOnASignalEndsWithTheFailureOnTheErrorOutput() {
    Installed installed;
    QVERIFY(installed.install());
    QProcess process;
    process.setChildProcessModifier(limitFileSize);
    installed.start(process);
    QVERIFY(process.waitForStarted(Patience));
    QTRY_VERIFY_WITH_TIMEOUT(catches(process.processId(), SIGTERM), Patience);
    QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
    QVERIFY2(process.waitForFinished(Patience), "the program waits for a click after the signal");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QStringList errorLines = QString::fromUtf8(process.readAllStandardError()).split(u'\n');
    const QString failure =
        QStringLiteral("KNR-40A: エラー Code:57 内容:設定ファイル %1 を書き込めません。")
            .arg(QDir::toNativeSeparators(installed.settings));
    QVERIFY2(errorLines.contains(failure), qPrintable(errorLines.join(u'\n')));
    QVERIFY(!QFile::exists(installed.settings));
    QCOMPARE(QDir(installed.dir.path()).entryList(QDir::Files), QStringList{"KNR-40A"});
}

QTEST_GUILESS_MAIN(TestExitSignals)
#include "test_exit_signals.moc"
