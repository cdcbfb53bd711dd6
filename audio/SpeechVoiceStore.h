#pragma once

#include "OpenJTalkEngine.h"

// The speech engine's settings, kept in the user's configuration folder apart from the program's
// settings file, as a system's speech settings are.
namespace SpeechVoiceStore {

// speech.ini in the user's configuration folder for this program.
QString defaultPath();
// Defaults for a missing file or value.
SpeechVoice load(const QString& path);
void save(const QString& path, const SpeechVoice& voice);

} // namespace SpeechVoiceStore
