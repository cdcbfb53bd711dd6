#include "SpeechVoiceStore.h"

#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace SpeechVoiceStore {
namespace {

// A number as written, an overflow as the infinity it stands for; anything else is NaN, which
// the ranges turn into the default.
double numberOf(const QSettings& file, const QString& key) {
    bool ok = false;
    const double value = file.value(key).toString().toDouble(&ok);
    return ok || std::isinf(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

QString defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/speech.ini");
}

SpeechVoice load(const QString& path) {
    const QSettings file(path, QSettings::IniFormat);
    const SpeechVoice defaults;
    return SpeechVoiceRanges::clamped(
        {file.value(QStringLiteral("voice"), defaults.voiceFile).toString(),
         numberOf(file, QStringLiteral("speed")), numberOf(file, QStringLiteral("pitch")),
         numberOf(file, QStringLiteral("volume"))});
}

void save(const QString& path, const SpeechVoice& voice) {
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("voice"), voice.voiceFile);
    file.setValue(QStringLiteral("speed"), voice.speed);
    file.setValue(QStringLiteral("pitch"), voice.pitch);
    file.setValue(QStringLiteral("volume"), voice.volumeDb);
}

} // namespace SpeechVoiceStore
