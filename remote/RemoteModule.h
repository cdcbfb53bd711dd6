#pragma once

#include "RemoteServer.h"

#include <QString>

#include <memory>

// Opens the web service's module, beside the program (a build) or in the program's library
// folder (an install), at the first service asked for, and keeps it open.
namespace RemoteModule {

// The module's file name.
QString fileName();

// A service made by the module, not started; null when the module cannot be opened.
std::unique_ptr<RemoteServer> makeServer(RemoteActions& actions, BoardPictures& pictures,
                                         const RemoteOptions& options, SoundEngine* sound);

// Why there is no service, for the user.
QString missingText();

} // namespace RemoteModule
