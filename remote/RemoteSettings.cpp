/*
 * Reads and writes the web service's settings as the Remote section of an INI file. load() takes
 * the file whole or not at all: a missing key counts as its default, but one unreadable value
 * gives up the others too. save() writes the same four keys through SafeSave, in the words load()
 * reads back.
 */
#include "RemoteSettings.h"

#include "IniText.h"
#include "RegularFile.h"
#include "SafeSave.h"

#include <QSettings>

#include <optional>

RemoteSettings RemoteSettings::load(const QString& path) {
    // QSettings opens the name itself and would wait on a pipe for ever: look at it first.
    if (!RegularFile::isRegular(path))
        return {};
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return {};
    const auto enabled = IniText::switchFrom(file.value(QStringLiteral("Remote/Enabled"), "false"));
    const auto network =
        IniText::switchFrom(file.value(QStringLiteral("Remote/AllowNetwork"), "false"));
    const auto open =
        IniText::switchFrom(file.value(QStringLiteral("Remote/BoardWithoutToken"), "false"));
    bool portRead = false;
    const uint port = file.value(QStringLiteral("Remote/Port"), RemoteOptions::DefaultPort)
                          .toString()
                          .toUInt(&portRead);
    // Port=70000 beside Enabled=true therefore gives a service that is off on the default port,
    // not one that is on with half the choices. Port 0 is refused here too.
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
            .arg(IniText::switchText(enabled))
            .arg(options.port)
            .arg(IniText::switchText(options.allowNetwork),
                 IniText::switchText(options.boardWithoutToken));
    return SafeSave::write(path, text.toUtf8()).saved();
}
