#pragma once

#include <QStringList>

#include <optional>

// How the web service runs: its port (0: any free one), whether other machines of the local
// network may use it (then with the pairing token), and whether the board page may be read
// there without the token.
struct RemoteOptions {
    static constexpr quint16 DefaultPort = 8440;
    quint16 port = DefaultPort;
    bool allowNetwork = false;
    bool boardWithoutToken = false;

    // `--remote` (the default port) or `--remote=PORT` (1..65535) among the program's
    // arguments: the options it asks for, none when it is not there. `wrong` is set for a
    // `--remote=` with anything but a port.
    static std::optional<RemoteOptions> fromArguments(const QStringList& arguments, bool& wrong);
};
