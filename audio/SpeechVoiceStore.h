#pragma once

#include "SpeechVoice.h"

// The speech engine's settings, kept in the user's configuration folder apart from the program's
// settings file, as a system's speech settings are.
namespace SpeechVoiceStore {

// speech.ini in the user's configuration folder for this program.
QString defaultPath();
// Defaults for a missing file or value and for one that is not a number; every value within the
// ranges of "音声の調節" (SpeechVoiceRanges::clamped).
SpeechVoice load(const QString& path);
// Keeps the choice; false when it could not be written (the old file then stays).
bool save(const QString& path, const SpeechVoice& voice);

} // namespace SpeechVoiceStore
