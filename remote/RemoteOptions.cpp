/*
 * Reads the remote option from the command line: absent gives no options, a bad port sets `wrong`,
 * and the last valid form given wins.
 */
#include "RemoteOptions.h"

std::optional<RemoteOptions> RemoteOptions::fromArguments(const QStringList& arguments,
                                                          bool& wrong) {
    wrong = false;
    std::optional<RemoteOptions> asked;
    const QString prefix = QStringLiteral("--remote=");
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--remote")) {
            asked = RemoteOptions{};
        } else if (argument.startsWith(prefix)) {
            bool read = false;
            const uint port = argument.mid(prefix.size()).toUInt(&read);
            // An empty or non-numeric port fails in toUInt; 0 and 70000 fail the range, which also
            // keeps the cast to 16 bits exact.
            if (!read || port < 1 || port > 65535) {
                wrong = true;
                return std::nullopt;
            }
            asked = RemoteOptions{};
            asked->port = quint16(port);
        }
    }
    return asked;
}
