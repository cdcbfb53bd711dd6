/*
 * Serves the board and panel pages over HTTP and talks to them over WebSockets, from the program's
 * event loop. A request passes the host and token checks in servePage(); the page's socket is then
 * checked afresh in admit(), and its messages go from readMessage() to the press, view or sound
 * handler. In the other direction, changes of the run, the board and the strip go out through
 * timers and signals, and tapped sound in chunks. Pages share one BoardStream per picture size and
 * one sound tap, both made on demand and dropped with their last user. start() comes first, as it
 * sets the port that the host check and the addresses use.
 */
#include "RemoteService.h"

#include "BoardPictures.h"
#include "BoardStream.h"
#include "RemoteActions.h"
#include "RemoteMessage.h"
#include "SoundEngine.h"
#include "SoundQueue.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace {

// Larger frames are closed by the socket itself; the reader refuses anything over its own
// smaller limit, so that an oversized message is told apart and logged.
constexpr qint64 SocketFrameLimit = 4096;
// The strip's steps are sent as they are made; this look catches what changes the dots with no
// step (their colour, round lamps chosen).
constexpr int StripLookMs = 250;
// How often the tapped mix is sent on while it flows, and how much of it the tap holds for a
// program that is busy meanwhile.
constexpr int SoundSendMs = 20;
constexpr int SoundTapFrames = 44100;

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A message with its type and one more field: reply("done", "action", "digit-3") gives an object
// whose type is "done" and whose action is "digit-3".
QString reply(const char* type, const QString& key, const QString& value) {
    return compact(QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {key, value}});
}

// An IPv4 peer as IPv4, also when the dual-stack socket reports it mapped into IPv6.
QString addressText(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

void addSafetyHeaders(QHttpServerResponse& response) {
    response.setHeader("Content-Security-Policy",
                       "default-src 'self'; img-src 'self' blob:; connect-src 'self'; "
                       "frame-ancestors 'none'");
    // Nothing is kept in the browser's cache, so a reload asks the service again and meets the
    // current token.
    response.setHeader("Cache-Control", "no-store");
    // The page's address holds the token: never pass it on.
    response.setHeader("Referrer-Policy", "no-referrer");
    // The browser must keep to the declared MIME type instead of working one out from the content.
    response.setHeader("X-Content-Type-Options", "nosniff");
}

QHttpServerResponse refusal(const char* text, QHttpServerResponse::StatusCode status) {
    QHttpServerResponse response(QByteArrayLiteral("text/plain; charset=utf-8"),
                                 QString::fromUtf8(text).toUtf8(), status);
    addSafetyHeaders(response);
    return response;
}

} // namespace

// One admitted socket with what belongs to it. Pages are held by unique_ptr, so a Page keeps its
// address while pages_ grows; the socket's handlers and the streams rely on that. The sound queue
// is made on the socket and declared after it, so it is destroyed first.
struct RemoteService::Page {
    enum class Kind { Board, Panel };
    std::unique_ptr<QWebSocket> socket;
    Kind kind = Kind::Board;
    // Whether the socket showed the current token when it was let in. A board page admitted
    // without one stays unpaired: it cannot press actions, and renewToken() leaves it connected.
    bool paired = false;
    // Not owned: streams_ holds it. Null until the page's first accepted view message, and again
    // after leaveStream().
    BoardStream* stream = nullptr;
    std::unique_ptr<SoundQueue> sound; // while the page listens
};

