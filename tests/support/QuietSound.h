#pragma once

#include "SoundEngine.h"

// Sound for tests of the windows: the null clock and no MIDI soundfont, so that creating an
// application object costs no soundfont load. Tests of the sound itself use their own options.
inline SoundEngineOptions quietSound() {
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.soundFontPath.clear();
    return options;
}
