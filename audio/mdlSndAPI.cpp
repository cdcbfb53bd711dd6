#include "mdlSndAPI.h"

#include "AppIdentity.h"
#include "FileSystem.h"
#include "SoundEngine.h"

#include <optional>
#include <thread>

namespace {

const char* const SlotNames[] = {"S1", "S2", "S3", "S4"};

// A name that no file can have (a NUL inside) counts as missing, like a file not found.
bool namesAFile(const QString& fileName) {
    return !fileName.isEmpty() && !fileName.contains(QChar::Null) &&
           FileSystem::FileExists(fileName);
}

// By the last three characters, upper-cased and trimmed: "x.wave" and "x.midi" are not played.
std::optional<SoundType> soundTypeOf(const QString& fileName) {
    const QString ending = fileName.right(3).toUpper().trimmed();
    if (ending == u"WAV")
        return SoundType::Wave;
    if (ending == u"MP3")
        return SoundType::Mpeg;
    if (ending == u"MID")
        return SoundType::Midi;
    return std::nullopt;
}

} // namespace

mdlSndAPI::mdlSndAPI(SoundEngine& engine) : engine_(engine) {}

// The alias keeps the slots of two copies of the program apart when they share one media
// service. Here every process mixes its own sound, so slots are apart anyway; the alias is kept
// as the slot's key all the same, and leaves the engine's other voice names free.
QString mdlSndAPI::slotAlias(const QString& slotName) {
    return AppIdentity::executableBaseName() + slotName;
}

void mdlSndAPI::PlaySoundFile(const QString& fileName, const QString& slotName, int16_t waitForEnd,
                              int16_t pauseMs) {
    if (!namesAFile(fileName))
        return;
    const QString alias = slotAlias(slotName);
    engine_.close(alias);
    const std::optional<SoundType> type = soundTypeOf(fileName);
    if (!type)
        return;
    // Nothing gives up the rest of the time slice after an unwaited play, as the media service
    // wanted: here that would hand the processor to the decode just started, on a busy machine
    // for a whole slice, and the call must return at once.
    if (waitForEnd == 0) {
        engine_.play(alias, fileName, *type);
        return;
    }
    // A plain blocking wait: the calling (user-interface) thread dispatches no events until the
    // sound has ended. A file that holds no sound ends the wait at once, with no pause.
    engine_.playAndWait(alias, fileName, *type);
    if (pauseMs > 0 && engine_.isOpen(alias) && !engine_.isShutDown())
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
}

void mdlSndAPI::CloseAllSounds() {
    for (const char* slot : SlotNames)
        engine_.close(slotAlias(QString::fromLatin1(slot)));
    engine_.shutdown();
}
