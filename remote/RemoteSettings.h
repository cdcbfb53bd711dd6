#pragma once

#include "RemoteOptions.h"

#include <QString>

// The web service as the user last chose it, kept in a small settings file of its own beside
// the main one (whose layout is fixed): on or off, the port, the local network, the board page
// without the token. The token itself is never kept: every start makes a new one.
struct RemoteSettings {
    bool enabled = false;
    RemoteOptions options;

    bool operator==(const RemoteSettings& other) const {
        return enabled == other.enabled && options.port == other.options.port &&
               options.allowNetwork == other.options.allowNetwork &&
               options.boardWithoutToken == other.options.boardWithoutToken;
    }

    // The file's choice; off (the default) when there is no file or a value in it is not one
    // the program writes.
    static RemoteSettings load(const QString& path);
    // A whole new file (the old one stays when that fails); false when it could not be written.
    bool save(const QString& path) const;
};
