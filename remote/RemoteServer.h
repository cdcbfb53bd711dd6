#pragma once

#include "RemoteOptions.h"

#include <QString>

class BoardPictures;
class RemoteActions;
class SoundEngine;

// The web service as the program drives it. The service itself (RemoteService) lives in a module
// of its own, opened when it is first started, so that Qt's network, HTTP server and WebSocket
// libraries are loaded only by a run that uses it.
class RemoteServer {
public:
    virtual ~RemoteServer() = default;

    // Starts listening; false (and logged) when the port cannot be had.
    virtual bool start() = 0;
    virtual quint16 port() const = 0;
    // The pairing token, and a new one in its place: the old one opens nothing any more.
    virtual const QString& token() const = 0;
    virtual void renewToken() = 0;
    // The phone panel's address (on the local network when it is allowed) with the token, as
    // the QR code holds it.
    virtual QString pairingAddress() const = 0;
    // The panel's and the board's addresses and the token, a line each, as the user is shown
    // them.
    virtual QString pairingLines() const = 0;
    // The pages open now, and the board pages among them that listen to the program's sound.
    virtual int pageCount() const = 0;
    virtual int listeningPages() const = 0;
};

// The module's one entry: a service on the program's actions, board pictures and (when not null)
// sound engine, not started yet. The arguments outlive it.
using RemoteServerFactory = RemoteServer* (*)(RemoteActions& actions, BoardPictures& pictures,
                                              const RemoteOptions& options, SoundEngine* sound);
#define KNR_REMOTE_SERVER_FACTORY "knr_remote_server"
