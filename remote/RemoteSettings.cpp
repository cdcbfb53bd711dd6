#include "RemoteSettings.h"

#include "RegularFile.h"
#include "SafeSave.h"

#include <QSettings>

#include <optional>

namespace {

std::optional<bool> switchFrom(const QVariant& value) {
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

QString switchText(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

RemoteSettings RemoteSettings::load(const QString& path) {
    // QSettings opens the name itself and would wait on a pipe for ever: look at it first.
    if (!RegularFile::isRegular(path))
        return {};
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return {};
    const auto enabled = switchFrom(file.value(QStringLiteral("Remote/Enabled"), "false"));
    const auto network = switchFrom(file.value(QStringLiteral("Remote/AllowNetwork"), "false"));
    const auto open = switchFrom(file.value(QStringLiteral("Remote/BoardWithoutToken"), "false"));
    bool portRead = false;
    const uint port = file.value(QStringLiteral("Remote/Port"), RemoteOptions::DefaultPort)
                          .toString()
                          .toUInt(&portRead);
    if (!enabled || !network || !open || !portRead || port < 1 || port > 65535)
        return {};
    RemoteSettings settings;
    settings.enabled = *enabled;
    settings.options = {quint16(port), *network, *open};
    return settings;
}

bool RemoteSettings::save(const QString& path) const {
    if (path.isEmpty())
        return false;
    const QString text =
        QStringLiteral("[Remote]\nEnabled=%1\nPort=%2\nAllowNetwork=%3\nBoardWithoutToken=%4\n")
            .arg(switchText(enabled))
            .arg(options.port)
            .arg(switchText(options.allowNetwork), switchText(options.boardWithoutToken));
    return SafeSave::write(path, text.toUtf8()).saved();
}
