#include "SpeechVoiceStore.h"

#include "IniText.h"
#include "RegularFile.h"
#include "SafeSave.h"

#include <QDir>
#include <QFileInfo>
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
    const SpeechVoice defaults;
    // QSettings opens the name itself and would wait on a pipe for ever: look at it first.
    if (!RegularFile::isRegular(path))
        return defaults;
    const QSettings file(path, QSettings::IniFormat);
    return SpeechVoiceRanges::clamped(
        {file.value(QStringLiteral("voice"), defaults.voiceFile).toString(),
         numberOf(file, QStringLiteral("speed")), numberOf(file, QStringLiteral("pitch")),
         numberOf(file, QStringLiteral("volume"))});
}

bool save(const QString& path, const SpeechVoice& voice) {
    // Written whole through SafeSave: a full disk or a name that is no file keeps what was there.
    const QString text = QStringLiteral("[General]\nvoice=%1\nspeed=%2\npitch=%3\nvolume=%4\n")
                             .arg(IniText::quoted(voice.voiceFile), QString::number(voice.speed),
                                  QString::number(voice.pitch), QString::number(voice.volumeDb));
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return SafeSave::write(path, text.toUtf8()).saved();
}

} // namespace SpeechVoiceStore
