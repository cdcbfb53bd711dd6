/*
 * Reads and writes the view choice as a small INI file. Loading is all or nothing: a missing key
 * takes its default, but one unusable value gives up the whole choice.
 */
#include "BoardViewChoice.h"

#include "BoardFit.h"
#include "IniText.h"
#include "RegularFile.h"
#include "SafeSave.h"

#include <QSettings>

#include <optional>

namespace {

// These must match the section and key names that save() writes out as plain text.
const QString ScaleKey = QStringLiteral("Board/Scale");
const QString FullScreenKey = QStringLiteral("Board/FullScreen");
const QString MonitorKey = QStringLiteral("Board/Monitor");
const QString RoundDotsKey = QStringLiteral("Board/RoundDots");

std::optional<qreal> scaleFrom(const QVariant& value) {
    bool ok = false;
    const qreal scale = value.toString().toDouble(&ok);
    // Only a listed scale passes: "1.5" is taken, "1.7" is refused.
    if (!ok || !BoardFit::isStep(scale))
        return std::nullopt;
    return scale;
}

} // namespace

BoardViewChoice BoardViewChoice::load(const QString& path) {
    // QSettings opens the name itself and would wait on a pipe for ever: look at it first.
    if (!RegularFile::isRegular(path))
        return {};
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return {};
    const std::optional<qreal> scale = scaleFrom(file.value(ScaleKey, QStringLiteral("1")));
    const std::optional<bool> fullScreen =
        IniText::switchFrom(file.value(FullScreenKey, QStringLiteral("false")));
    const std::optional<bool> roundDots =
        IniText::switchFrom(file.value(RoundDotsKey, QStringLiteral("false")));
    if (!scale || !fullScreen || !roundDots)
        return {};
    return {*scale, *fullScreen, file.value(MonitorKey).toString(), *roundDots};
}

bool BoardViewChoice::save(const QString& path) const {
    if (path.isEmpty())
        return false;
    // One arg call fills all four places in a single pass, so a monitor name that contains "%4" is
    // not itself filled in.
    const QString text =
        QStringLiteral("[Board]\nScale=%1\nFullScreen=%2\nMonitor=%3\nRoundDots=%4\n")
            .arg(QString::number(scale), IniText::switchText(fullScreen), IniText::quoted(monitor),
                 IniText::switchText(roundDots));
    return SafeSave::write(path, text.toUtf8()).saved();
}
