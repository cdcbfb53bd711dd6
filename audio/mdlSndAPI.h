#pragma once

#include <QString>

#include <cstdint>

class SoundEngine;

// The panel's sounds: four named slots, "S1" to "S4". A new sound on a slot cuts off the one
// playing there; sounds on different slots play together. Nothing is ever reported to the caller.
class mdlSndAPI {
public:
    explicit mdlSndAPI(SoundEngine& engine);

    // Plays `fileName` (a full path) on `slotName` from the start. An empty or missing file
    // leaves the slot alone. The type comes from the name's last three characters ("WAV", "MP3",
    // "MID", any case); any other ending closes the slot and plays nothing. With `waitForEnd`
    // non-zero the call blocks until the sound has ended (a stopped output ends the wait once the
    // sound would have ended, and a margin), then pauses `pauseMs` milliseconds; otherwise it
    // returns at once, whatever the file's length.
    void PlaySoundFile(const QString& fileName, const QString& slotName, int16_t waitForEnd,
                       int16_t pauseMs);

    // Closes the four slots, then shuts the engine down (the panel's close sequence, once).
    void CloseAllSounds();

    // A slot's key in the engine: the executable's base name followed by the slot name.
    static QString slotAlias(const QString& slotName);

private:
    SoundEngine& engine_;
};