RemoteService::RemoteService(RemoteActions& actions, BoardPictures& pictures, RemoteOptions options,
                             QObject* parent)
    : QObject(parent), actions_(actions), pictures_(pictures), options_(options),
      stateTimer_(new QTimer(this)), boardTimer_(new QTimer(this)), stripTimer_(new QTimer(this)),
      soundTimer_(new QTimer(this)) {
    // Changes come in bursts (a stop shown writes forty cells): each burst is sent once, when
    // the program is back in its event loop.
    for (QTimer* timer : {stateTimer_, boardTimer_}) {
        // Starting a running single-shot timer restarts it, so forty change signals within one
        // handler still end in one timeout.
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(stateTimer_, &QTimer::timeout, this, &RemoteService::sendState);
    connect(boardTimer_, &QTimer::timeout, this, &RemoteService::boardChanged);
    // Repeats while at least one stream exists: viewFrom() starts it, and leaveStream() stops it
    // with the last stream.
    stripTimer_->setInterval(StripLookMs);
    connect(stripTimer_, &QTimer::timeout, this, &RemoteService::stripTick);
    soundTimer_->setInterval(SoundSendMs);
    connect(soundTimer_, &QTimer::timeout, this, &RemoteService::sendSound);
    connect(&actions_, &RemoteActions::stateChanged, stateTimer_, qOverload<>(&QTimer::start));
    connect(&pictures_, &BoardPictures::boardChanged, boardTimer_, qOverload<>(&QTimer::start));
    // Connected straight to the slot, without a timer between, so that every scroll step goes out
    // as its own frame.
    connect(&pictures_, &BoardPictures::stripChanged, this, &RemoteService::stripTick);
}

RemoteService::~RemoteService() {
    // A socket tells its close while it is destroyed: not to this service, half gone.
    for (const auto& page : pages_)
        page->socket->disconnect(this);
    // The pages go first, so that tapWhileListened() counts no listeners and takes the tap back
    // from the sound engine before the tap itself is destroyed.
    pages_.clear();
    tapWhileListened();
}

bool RemoteService::start() {
    http_ = std::make_unique<QHttpServer>();
    serveFiles();
    const QHostAddress address = options_.allowNetwork ? QHostAddress(QHostAddress::Any)
                                                       : QHostAddress(QHostAddress::LocalHost);
    // listen() returns the port really bound, which matters when the option is 0 (any free port):
    // hostAllowed() and pairingAddress() need the real number. A return of 0 means failure.
    port_ = http_->listen(address, options_.port);
    if (port_ == 0) {
        log(QStringLiteral("リモート: ポート %1 で待ち受けられません").arg(options_.port));
        http_.reset();
        return false;
    }
    connect(http_.get(), &QHttpServer::newWebSocketConnection, this, &RemoteService::socketArrived);
    return true;
}

void RemoteService::serveFiles() {
    http_->route("/board", [this](const QHttpServerRequest& request) {
        return servePage(QStringLiteral(":/remote/board.html"), request, true);
    });
    http_->route("/panel", [this](const QHttpServerRequest& request) {
        return servePage(QStringLiteral(":/remote/panel.html"), request, false);
    });
    // The socket's address is routed, or the server refuses to upgrade it; the upgrade itself is
    // left alone (nothing written), anything else there is not found.
    http_->route("/socket",
                 [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
                         responder.write(QHttpServerResponder::StatusCode::NotFound);
                 });
    // The scripts and the style hold no secret and do nothing without a page and its socket.
    struct Asset {
        const char* path;
        const char* file;
        const char* mimeType;
    };
    static constexpr Asset Assets[] = {
        {"/board.js", ":/remote/board.js", "text/javascript; charset=utf-8"},
        {"/panel.js", ":/remote/panel.js", "text/javascript; charset=utf-8"},
        {"/remote.css", ":/remote/remote.css", "text/css; charset=utf-8"},
        {"/sound.js", ":/remote/sound.js", "text/javascript; charset=utf-8"},
    };
    for (const Asset& asset : Assets) {
        http_->route(asset.path, [this, asset](const QHttpServerRequest& request) {
            if (!hostAllowed(request.value("Host"))) {
                log(QStringLiteral("リモート: 拒否 (ホスト名) %1").arg(QLatin1String(asset.path)));
                return refusal("このアドレスでは開けません。",
                               QHttpServerResponse::StatusCode::Forbidden);
            }
            return serveFile(QString::fromLatin1(asset.file), asset.mimeType);
        });
    }
}

// Without network use, the Host header must name this machine literally and with the bound port,
// for example "localhost:8440". Another name that happens to resolve to the loopback address is
// turned away, so a foreign site cannot reach the service under its own name.
bool RemoteService::hostAllowed(const QByteArray& host) const {
    if (options_.allowNetwork)
        return true; // the token guards every page there
    const QByteArray port = ':' + QByteArray::number(port_);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

// The files come from the program's Qt resources. One that cannot be opened gives a 404 with the
// same headers as a served page.
QHttpServerResponse RemoteService::serveFile(const QString& file,
                                             const QByteArray& mimeType) const {
    QFile resource(file);
    if (!resource.open(QIODevice::ReadOnly))
        return refusal("見つかりません。", QHttpServerResponse::StatusCode::NotFound);
    QHttpServerResponse response(mimeType, resource.readAll());
    addSafetyHeaders(response);
    return response;
}

QHttpServerResponse RemoteService::servePage(const QString& file, const QHttpServerRequest& request,
                                             bool boardPage) {
    // path() leaves out the query, so the token a visitor sent does not get into the log lines
    // below.
    const QString path = request.url().path();
    const QString from = addressText(request.remoteAddress());
    if (!hostAllowed(request.value("Host"))) {
        log(QStringLiteral("リモート: 拒否 (ホスト名) %1 %2").arg(path, from));
        return refusal("このアドレスでは開けません。", QHttpServerResponse::StatusCode::Forbidden);
    }
    // The token is waived for the board page alone, and only with the option set. socketAllowed()
    // applies the same rule, so a page that loads here can open its socket too.
    const bool open = boardPage && options_.boardWithoutToken;
    if (!open && !token_.matches(request.query().queryItemValue(QStringLiteral("token")))) {
        log(QStringLiteral("リモート: 拒否 (トークン) %1 %2").arg(path, from));
        return refusal("ペアリングのトークンが違います。操作盤の QR コードから開いてください。",
                       QHttpServerResponse::StatusCode::Forbidden);
    }
    return serveFile(file, QByteArrayLiteral("text/html; charset=utf-8"));
}

void RemoteService::socketArrived() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (http_->hasPendingWebSocketConnections())
        admit(http_->nextPendingWebSocketConnection());
}

// Takes a new socket through the limit, the page kind and the access checks, and only then
// connects its signals and adds it to pages_. A refused socket therefore never reaches dropPage()
// or changes the page count.
void RemoteService::admit(std::unique_ptr<QWebSocket> socket) {
    socket->setMaxAllowedIncomingFrameSize(SocketFrameLimit);
    socket->setMaxAllowedIncomingMessageSize(SocketFrameLimit);
    auto page = std::make_unique<Page>();
    page->socket = std::move(socket);
    if (int(pages_.size()) >= MaxPages) {
        log(QStringLiteral("リモート: 拒否 (接続数の上限) %1").arg(who(*page->socket)));
        page->socket->close(QWebSocketProtocol::CloseCode(1013) /* try again later */);
        return;
    }
    // The order matters: pageKnown() fills in the kind, and socketAllowed() runs only for a known
    // kind and fills in paired.
    if (!pageKnown(*page) || !socketAllowed(*page->socket, page->paired)) {
        page->socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        return;
    }
    // Both pointers are taken before the unique_ptr is moved into pages_, after which `page` is
    // null. They stay valid there because the move hands over the same heap object.
    QWebSocket* raw = page->socket.get();
    Page* placed = page.get();
    connect(raw, &QWebSocket::textMessageReceived, this,
            [this, placed](const QString& text) { readMessage(*placed, text); });
    // Pages speak JSON text only. A binary message is answered with a refusal, and the connection
    // stays open.
    connect(raw, &QWebSocket::binaryMessageReceived, this,
            [this, placed](const QByteArray&) { refuse(*placed, "malformed"); });
    connect(raw, &QWebSocket::disconnected, this, [this, raw] { dropPage(raw); });
    pages_.push_back(std::move(page));
    // A new panel gets the state at once, since the next stateChanged() may be long in coming. A
    // board page gets nothing yet: its pictures wait for the view message that tells its size.
    if (placed->kind == Page::Kind::Panel)
        raw->sendTextMessage(compact(actions_.state()));
    emit pageCountChanged(pageCount());
}

// Reads the kind from the socket address's "page" value. There is no default: a missing or
// different value is refused.
bool RemoteService::pageKnown(Page& page) {
    const QString kind =
        QUrlQuery(page.socket->requestUrl()).queryItemValue(QStringLiteral("page"));
    if (kind == QLatin1String("panel") || kind == QLatin1String("board")) {
        page.kind = kind == QLatin1String("panel") ? Page::Kind::Panel : Page::Kind::Board;
        return true;
    }
    log(QStringLiteral("リモート: 拒否 (ページの種類) %1").arg(who(*page.socket)));
    return false;
}

// Checks the address, then the origin, then the token, and logs the first that fails. `paired` is
// written only when the token is reached.
bool RemoteService::socketAllowed(QWebSocket& socket, bool& paired) {
    const QUrl url = socket.requestUrl();
    // The port is always written out here, 80 where the address has none, because hostAllowed()
    // compares host and port as one text.
    const QByteArray host = url.host().toUtf8() + ':' + QByteArray::number(url.port(80));
    if (url.path() != QLatin1String("/socket") || !hostAllowed(host)) {
        log(QStringLiteral("リモート: 拒否 (ソケットのアドレス) %1").arg(who(socket)));
        return false;
    }
    // A browser names the site whose script opens the socket: only the service's own pages.
    const QUrl origin(socket.origin());
    // Host and port must both match those the socket was opened on. A client that sends no Origin
    // header skips this comparison and goes on to the token rule.
    if (!socket.origin().isEmpty() &&
        (origin.host() != url.host() || origin.port(80) != url.port(80))) {
        log(QStringLiteral("リモート: 拒否 (よそのページから) %1").arg(who(socket)));
        return false;
    }
    const QUrlQuery query(url);
    // Worked out even when the board is open without a token, so a board page that did show the
    // token counts as paired and is disconnected on renewal.
    paired = token_.matches(query.queryItemValue(QStringLiteral("token")));
    const bool boardOpen = options_.boardWithoutToken &&
                           query.queryItemValue(QStringLiteral("page")) == QLatin1String("board");
    if (!paired && !boardOpen) {
        log(QStringLiteral("リモート: 拒否 (トークン) %1").arg(who(socket)));
        return false;
    }
    return true;
}

void RemoteService::readMessage(Page& page, const QString& text) {
    const RemoteMessage message = RemoteMessage::read(text.toUtf8());
    switch (message.kind) {
    case RemoteMessage::Kind::Press:
        pressFrom(page, message.action);
        break;
    case RemoteMessage::Kind::View:
        viewFrom(page, message.size);
        break;
    case RemoteMessage::Kind::Sound:
        soundFrom(page, message.soundOn);
        break;
    case RemoteMessage::Kind::Refused:
        refuse(page, message.refusal == RemoteMessage::Refusal::Oversized     ? "oversized"
                     : message.refusal == RemoteMessage::Refusal::UnknownType ? "unknown-type"
                                                                              : "malformed");
        break;
    }
}

void RemoteService::pressFrom(Page& page, const QString& action) {
    // Only the panel page drives; a board page may be open to all without the token.
    if (page.kind != Page::Kind::Panel || !page.paired) {
        refuse(page, "not-panel");
        return;
    }
    // "done" goes to the pressing page alone. What the action changed reaches the panels
    // separately, through stateChanged() and sendState().
    switch (actions_.press(action)) {
    case RemoteActions::Press::Done:
        page.socket->sendTextMessage(reply("done", QStringLiteral("action"), action));
        break;
    case RemoteActions::Press::Unknown:
        refuse(page, "unknown-action");
        break;
    case RemoteActions::Press::Disabled:
        refuse(page, "disabled");
        break;
    }
}

// Moves a board page to the stream of the size it asks for, making that stream if no page uses the
// size yet. A refused size leaves the page connected but without a stream, so it gets no pictures
// until a later view message is accepted.
void RemoteService::viewFrom(Page& page, QSize size) {
    if (page.kind != Page::Kind::Board) {
        refuse(page, "not-board");
        return;
    }
    // Leaving first gives back the old size before the limits are checked. If the page was alone
    // at 1280x720 and asks for 1920x1080, only the new size and other pages' sizes count.
    leaveStream(page);
    auto found = std::find_if(streams_.begin(), streams_.end(),
                              [size](const auto& stream) { return stream->size() == size; });
    if (found == streams_.end()) {
        // Limits are checked for a new size only: joining an existing stream adds no further
        // picture to draw.
        if (const char* reason = sizeRefusal(size)) {
            refuse(page, reason);
            return;
        }
        streams_.push_back(std::make_unique<BoardStream>(pictures_, size));
        // push_back() may move the vector's storage, so the iterator is taken anew. The streams
        // themselves stay put behind their unique_ptr, and other pages' stream pointers remain
        // good.
        found = streams_.end() - 1;
    }
    page.stream = found->get();
    page.stream->pages().append(page.socket.get());
    page.stream->sendAll(*page.socket);
    stripTimer_->start();
}

// The reason a new size cannot be drawn, or null when it can. It tests the size alone, then the
// number of sizes, then the pixels of all sizes together.
const char* RemoteService::sizeRefusal(QSize size) const {
    const auto pixels = [](QSize of) { return qint64(of.width()) * of.height(); };
    if (pixels(size) > MaxPagePixels)
        return "too-large";
    // The asked size is not in streams_ yet, hence >=: with MaxBoardSizes streams present there is
    // no room for one more.
    if (int(streams_.size()) >= MaxBoardSizes)
        return "too-many-sizes";
    // The sum starts with the asked size and adds the existing streams. Two streams of 1280x720
    // and a request for a third of 1920x1080 make 921600 + 921600 + 2073600 = 3916800 pixels.
    qint64 drawn = pixels(size);
    for (const auto& stream : streams_)
        drawn += pixels(stream->size());
    return drawn > MaxBoardPixels ? "too-many-pixels" : nullptr;
}

// Only a board page listens: its socket was let in by the board's token rule.
void RemoteService::soundFrom(Page& page, bool on) {
    if (page.kind != Page::Kind::Board) {
        refuse(page, "not-board");
        return;
    }
    if (!sound_) {
        refuse(page, "no-sound");
        return;
    }
    // A repeated "on" keeps the queue the page already has, and a repeated "off" does nothing;
    // both are still confirmed below.
    if (on && !page.sound)
        page.sound = std::make_unique<SoundQueue>(*page.socket);
    else if (!on)
        page.sound.reset();
    // Must follow the change to page.sound, because it counts the queues to decide whether the tap
    // is needed.
    tapWhileListened();
    page.socket->sendTextMessage(compact(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("sound")}, {QStringLiteral("on"), on}}));
}

