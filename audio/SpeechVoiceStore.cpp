#include "SpeechVoiceStore.h"

#include <QSettings>
#include <QStandardPaths>

namespace SpeechVoiceStore {

QString defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/speech.ini");
}

SpeechVoice load(const QString& path) {
    const QSettings file(path, QSettings::IniFormat);
    const SpeechVoice defaults;
    return {file.value(QStringLiteral("voice"), defaults.voiceFile).toString(),
            file.value(QStringLiteral("speed"), defaults.speed).toDouble(),
            file.value(QStringLiteral("pitch"), defaults.pitch).toDouble(),
            file.value(QStringLiteral("volume"), defaults.volumeDb).toDouble()};
}

void save(const QString& path, const SpeechVoice& voice) {
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("voice"), voice.voiceFile);
    file.setValue(QStringLiteral("speed"), voice.speed);
    file.setValue(QStringLiteral("pitch"), voice.pitch);
    file.setValue(QStringLiteral("volume"), voice.volumeDb);
}

} // namespace SpeechVoiceStore
