#pragma once

#include "PairingToken.h"
#include "RemoteOptions.h"
#include "RemoteServer.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class BoardPictures;
class BoardStream;
class MixTap;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QTimer;
class QWebSocket;
class RemoteActions;
class SoundEngine;
struct RemoteMessage;

// The board on any screen in the room and the panel on a phone: a small web service inside the
// program. It serves the board page (/board) and the phone's panel page (/panel) from the
// program's own resources, and talks to both over one WebSocket (/socket?page=board|panel).
// Presses go to RemoteActions, the board pictures come from BoardPictures. A board page may ask
// for the program's sound: what the mixer mixes is then sent to it as it plays.
//
// Safe by default: it listens on the loopback address alone unless the local network is
// allowed, and every page and socket needs the pairing token there too (another user of this
// computer reaches the loopback as well); only the board page may be left open without it. On
// the loopback, requests must name the loopback host (no other site's name pointing there) and
// sockets must come from the service's own pages (no other site's script in the user's
// browser). Every refusal is logged without the token and never acted on.
class RemoteService : public QObject, public RemoteServer {
    Q_OBJECT
public:
    // At most this many sockets at once, and board pages of this many sizes.
    static constexpr int MaxPages = 64;
    static constexpr int MaxBoardSizes = 8;
    // Each size is drawn, kept and sent at its own pixels, about 7.5 bytes each in all: a page
    // asks at most for a 4K screen's (3840 x 2160, either way up), all the sizes together for
    // two such screens' (some 125 MB).
    static constexpr qint64 MaxPagePixels = qint64(3840) * 2160;
    static constexpr qint64 MaxBoardPixels = 2 * MaxPagePixels;

    RemoteService(RemoteActions& actions, BoardPictures& pictures, RemoteOptions options,
                  QObject* parent = nullptr);
    ~RemoteService() override;

    // Starts listening; false (and logged) when the port cannot be had.
    bool start() override;
    quint16 port() const override { return port_; }
    const RemoteOptions& options() const { return options_; }

    // The pairing token, and a new one in its place: the old one opens nothing any more, and
    // sockets opened with it are closed.
    const QString& token() const override { return token_.text(); }
    void renewToken() override;
    // The phone panel's address (on the local network when it is allowed) with the token, as
    // the QR code holds it.
    QString pairingAddress() const override;
    // The panel's and the board's addresses and the token, a line each, as the user is shown
    // them.
    QString pairingLines() const override;

    // Where refusals and troubles are told; the error output unless set.
    void setLog(std::function<void(const QString&)> log) { log_ = std::move(log); }
    int pageCount() const override { return int(pages_.size()); }

    // The sound the board pages may ask for; without it they are refused ("no-sound"). The
    // engine outlives the service.
    void setSoundEngine(SoundEngine* engine) { sound_ = engine; }
    // Board pages that listen now; the mix is tapped only while there is one.
    int listeningPages() const override;
    // Sound sent to the board pages: one binary message a chunk, "A", a zero byte, then the
    // 16-bit little-endian stereo frames at 44.1 kHz.
    static constexpr int SoundChunkFrames = 1764; // 40 ms

signals:
    void tokenChanged();
    void pageCountChanged(int count);

private:
    struct Page;
    void serveFiles();
    QHttpServerResponse servePage(const QString& file, const QHttpServerRequest& request,
                                  bool boardPage);
    QHttpServerResponse serveFile(const QString& file, const QByteArray& mimeType) const;
    bool hostAllowed(const QByteArray& host) const;
    void socketArrived();
    void admit(std::unique_ptr<QWebSocket> socket);
    bool pageKnown(Page& page);
    bool socketAllowed(QWebSocket& socket, bool& paired);
    void readMessage(Page& page, const QString& text);
    void pressFrom(Page& page, const QString& action);
    void viewFrom(Page& page, QSize size);
    // The reason a new drawing size is refused, or none.
    const char* sizeRefusal(QSize size) const;
    void soundFrom(Page& page, bool on);
    void tapWhileListened();
    void sendSound();
    void leaveStream(Page& page);
    void dropPage(QWebSocket* socket);
    void refuse(Page& page, const char* reason);
    void sendState();
    void boardChanged();
    void stripTick();
    QString who(const QWebSocket& socket) const;
    void log(const QString& text) const;

    RemoteActions& actions_;
    BoardPictures& pictures_;
    RemoteOptions options_;
    PairingToken token_;
    std::unique_ptr<QHttpServer> http_;
    quint16 port_ = 0;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<std::unique_ptr<BoardStream>> streams_;
    QTimer* stateTimer_;
    QTimer* boardTimer_;
    QTimer* stripTimer_;
    SoundEngine* sound_ = nullptr;
    std::unique_ptr<MixTap> tap_;
    QTimer* soundTimer_;
    std::function<void(const QString&)> log_;
};