int RemoteService::listeningPages() const {
    return int(std::count_if(pages_.begin(), pages_.end(),
                             [](const auto& page) { return page->sound != nullptr; }));
}

// No page listening, no tap: the mixer copies nothing and nothing here wakes.
void RemoteService::tapWhileListened() {
    const bool wanted = sound_ && listeningPages() > 0;
    if (wanted && !tap_) {
        tap_ = std::make_unique<MixTap>(SoundTapFrames);
        // The first frames after a rest start the sending again; the timer stops at rest.
        QTimer* timer = soundTimer_;
        // A QTimer must be started from its own thread. The queued call makes that so whichever
        // thread the listener is called on, and the listener does no more than post it.
        tap_->setWakeListener([timer] {
            QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
        });
        // Handed over after the listener is set, so the tap never receives frames without a way to
        // wake the timer.
        sound_->setTap(tap_.get());
        soundTimer_->start();
    } else if (!wanted && tap_) {
        if (sound_)
            sound_->setTap(nullptr);
        // Freed only after the engine was given null in its place, as the engine holds a bare
        // pointer to the tap.
        tap_.reset();
        soundTimer_->stop();
    }
}

void RemoteService::sendSound() {
    const std::vector<int16_t> samples = tap_ ? tap_->take() : std::vector<int16_t>();
    // An empty take means the sound has come to rest. The timer stops, and the tap's wake listener
    // starts it again when frames flow.
    if (samples.empty()) {
        soundTimer_->stop();
        return;
    }
    // Counted in samples, not frames: a frame has one sample for each channel, so every chunk
    // starts on a frame boundary.
    constexpr size_t ChunkSamples = size_t(SoundChunkFrames) * MixTap::Channels;
    for (size_t first = 0; first < samples.size(); first += ChunkSamples) {
        const size_t count = std::min(ChunkSamples, samples.size() - first);
        // Two header bytes, then two bytes per sample: 1000 samples make 2002 bytes. The buffer
        // starts uninitialised, as the lines below fill all of it. The last chunk may be shorter
        // than the rest.
        QByteArray chunk(qsizetype(2 + count * 2), Qt::Uninitialized);
        chunk[0] = 'A';
        // The second header byte puts the samples at an even offset, where they can be read as
        // 16-bit values in place.
        chunk[1] = 0;
        // The byte order on the wire is little-endian whatever the machine's own.
        qToLittleEndian<int16_t>(samples.data() + first, qsizetype(count), chunk.data() + 2);
        for (const auto& page : pages_)
            if (page->sound)
                page->sound->push(chunk);
    }
}

