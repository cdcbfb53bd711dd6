/*
 * Judges from environment variables, device nodes, sockets and PulseAudio client files whether an
 * output might open, without opening a device or connecting to a server. mayOpenAnOutput() runs
 * four checks on one Surroundings value, and the first hit settles the answer. The checks join
 * fixed paths straight onto the root, so the root must end in a slash by then. Paths that come
 * from variables or the home folder are used as they stand, not placed under the root.
 */
#include "SoundOutputProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <initializer_list>

#include <unistd.h>

namespace SoundOutputProbe {
namespace {

// Settings of SDL itself and of the sound servers' clients that name an output or a server.
constexpr const char* NamingVariables[] = {
    "SDL_AUDIODRIVER", "AUDIODEV",           "PULSE_SERVER", "PIPEWIRE_REMOTE",
    "JACK_DEFAULT_SERVER", "AUDIODEVICE",    "AUDIOSERVER",
};

// Whether a value makes sense is not judged: SDL_AUDIODRIVER=dummy counts as a name here too. Only
// blanks count as unset.
bool anyVariableNamesAnOutput(const Surroundings& surroundings) {
    for (const char* name : NamingVariables)
        if (!surroundings.variable(name).trimmed().isEmpty())
            return true;
    return false;
}

// Links are followed, so one whose target is gone counts as absent.
bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

// Name filters would load the regular-expression library at every start for this alone.
QStringList entriesOf(const QString& path) {
    // Without System, Qt leaves out sockets and device nodes, the very entries looked for here.
    // Without NoDotAndDotDot an empty folder would not look empty. A missing folder gives an empty
    // list.
    return QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                QDir::NoDotAndDotDot);
}

bool folderHasEntryStarting(const QString& path, std::initializer_list<const char*> starts) {
    for (const QString& entry : entriesOf(path))
        for (const char* start : starts)
            if (entry.startsWith(QLatin1String(start)))
                return true;
    return false;
}

// Sound cards (ALSA, and a sound server started for them on demand), OSS and Sun devices.
bool hasSoundDevice(const QString& root) {
    return !entriesOf(root + QStringLiteral("dev/snd")).isEmpty() ||
           exists(root + QStringLiteral("dev/dsp")) || exists(root + QStringLiteral("dev/audio"));
}

// The sockets PulseAudio, PipeWire, JACK and sndio listen on, for the user and system-wide.
bool hasSoundServerSocket(const Surroundings& surroundings) {
    const QString& root = surroundings.root;
    // For user 1000 and root "/" this is /run/user/1000/. It is searched even when XDG_RUNTIME_DIR
    // names another folder.
    QStringList runtimeFolders{root + QStringLiteral("run/user/%1/").arg(surroundings.userId)};
    const QString runtime = surroundings.variable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        runtimeFolders.prepend(runtime + u'/');
    for (const QString& folder : runtimeFolders)
        if (exists(folder + QStringLiteral("pulse/native")) ||
            folderHasEntryStarting(folder, {"pipewire-", "jack"}))
            return true;
    return exists(root + QStringLiteral("run/pulse/native")) ||
           exists(root + QStringLiteral("var/run/pulse/native")) ||
           folderHasEntryStarting(root + QStringLiteral("dev/shm"), {"jack"}) ||
           exists(root + QStringLiteral("tmp/sndio")) || exists(root + QStringLiteral("tmp/aucat"));
}

// Matches text at the start of a trimmed line, so a setting commented out with ; or # does not
// count, while one with nothing after the = does. A file that cannot be opened names no server.
bool namesADefaultServer(const QString& clientConfig) {
    QFile file(clientConfig);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.startsWith("default-server") && line.contains('='))
            return true;
    }
    return false;
}

// A PulseAudio client setting that names a server elsewhere (a network one, say).
bool pulseClientNamesAServer(const Surroundings& surroundings) {
    QStringList files;
    if (const QString named = surroundings.variable("PULSE_CLIENTCONFIG"); !named.isEmpty())
        files << named;
    QString config = surroundings.variable("XDG_CONFIG_HOME");
    // With neither variable nor home known, no per-user path is listed; otherwise it would begin
    // at /pulse.
    if (config.isEmpty() && !surroundings.home.isEmpty())
        config = surroundings.home + QStringLiteral("/.config");
    if (!config.isEmpty())
        files << config + QStringLiteral("/pulse/client.conf");
    if (!surroundings.home.isEmpty())
        files << surroundings.home + QStringLiteral("/.pulse/client.conf");
    const QString system = surroundings.root + QStringLiteral("etc/pulse/");
    files << system + QStringLiteral("client.conf");
    const QString dropIns = system + QStringLiteral("client.conf.d/");
    // entriesOf() filters nothing by name, so the suffix is checked here.
    for (const QString& name : entriesOf(dropIns))
        if (name.endsWith(QStringLiteral(".conf")))
            files << dropIns + name;
    for (const QString& file : files)
        if (namesADefaultServer(file))
            return true;
    return false;
}

} // namespace

Surroundings ofThisProcess() {
    Surroundings surroundings;
    // Gives an empty string for an unset variable, which the checks rely on.
    surroundings.variable = [](const char* name) { return qEnvironmentVariable(name); };
    surroundings.home = QDir::homePath();
    surroundings.userId = unsigned(getuid());
    return surroundings;
}

// Works on a copy, as the root may need its slash: "/tmp/x" becomes "/tmp/x/", and an empty root
// becomes "/". `variable` must hold a function, since the first check calls it.
bool mayOpenAnOutput(const Surroundings& given) {
    Surroundings surroundings = given;
    if (!surroundings.root.endsWith(u'/'))
        surroundings.root += u'/';
    return anyVariableNamesAnOutput(surroundings) || hasSoundDevice(surroundings.root) ||
           hasSoundServerSocket(surroundings) || pulseClientNamesAServer(surroundings);
}

bool mayOpenAnOutput() {
    return mayOpenAnOutput(ofThisProcess());
}

} // namespace SoundOutputProbe
