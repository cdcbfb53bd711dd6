// Whether a computer may have a sound output for SDL: a made-up root folder, home and
// environment for each case.
#include "SoundEngine.h"
#include "SoundOutputProbe.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Handed to the probe as the user's id, so the run/user/1000 and jack-1000-0 paths below belong to
// this user whoever runs the test. Change it and those rows must change too.
constexpr unsigned UserId = 1000;

// One made-up computer. The rows fill it by position as {files, folders, variables}, so the order
// of the fields matters; an empty {} is a computer with nothing on it.
struct Scene {
    QStringList files;   // made under the root, as "path=content"
    QStringList folders; // empty folders made under the root
    // An "@" in a value stands for the root folder, whose path is not known until the test has
    // made it.
    QHash<QString, QString> variables;
};

// Builds the scene on disk. Devices and sockets are plain files here, so the rows hold only while
// the probe goes by names and not by the kind of file.
void make(const QString& root, const Scene& scene) {
    for (const QString& folder : scene.folders)
        QVERIFY(QDir(root).mkpath(folder));
    for (const QString& entry : scene.files) {
        const QString path = entry.section(u'=', 0, 0);
        // Takes all after the first "=", so a content may hold more of them:
        // "etc/pulse/client.conf=default-server = h" gives the content "default-server = h", and
        // "dev/dsp=" an empty file.
        const QString content = entry.section(u'=', 1);
        // Opening a file for writing does not make its folders, so they come first.
        QVERIFY(QDir(root).mkpath(QFileInfo(path).path()));
        QFile file(root + u'/' + path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestSoundOutputProbe : public QObject {
    Q_OBJECT
private slots:
    void findsAWayOutOrNone_data() {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<bool>("mayOpen");
        // Taking a Scene parameter lets each row write its scene as a braced list, which the
        // stream operator could not accept.
        auto row = [](const char* name, Scene scene, bool mayOpen) {
            QTest::newRow(name) << scene << mayOpen;
        };
        row("nothing at all", {}, false);
        row("an empty /dev/snd", {{}, {"dev/snd"}, {}}, false);
        row("a sound card", {{"dev/snd/pcmC0D0p="}, {}, {}}, true);
        row("only a card's control", {{"dev/snd/controlC0="}, {}, {}}, true);
        row("OSS", {{"dev/dsp="}, {}, {}}, true);
        row("Sun audio", {{"dev/audio="}, {}, {}}, true);
        row("PulseAudio of the user", {{"run/user/1000/pulse/native="}, {}, {}}, true);
        // Same socket name as the row before, but under 1001: another user's server is no way out.
        row("PulseAudio of another user", {{"run/user/1001/pulse/native="}, {}, {}}, false);
        row("PulseAudio in XDG_RUNTIME_DIR",
            {{"xdg/pulse/native="}, {}, {{"XDG_RUNTIME_DIR", "@/xdg"}}}, true);
        row("PipeWire", {{"run/user/1000/pipewire-0="}, {}, {}}, true);
        row("PulseAudio system-wide", {{"run/pulse/native="}, {}, {}}, true);
        row("PulseAudio system-wide, old place", {{"var/run/pulse/native="}, {}, {}}, true);
        row("JACK", {{"dev/shm/jack-1000-0="}, {}, {}}, true);
        // The folder alone is enough here, unlike the empty dev/snd above.
        row("sndio", {{}, {"tmp/sndio"}, {}}, true);
        row("other shared memory only", {{"dev/shm/sem.x="}, {}, {}}, false);
        // Being set is enough: "x" names no real driver, device or server.
        for (const char* name : {"SDL_AUDIODRIVER", "AUDIODEV", "PULSE_SERVER", "PIPEWIRE_REMOTE",
                                 "JACK_DEFAULT_SERVER", "AUDIODEVICE", "AUDIOSERVER"})
            row(name, {{}, {}, {{name, "x"}}}, true);
        row("PULSE_SERVER of spaces", {{}, {}, {{"PULSE_SERVER", "  "}}}, false);
        row("client.conf in the home naming a server",
            {{"home/.config/pulse/client.conf=default-server = tcp:10.0.0.2"}, {}, {}}, true);
        row("client.conf in XDG_CONFIG_HOME",
            {{"conf/pulse/client.conf=  default-server=unix:/x"}, {}, {{"XDG_CONFIG_HOME", "@/conf"}}},
            true);
        row("old client.conf in the home", {{"home/.pulse/client.conf=default-server = h"}, {}, {}},
            true);
        row("system client.conf", {{"etc/pulse/client.conf=default-server = h"}, {}, {}}, true);
        row("a drop-in of the system's",
            {{"etc/pulse/client.conf.d/01-net.conf=default-server = h"}, {}, {}}, true);
        row("PULSE_CLIENTCONFIG's file",
            {{"elsewhere.conf=default-server = h"}, {}, {{"PULSE_CLIENTCONFIG", "@/elsewhere.conf"}}},
            true);
        // The file is there and both comment signs are tried, so neither its presence nor the bare
        // word default-server may count.
        row("client.conf with the setting commented out",
            {{"etc/pulse/client.conf=; default-server = h\n# default-server = h\nautospawn = no"},
             {},
             {}},
            false);
    }
    void findsAWayOutOrNone() {
        QFETCH(Scene, scene);
        QFETCH(bool, mayOpen);
        QTemporaryDir root;
        make(root.path(), scene);
        SoundOutputProbe::Surroundings surroundings;
        surroundings.root = root.path();
        surroundings.home = root.path() + QStringLiteral("/home");
        surroundings.userId = UserId;
        const QString rootPath = root.path();
        // An unset variable comes back as an empty string. The scene is held by reference, which
        // works because the surroundings do not outlive this function.
        surroundings.variable = [&scene, rootPath](const char* name) {
            QString value = scene.variables.value(QString::fromLatin1(name));
            return value.replace(QStringLiteral("@"), rootPath);
        };
        QCOMPARE(SoundOutputProbe::mayOpenAnOutput(surroundings), mayOpen);
    }

    // Where nothing can open, the engine takes the null clock without loading SDL at all.
    void engineLeavesSdlUnloadedWhereNothingCanOpen() {
        // This variable alone counts as a way out, as a row above shows, so it has to go before
        // the probe is asked.
        qunsetenv("SDL_AUDIODRIVER");
        if (SoundOutputProbe::mayOpenAnOutput())
            QSKIP("this computer may have a sound output");
        {
            // The inner block ends the engine before the mappings are read, so its shutdown is
            // covered as well.
            SoundEngine engine;
            QVERIFY(engine.usesNullClock());
        }
        // Linux lists here the files mapped into this process, so a loaded shared library shows up
        // by its path.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // Names without version or suffix, so that libSDL2 also matches a file such as
        // libSDL2-2.0.so.0.
        for (const char* library : {"libSDL2", "libpulse", "libasound"})
            QVERIFY2(!mapped.contains(library), library);
    }
};

QTEST_GUILESS_MAIN(TestSoundOutputProbe)
#include "test_sound_output_probe.moc"