// Takes the page off its stream and, if it was the last one there, drops the stream. Does nothing
// for a page without one, so both viewFrom() and dropPage() may call it freely.
void RemoteService::leaveStream(Page& page) {
    if (!page.stream)
        return;
    page.stream->pages().removeAll(page.socket.get());
    if (page.stream->pages().isEmpty()) {
        // The size is read from the stream, so this must come before the erase that destroys it.
        pictures_.sizeDropped(page.stream->size());
        std::erase_if(streams_,
                      [&page](const auto& stream) { return stream.get() == page.stream; });
        if (streams_.empty())
            stripTimer_->stop();
    }
    // Cleared last, since the erase above looks the stream up by this pointer; left set, it could
    // point to a destroyed stream.
    page.stream = nullptr;
}

void RemoteService::dropPage(QWebSocket* socket) {
    const auto found = std::find_if(pages_.begin(), pages_.end(), [socket](const auto& page) {
        return page->socket.get() == socket;
    });
    if (found == pages_.end())
        return;
    // Needs the page's socket pointer to find its entry in the stream's list, so it runs before
    // the socket is released.
    leaveStream(**found);
    (*found)->sound.reset();
    // Deleted once its own signal has returned.
    (*found)->socket.release()->deleteLater();
    pages_.erase(found);
    // After the erase, so the closed page no longer counts: if it was the last listener, the tap
    // goes now.
    tapWhileListened();
    emit pageCountChanged(pageCount());
}

// Logs the reason with the peer's address and tells the page the same word. The connection stays
// open, so a page may go on after a refused message.
void RemoteService::refuse(Page& page, const char* reason) {
    log(QStringLiteral("リモート: 拒否 (%1) %2").arg(QLatin1String(reason), who(*page.socket)));
    page.socket->sendTextMessage(reply("refused", QStringLiteral("reason"), QLatin1String(reason)));
}

void RemoteService::sendState() {
    // Built once, when the burst is over, and sent as the same text to every panel page. Board
    // pages are left out, as they may be open without the token.
    const QString state = compact(actions_.state());
    for (const auto& page : pages_) {
        if (page->kind == Page::Kind::Panel)
            page->socket->sendTextMessage(state);
    }
}

void RemoteService::boardChanged() {
    // With no board page open there is no stream, and nothing is drawn.
    for (const auto& stream : streams_)
        stream->boardChanged();
}

void RemoteService::stripTick() {
    for (const auto& stream : streams_)
        stream->stripTick();
}

void RemoteService::renewToken() {
    // Renewed before the sockets are closed, so a page that reconnects at once with the old token
    // is already refused.
    token_.renew();
    // Pages paired with the old token are shut out with it.
    for (const auto& page : pages_) {
        if (page->paired)
            page->socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
    }
    emit tokenChanged();
}

// Holds the real port only after a successful start(). The address serves as the QR code's content
// and as the base for pairingLines().
QString RemoteService::pairingAddress() const {
    QString host = QStringLiteral("127.0.0.1");
    if (options_.allowNetwork) {
        // The first IPv4 address that is not loopback is used. With several network interfaces
        // that is whichever Qt lists first; with none, the loopback address stays.
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
                host = address.toString();
                break;
            }
        }
    }
    return QStringLiteral("http://%1:%2/panel?token=%3").arg(host).arg(port_).arg(token_.text());
}

QString RemoteService::pairingLines() const {
    const QString panel = pairingAddress();
    QString board = panel;
    // The board's address differs from the panel's in the path alone. The token is hex digits, so
    // the searched text cannot occur in it.
    board.replace(QStringLiteral("/panel?"), QStringLiteral("/board?"));
    return QStringLiteral("操作盤: %1\n表示器: %2\nトークン: %3").arg(panel, board, token_.text());
}

QString RemoteService::who(const QWebSocket& socket) const {
    return addressText(socket.peerAddress());
}

void RemoteService::log(const QString& text) const {
    if (log_) {
        log_(text);
        return;
    }
    // With no log receiver set, the line goes to standard error in the locale's encoding.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
