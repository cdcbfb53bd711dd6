// The web service with socket clients on the loopback: pages and sockets let in or refused as
// the pairing asks, every refusal logged (never with the token) and never acted on, the state
// pushed to every phone, the board's pictures sent as patches of what changed, and fifty pages
// at once.
#include "BoardPictures.h"
#include "DriverActions.h"
#include "QuietSound.h"
#include "RemoteActions.h"
#include "RemoteClient.h"
#include "RemoteMessage.h"
#include "RemoteService.h"
#include "RouteData.h"
#include "RunFixture.h"
#include "SoundEngine.h"
#include "SoundQueue.h"
#include "TestSounds.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocketServer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A passing wait ends as soon as its condition holds, so this large value costs time only when a
// test fails.
constexpr int Deadline = 20000; // ms: a busy machine running the tests in parallel

// A board of one colour with a square that a test moves, and a strip whose dots a test moves.
class TestPictures final : public BoardPictures {
public:
    // The size asked for sets the image alone; the square keeps its pixel position at every size,
    // which lets the tests name exact pixels. The temporary QPainter ends with its statement, so
    // painting is over before the image is returned.
    QImage board(QSize size) override {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter(&image).fillRect(QRect(square, QSize(10, 10)), Qt::yellow);
        // Counts drawings so that a test can tell one shared picture from one picture for each
        // page.
        ++drawn;
        return image;
    }
    StripPlace stripPlace(QSize) override { return place; }
    // The dots look the same at every call, whatever the revision, so a test sees a new dots
    // picture by the number of frames, not by its pixels.
    QImage stripDots(QSize) override {
        QImage dots(8, 40, QImage::Format_ARGB32);
        dots.fill(Qt::red);
        return dots;
    }
    // The new place is stored before the signal goes out, so a slot that draws at once already
    // finds the square there.
    void moveSquare(QPoint to) {
        square = to;
        emit boardChanged();
    }
    // The revision says whether the dots themselves are new. Moving them with the revision
    // unchanged is a scroll and sends a place message; a changed revision also sends the picture
    // again.
    void moveDots(QPoint to, quint64 revision) {
        place.dotsAt = to;
        place.dotsRevision = revision;
        emit stripChanged();
    }

    QPoint square{5, 5};
    // The board test finds these values again in the strip message: 0x123456 as "back" and the
    // height 60 as "h". The dots start at revision 1, so a test that means a pure scroll must pass
    // 1 again.
    StripPlace place{QRect(2, 3, 20, 60), 0x123456, QPoint(2, 3), 1};
    int drawn = 0;
};

// The service over the route logic with a five-stop route 1, on a free port.
struct Service : RunFixture {
    explicit Service(RemoteOptions options = {}) {
        writeRoute(QStringLiteral("1"), makeRoute(5));
        // Overrides whatever port the caller's options hold. With port 0 the system picks a free
        // one, so tests running in parallel do not collide; the real number must be read from the
        // started service.
        options.port = 0;
        service = std::make_unique<RemoteService>(remote, pictures, options);
        // Set before start(), because a failing start reports through the same log.
        service->setLog([this](const QString& line) { log.append(line); });
        QVERIFY(service->start());
        QVERIFY(service->port() != 0);
    }
    // Takes the digits keyed so far from the run's entry and sets that route. The phone test keys
    // route 1 and section 2, and after "reset" the run stands at route 1, row 2.
    void setKeyedRoute() {
        control.setRoute({run.entry().routeDigits(), run.entry().sectionDigits()}, nullptr);
    }

    // The order of these members matters: the actions are built over the fixture's control, the
    // remote over the actions, and the service, made in the constructor body, over the remote and
    // the pictures. Destruction runs in reverse, so the service is gone before the objects it was
    // built over.
    DriverActions actions{control, [] { return nullptr; }, [this](bool) { setKeyedRoute(); }};
    RemoteActions remote{actions, run, tape};
    TestPictures pictures;
    std::unique_ptr<RemoteService> service;
    // Tests compare the whole list, so an unexpected extra line fails them just as a missing one
    // does.
    QStringList log;
};

// A status of 0 means that no HTTP answer came, since an unset attribute converts to 0.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentSecurity;
};

// Fetches one page and returns when it has been answered or the deadline has passed. The network
// manager is new at each call, so no connection or cached state carries over from an earlier
// request.
HttpAnswer get(quint16 port, const QString& pathAndQuery, const QByteArray& host = {}) {
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery)));
    if (!host.isEmpty())
        request.setRawHeader("Host", host);
    // Declared after the manager and so deleted before it. The manager is the reply's parent and
    // would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    bool finished = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, [&finished] { finished = true; });
    QDeadlineTimer deadline(Deadline);
    // qWait keeps this thread's event loop running, which the request needs to make progress; a
    // blocking wait would never see it finish.
    while (!finished && !deadline.hasExpired())
        QTest::qWait(5);
    // After a timeout the status is 0, which matches none of the codes the tests expect, so the
    // comparison in the test reports it.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Content-Security-Policy")};
}

// Left at its defaults, an empty rectangle and a null image, when the frame was not a board
// picture.
struct Patch {
    QRect rect;
    QImage image;
};

// A board frame is the letter B, then x, y, width and height as big-endian 16-bit numbers at bytes
// 1, 3, 5 and 7, then a PNG from byte 9. For a whole picture of 320 by 200 bytes 5 to 8 are 01 40
// 00 C8.
Patch readPatch(const QByteArray& frame) {
    Patch patch;
    // Nine bytes is the full header, so past this check the four reads below stay inside the
    // frame.
    if (frame.size() < 9 || frame[0] != 'B')
        return patch;
    // The numbers sit at odd offsets; qFromBigEndian reads from unaligned memory, which a plain
    // cast to a 16-bit pointer may not.
    auto side = [&frame](int at) { return qFromBigEndian<quint16>(frame.constData() + at); };
    patch.rect = QRect(side(1), side(3), side(5), side(7));
    // Data that is no PNG leaves the image null, and the size comparison in the test then fails.
    patch.image.loadFromData(frame.mid(9), "PNG");
    return patch;
}

// The sound sent to a page: every chunk ("A", a zero byte, 16-bit little-endian stereo) joined.
std::vector<int16_t> soundSamples(const RemoteClient& client) {
    std::vector<int16_t> samples;
    for (const QByteArray& frame : client.binaries) {
        // Pictures and sound share one socket, so board and strip frames are passed over here.
        if (frame.size() < 2 || frame[0] != 'A')
            continue;
        // Samples start after the two header bytes, and the bound keeps an odd last byte from
        // being read as half a sample. A chunk of 402 bytes gives 200 samples, or 100 stereo
        // frames.
        for (qsizetype at = 2; at + 1 < frame.size(); at += 2)
            samples.push_back(qFromLittleEndian<int16_t>(frame.constData() + at));
    }
    return samples;
}

// Goes by the first byte alone, so a chunk with no samples counts too.
int soundChunks(const RemoteClient& client) {
    return int(std::count_if(client.binaries.begin(), client.binaries.end(),
                             [](const QByteArray& frame) { return frame.startsWith('A'); }));
}

// The mix as the pages get it: each float sample rounded to 16 bits.
std::vector<int16_t> asSixteenBit(const std::vector<float>& mix) {
    std::vector<int16_t> samples;
    // Clamping comes first, because a louder value would not fit into 16 bits. 1.0 becomes 32767,
    // -1.0 becomes -32767, and 0.5 gives 16383.5, which lrint in its default mode rounds to the
    // even 16384. The test compares sample for sample, so this rounding must agree with what the
    // service sends.
    for (float value : mix)
        samples.push_back(int16_t(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f)));
    return samples;
}

// Without the silence before and after: the pages get no silence an output passes at rest.
std::vector<int16_t> trimmed(std::vector<int16_t> samples) {
    // The sample itself serves as the condition: any value but 0 counts as sound.
    const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s; });
    // Searching from the back gives a reverse iterator whose base() lies one past the last
    // sounding sample. For 0 0 5 0 7 0 the result is 5 0 7: zeros between sounds stay.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int16_t s) { return s; });
    // With nothing but zeros, first is the end while last.base() is the beginning, a range running
    // backwards, so silence is answered apart with an empty list.
    return first == samples.end() ? std::vector<int16_t>()
                                  : std::vector<int16_t>(first, last.base());
}

// The quiet options with the mix kept in memory, so that a test can compare what was played with
// what a page received.
SoundEngineOptions capturedSound() {
    SoundEngineOptions options = quietSound();
    options.captureToMemory = true;
    return options;
}

// Switches a page's sound and returns once the service has answered. After that a test can check
// listeningPages() directly, without a wait of its own.
void askForSound(RemoteClient& client, bool on) {
    // The search starts from here, so that the answer to an earlier request is not taken for this
    // one.
    const qsizetype before = client.texts.size();
    // The value goes in without quotes, as a JSON boolean; a string in its place is refused as
    // malformed.
    client.socket.sendTextMessage(
        QStringLiteral("{\"type\":\"sound\",\"on\":%1}").arg(on ? "true" : "false"));
    QTRY_VERIFY_WITH_TIMEOUT(!client.find(QStringLiteral("sound"), before).isEmpty(), Deadline);
    QCOMPARE(client.find(QStringLiteral("sound"), before)[QStringLiteral("on")].toBool(), on);
}

} // namespace

// Each test builds its own services or server, with real sockets on the loopback and both ends in
// this process. Messages move only while the event loop runs, so what depends on a message is
// awaited with the QTRY macros, and plain comparisons follow once an answer shows that the work is
// done.
class TestRemoteService : public QObject {
    Q_OBJECT
private slots:
    // One row for each request: the service's two options, what is asked for, and the answer. PORT
    // in a host stands for the service's port, known only once it runs, and an empty "logged"
    // means that the log must stay empty.
    void pagesAreServedAsThePairingAsks_data() {
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("boardOpen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("token"); // "right": the service's own
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("logged");
        QTest::newRow("loopback panel") << false << false << "/panel"
                                        << "right" << QByteArray() << 200 << "";
        QTest::newRow("loopback panel, no token")
            << false << false << "/panel"
            << "" << QByteArray() << 403 << "リモート: 拒否 (トークン) /panel 127.0.0.1";
        QTest::newRow("loopback board, localhost")
            << false << false << "/board"
            << "right" << QByteArray("localhost:PORT") << 200 << "";
        QTest::newRow("loopback board, no token")
            << false << false << "/board"
            << "" << QByteArray() << 403 << "リモート: 拒否 (トークン) /board 127.0.0.1";
        QTest::newRow("loopback board open to all") << false << true << "/board"
                                                    << "" << QByteArray() << 200 << "";
        // Opening the board to all does not open the panel, which still asks for the token.
        QTest::newRow("loopback panel, board open to all")
            << false << true << "/panel"
            << "" << QByteArray() << 403 << "リモート: 拒否 (トークン) /panel 127.0.0.1";
        // The script comes without a token, where the panel page itself would be refused.
        QTest::newRow("loopback script") << false << false << "/panel.js"
                                         << "" << QByteArray() << 200 << "";
        // The token is missing as well, yet the log names the host: the host name is checked
        // before the token.
        QTest::newRow("another host name") << false << false << "/panel"
                                           << "" << QByteArray("bus.example:PORT") << 403
                                           << "リモート: 拒否 (ホスト名) /panel 127.0.0.1";
        QTest::newRow("another host name, script")
            << false << false << "/board.js"
            << "" << QByteArray("bus.example:PORT") << 403 << "リモート: 拒否 (ホスト名) /board.js";
        QTest::newRow("network panel, no token")
            << true << false << "/panel"
            << "" << QByteArray() << 403 << "リモート: 拒否 (トークン) /panel 127.0.0.1";
        // A wrong token is logged just like a missing one, and the line does not repeat what was
        // sent.
        QTest::newRow("network panel, wrong token")
            << true << false << "/panel"
            << "0123456789abcdef0123456789abcdef" << QByteArray() << 403
            << "リモート: 拒否 (トークン) /panel 127.0.0.1";
        QTest::newRow("network panel, token") << true << false << "/panel"
                                              << "right" << QByteArray() << 200 << "";
        QTest::newRow("network board, no token")
            << true << false << "/board"
            << "" << QByteArray() << 403 << "リモート: 拒否 (トークン) /board 127.0.0.1";
        QTest::newRow("network board open to all") << true << true << "/board"
                                                   << "" << QByteArray() << 200 << "";
        QTest::newRow("network panel, board open to all")
            << true << true << "/panel"
            << "" << QByteArray() << 403 << "リモート: 拒否 (トークン) /panel 127.0.0.1";
        // A path the service does not know is answered with 404 and, unlike a refusal, leaves no
        // line in the log.
        QTest::newRow("unknown path") << false << false << "/etc/passwd"
                                      << "" << QByteArray() << 404 << "";
    }
    void pagesAreServedAsThePairingAsks() {
        QFETCH(bool, network);
        QFETCH(bool, boardOpen);
        QFETCH(QString, path);
        QFETCH(QString, token);
        QFETCH(QByteArray, host);
        QFETCH(int, status);
        QFETCH(QString, logged);
        Service s({.allowNetwork = network, .boardWithoutToken = boardOpen});
        // The token belongs to the service made just above, so the table can only name it by a
        // word.
        const QString used = token == QLatin1String("right") ? s.service->token() : token;
        // Turns localhost:PORT into localhost with the real port. An empty host stays empty, and
        // get() then leaves the header to Qt.
        host.replace("PORT", QByteArray::number(s.service->port()));
        // Without a token the query is left off altogether, rather than sent with an empty value.
        const HttpAnswer answer =
            get(s.service->port(), used.isEmpty() ? path : path + QStringLiteral("?token=") + used,
                host);
        QCOMPARE(answer.status, status);
        QCOMPARE(s.log, logged.isEmpty() ? QStringList() : QStringList{logged});
        // Of the paths answered with 200 this picks /panel; /board and /panel.js end in other
        // letters.
        if (status == 200 && path.endsWith(QLatin1String("l"))) {
            QVERIFY(answer.body.startsWith("<!DOCTYPE html>"));
            // Nothing from outside: no address of another site in the page.
            QVERIFY(!answer.body.contains("//"));
        }
        // The refusal carries the content policy too, not just the pages that are served.
        if (status == 403)
            QVERIFY(answer.contentSecurity.contains("default-src 'self'"));
    }

    // Every refusal on the socket: logged without the token, never acted on.
    void refusalsAreLoggedAndNeverActedOn_data() {
        // Two kinds of refusal share this table. With an empty reason the connection itself is
        // turned away; otherwise the socket opens, the message is sent and the reason comes back
        // in a "refused" answer.
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("token"); // "right": the service's own; null: none
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("reason"); // empty: the socket is closed
        QTest::addColumn<QString>("logged");
        const QString right = QStringLiteral("right");
        // A null token leaves the parameter out of the socket's address, which
        // RemoteClient::address tells apart from an empty one.
        QTest::newRow("no token") << true << "panel" << QString() << QString() << QByteArray() << ""
                                  << "リモート: 拒否 (トークン) 127.0.0.1";
        QTest::newRow("wrong token")
            << true << "panel"
            << "ffffffffffffffffffffffffffffffff" << QString() << QByteArray() << ""
            << "リモート: 拒否 (トークン) 127.0.0.1";
        QTest::newRow("no token on the loopback")
            << false << "panel" << QString() << QString() << QByteArray() << ""
            << "リモート: 拒否 (トークン) 127.0.0.1";
        QTest::newRow("board page without token on the loopback")
            << false << "board" << QString() << QString() << QByteArray() << ""
            << "リモート: 拒否 (トークン) 127.0.0.1";
        // The token is right here: a page from another origin is refused even when it knows it.
        QTest::newRow("another site's page")
            << false << "panel" << right << "http://bus.example" << QByteArray() << ""
            << "リモート: 拒否 (よそのページから) 127.0.0.1";
        // The press is valid, and spaces after a JSON value are allowed, so the length alone is
        // the reason for the refusal.
        QTest::newRow("oversized") << true << "panel" << right << QString()
                                   << QByteArray("{\"type\":\"press\",\"action\":\"digit-1\"}") +
                                          QByteArray(RemoteMessage::MaxBytes, ' ')
                                   << "oversized"
                                   << "リモート: 拒否 (oversized) 127.0.0.1";
        QTest::newRow("malformed") << true << "panel" << right << QString()
                                   << QByteArray("{\"type\":\"press\",") << "malformed"
                                   << "リモート: 拒否 (malformed) 127.0.0.1";
        QTest::newRow("unknown type")
            << false << "panel" << right << QString()
            << QByteArray("{\"type\":\"run\",\"action\":\"digit-1\"}") << "unknown-type"
            << "リモート: 拒否 (unknown-type) 127.0.0.1";
        QTest::newRow("unknown action")
            << true << "panel" << right << QString()
            << QByteArray("{\"type\":\"press\",\"action\":\"backlight-on2\"}") << "unknown-action"
            << "リモート: 拒否 (unknown-action) 127.0.0.1";
        // The action exists but is disabled while no route is set, and the service started here
        // has none yet.
        QTest::newRow("disabled action")
            << true << "panel" << right << QString()
            << QByteArray("{\"type\":\"press\",\"action\":\"data-forward\"}") << "disabled"
            << "リモート: 拒否 (disabled) 127.0.0.1";
        // The token is right, but presses are taken from the panel page; the kind of page decides.
        QTest::newRow("a press from the board page")
            << false << "board" << right << QString()
            << QByteArray("{\"type\":\"press\",\"action\":\"digit-1\"}") << "not-panel"
            << "リモート: 拒否 (not-panel) 127.0.0.1";
        QTest::newRow("sound from the panel page")
            << false << "panel" << right << QString()
            << QByteArray("{\"type\":\"sound\",\"on\":true}") << "not-board"
            << "リモート: 拒否 (not-board) 127.0.0.1";
        // This test never gives the service a sound engine, so a well-formed request has nothing
        // to listen to.
        QTest::newRow("sound with no sound engine")
            << false << "board" << right << QString()
            << QByteArray("{\"type\":\"sound\",\"on\":true}") << "no-sound"
            << "リモート: 拒否 (no-sound) 127.0.0.1";
        // There is no sound engine here either, yet the answer is "malformed": the form of the
        // message is checked before the engine.
        QTest::newRow("sound, malformed")
            << false << "board" << right << QString()
            << QByteArray("{\"type\":\"sound\",\"on\":\"yes\"}") << "malformed"
            << "リモート: 拒否 (malformed) 127.0.0.1";
        QTest::newRow("board page without token on the network")
            << true << "board" << QString() << QString() << QByteArray() << ""
            << "リモート: 拒否 (トークン) 127.0.0.1";
        // The token is missing too, but the log names the page kind, so the kind is judged first.
        QTest::newRow("another page kind")
            << false << "admin" << QString() << QString() << QByteArray() << ""
            << "リモート: 拒否 (ページの種類) 127.0.0.1";
    }
    void refusalsAreLoggedAndNeverActedOn() {
        QFETCH(bool, network);
        QFETCH(QString, page);
        QFETCH(QString, token);
        QFETCH(QString, origin);
        QFETCH(QByteArray, message);
        QFETCH(QString, reason);
        QFETCH(QString, logged);
        Service s({.allowNetwork = network});
        // Watches digit-1 and, below, data-forward, the two existing actions that the messages in
        // the table name. Adding 1 to Digit0 relies on the digits' ids following one another.
        QSignalSpy triggers(&s.actions.action(DriverActions::Id(DriverActions::Digit0 + 1)),
                            &DriverAction::triggered);
        QSignalSpy forward(&s.actions.action(DriverActions::DataForward), &DriverAction::triggered);
        RemoteClient client(origin);
        client.open(s.service->port(), page,
                    token == QLatin1String("right") ? s.service->token() : token);
        if (reason.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(client.closed, Deadline);
            QCOMPARE(s.service->pageCount(), 0);
        } else {
            // A refused message does not close the socket: the answer comes back on the same
            // connection.
            QTRY_VERIFY_WITH_TIMEOUT(client.isOpen(), Deadline);
            client.socket.sendTextMessage(QString::fromUtf8(message));
            QTRY_VERIFY_WITH_TIMEOUT(!client.find(QStringLiteral("refused")).isEmpty(), Deadline);
            QCOMPARE(client.find(QStringLiteral("refused"))[QStringLiteral("reason")].toString(),
                     reason);
        }
        QCOMPARE(s.log, QStringList{logged});
        // Several rows connect with the right token, so a log line that quoted the request would
        // show up here.
        QVERIFY(!s.log.join(u'\n').contains(s.service->token()));
        QCOMPARE(triggers.count(), 0);
        QCOMPARE(forward.count(), 0);
        // A digit pressed with no field chosen first goes into the section entry, so its being
        // empty shows that no digit got through by another way than the watched action.
        QCOMPARE(s.run.entry().sectionDigits(), QString());
        QVERIFY(s.sounds.isEmpty());
    }

    // The board page left open to all on the loopback: seen without the token, never pressing;
    // the panel still needs it.
    void aBoardOpenToAllShowsButNeverPresses() {
        Service s({.boardWithoutToken = true});
        RemoteClient board;
        board.open(s.service->port(), QStringLiteral("board"));
        QTRY_VERIFY_WITH_TIMEOUT(board.isOpen(), Deadline);
        board.socket.sendTextMessage(
            QStringLiteral("{\"type\":\"view\",\"width\":64,\"height\":48}"));
        // A view is answered with two binary frames, the board's picture and the strip's dots.
        QTRY_COMPARE_WITH_TIMEOUT(board.binaries.size(), 2, Deadline);
        board.socket.sendTextMessage(QStringLiteral("{\"type\":\"press\",\"action\":\"digit-1\"}"));
        // Waiting for this refusal before the panel connects fixes the order of the two log lines
        // compared below.
        QTRY_VERIFY_WITH_TIMEOUT(!board.find(QStringLiteral("refused")).isEmpty(), Deadline);
        RemoteClient panel;
        panel.open(s.service->port(), QStringLiteral("panel"));
        QTRY_VERIFY_WITH_TIMEOUT(panel.closed, Deadline);
        // The extra parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(s.log, (QStringList{QStringLiteral("リモート: 拒否 (not-panel) 127.0.0.1"),
                                     QStringLiteral("リモート: 拒否 (トークン) 127.0.0.1")}));
        QCOMPARE(s.run.entry().sectionDigits(), QString());
    }

    void aBinaryMessageIsRefused() {
        Service s;
        RemoteClient client;
        client.open(s.service->port(), QStringLiteral("panel"), s.service->token());
        QTRY_VERIFY_WITH_TIMEOUT(client.isOpen(), Deadline);
        // The same text would be a valid press as a text message; the binary frame is what gets it
        // refused.
        client.socket.sendBinaryMessage("{\"type\":\"press\",\"action\":\"digit-1\"}");
        QTRY_VERIFY_WITH_TIMEOUT(!client.find(QStringLiteral("refused")).isEmpty(), Deadline);
        QCOMPARE(s.run.entry().sectionDigits(), QString());
    }

    void aPhoneDrivesTheRunAndEveryPhoneSeesIt() {
        Service s({.allowNetwork = true});
        RemoteClient phone;
        RemoteClient other;
        phone.open(s.service->port(), QStringLiteral("panel"), s.service->token());
        other.open(s.service->port(), QStringLiteral("panel"), s.service->token());
        // A panel is sent the state on connecting, without asking. Both must have it before the
        // presses start.
        QTRY_VERIFY_WITH_TIMEOUT(!phone.lastState().isEmpty() && !other.lastState().isEmpty(),
                                 Deadline);
        // Keys route 1 and section 2, then sets them. Each press waits for its own "done",
        // searched from the messages that came after it was sent, since an earlier one would
        // otherwise match.
        for (const char* name : {"route", "digit-1", "section", "digit-2", "reset"}) {
            const qsizetype before = phone.texts.size();
            phone.socket.sendTextMessage(
                QStringLiteral("{\"type\":\"press\",\"action\":\"%1\"}").arg(QLatin1String(name)));
            QTRY_VERIFY_WITH_TIMEOUT(!phone.find(QStringLiteral("done"), before).isEmpty(),
                                     Deadline);
        }
        QCOMPARE(s.run.KeitoStr(), QStringLiteral("1"));
        QCOMPARE(s.run.currentRow(), int16_t(2));
        // "done" came on the first phone's socket and says nothing about the second one's, so this
        // needs a wait. The name and count below come from the same state message.
        QTRY_COMPARE_WITH_TIMEOUT(other.lastState()[QStringLiteral("stop")].toInt(), 2, Deadline);
        QCOMPARE(other.lastState()[QStringLiteral("stopName")].toString(),
                 QStringLiteral("停留所2"));
        QCOMPARE(other.lastState()[QStringLiteral("count")].toInt(), 5);
        QVERIFY(s.log.isEmpty());
    }

    void aNewTokenShutsOutThePagesOfTheOld() {
        Service s({.allowNetwork = true});
        const QString old = s.service->token();
        RemoteClient phone;
        phone.open(s.service->port(), QStringLiteral("panel"), old);
        QTRY_VERIFY_WITH_TIMEOUT(phone.isOpen(), Deadline);
        QSignalSpy renewed(s.service.get(), &RemoteService::tokenChanged);
        s.service->renewToken();
        // No wait: the signal is emitted within renewToken() itself.
        QCOMPARE(renewed.count(), 1);
        QVERIFY(s.service->token() != old);
        QTRY_VERIFY_WITH_TIMEOUT(phone.closed, Deadline);
        RemoteClient again;
        again.open(s.service->port(), QStringLiteral("panel"), old);
        QTRY_VERIFY_WITH_TIMEOUT(again.closed, Deadline);
        // The old token has to fail for pages as well as for sockets, and the new one has to work
        // at once.
        QCOMPARE(get(s.service->port(), QStringLiteral("/panel?token=") + old).status, 403);
        QCOMPARE(
            get(s.service->port(), QStringLiteral("/panel?token=") + s.service->token()).status,
            200);
        QVERIFY(s.service->pairingAddress().endsWith(QStringLiteral("/panel?token=") +
                                                     s.service->token()));
    }

    void aBoardPageGetsTheBoardThenWhatChanged() {
        Service s;
        RemoteClient page;
        page.open(s.service->port(), QStringLiteral("board"), s.service->token());
        QTRY_VERIFY_WITH_TIMEOUT(page.isOpen(), Deadline);
        page.socket.sendTextMessage(
            QStringLiteral("{\"type\":\"view\",\"width\":320,\"height\":200}"));
        QTRY_COMPARE_WITH_TIMEOUT(page.binaries.size(), 2, Deadline);
        const Patch whole = readPatch(page.binaries[0]);
        QCOMPARE(whole.rect, QRect(0, 0, 320, 200));
        QCOMPARE(whole.image.size(), QSize(320, 200));
        // The square covers 5 to 14 both ways, so 7,7 lies inside it.
        QCOMPARE(QColor(whole.image.pixel(7, 7)), QColor(Qt::yellow));
        QVERIFY(page.binaries[1].startsWith('S'));
        // The place travels as a text message apart from the dots' picture, so two binary frames
        // do not yet mean that it has come.
        QTRY_VERIFY_WITH_TIMEOUT(!page.find(QStringLiteral("strip")).isEmpty(), Deadline);
        const QJsonObject strip = page.find(QStringLiteral("strip"));
        QCOMPARE(strip[QStringLiteral("back")].toInt(), 0x123456);
        QCOMPARE(strip[QStringLiteral("h")].toInt(), 60);

        // The square moves: only the part that changed travels.
        s.pictures.moveSquare(QPoint(100, 50));
        QTRY_COMPARE_WITH_TIMEOUT(page.binaries.size(), 3, Deadline);
        const Patch moved = readPatch(page.binaries[2]);
        // The patch spans the old square, 5 to 14 both ways, and the new one, 100 to 109 by 50 to
        // 59. QRect takes both corners as inside, so this is 105 by 55 pixels from 5,5.
        QCOMPARE(moved.rect, QRect(QPoint(5, 5), QPoint(109, 59)));
        // Pixels count from the patch's own corner: the new square's corner at 100,50 is at 95,45
        // in the patch. Its pixel 0,0 is the old square's corner, painted over in grey.
        QCOMPARE(QColor(moved.image.pixel(100 - 5, 50 - 5)), QColor(Qt::yellow));
        QCOMPARE(QColor(moved.image.pixel(0, 0)), QColor(Qt::darkGray));

        // The strip scrolls: a place message, no picture.
        const qsizetype before = page.texts.size();
        s.pictures.moveDots(QPoint(2, -40), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!page.find(QStringLiteral("strip"), before).isEmpty(), Deadline);
        // "dy" is the dots' place, not the distance moved: they went from 3 to -40, a step of -43.
        QCOMPARE(page.find(QStringLiteral("strip"), before)[QStringLiteral("dy")].toInt(), -40);
        // A step that moves nothing sends nothing: the next message is the next move's.
        const qsizetype after = page.texts.size();
        s.pictures.moveDots(QPoint(2, -40), 1);
        s.pictures.moveDots(QPoint(2, -41), 1);
        // Two signals, one message: had the repeated place been sent, the count would be two
        // higher.
        QTRY_COMPARE_WITH_TIMEOUT(page.texts.size(), after + 1, Deadline);
        QCOMPARE(page.texts.last()[QStringLiteral("dy")].toInt(), -41);
        QCOMPARE(page.binaries.size(), 3);
        // New dots: the picture first, then the place.
        s.pictures.moveDots(QPoint(2, -40), 2);
        // The dots' pixels are the same as before; the changed revision alone brings the picture.
        QTRY_COMPARE_WITH_TIMEOUT(page.binaries.size(), 4, Deadline);
        QVERIFY(page.binaries[3].startsWith('S'));
    }

    // A board page that asks gets what the mixer plays, sample for sample, in chunks of at most
    // 40 ms; a page that did not ask gets nothing, and neither does the first once it stops.
    void aBoardPageThatAsksHearsWhatTheMixerPlays() {
        SoundEngine engine(capturedSound()); // outlives the service
        Service s;
        s.service->setSoundEngine(&engine);
        QTemporaryDir folder;
        const QString chime = folder.filePath(QStringLiteral("chime.wav"));
        QVERIFY(TestSounds::writeFile(
            chime, TestSounds::waveFile(TestSounds::sine(880, 0.25, TestSounds::Rate, 2, 0.5f), 2,
                                        TestSounds::Rate, TestSounds::WaveFormat::Pcm16)));
        RemoteClient listener;
        RemoteClient other;
        listener.open(s.service->port(), QStringLiteral("board"), s.service->token());
        other.open(s.service->port(), QStringLiteral("board"), s.service->token());
        QTRY_VERIFY_WITH_TIMEOUT(listener.isOpen() && other.isOpen(), Deadline);
        QCOMPARE(s.service->listeningPages(), 0);
        askForSound(listener, true);
        QCOMPARE(s.service->listeningPages(), 1);

        // The play() call is an argument and so runs first; its result tells the engine which
        // playing to wait for.
        engine.waitUntilEnded(QStringLiteral("S1"),
                              engine.play(QStringLiteral("S1"), chime, SoundType::Wave));
        // The mixer's own record, put through the same rounding and trimming as the received sound
        // so that the two can be compared exactly.
        const std::vector<int16_t> played = trimmed(asSixteenBit(engine.capturedSamples()));
        // A quarter second, both channels, less the zero crossings at its ends.
        QVERIFY(played.size() > size_t(TestSounds::Rate / 2) - 8);
        // The engine may be done while the last chunks are still on their way.
        QTRY_VERIFY_WITH_TIMEOUT(trimmed(soundSamples(listener)) == played, Deadline);
        // The listener never sent a view, so its binary frames are sound and no pictures.
        for (const QByteArray& frame : listener.binaries) {
            // Two header bytes, then 4 bytes for each frame: two channels of 16 bits.
            QVERIFY(frame.size() <= 2 + RemoteService::SoundChunkFrames * 4);
            // Chunks hold whole frames, so left and right never part company between two of them.
            QCOMPARE((frame.size() - 2) % 4, 0);
        }
        QCOMPARE(soundChunks(other), 0);

        askForSound(listener, false);
        QCOMPARE(s.service->listeningPages(), 0);
        const int heard = soundChunks(listener);
        engine.waitUntilEnded(QStringLiteral("S1"),
                              engine.play(QStringLiteral("S1"), chime, SoundType::Wave));
        // A reply after the sound: anything sent meanwhile would have come before it.
        askForSound(other, false);
        // Switching off what is already off is still answered. Messages on one socket keep their
        // order, so this answer marks the point up to which chunks can be counted.
        askForSound(listener, false);
        QCOMPARE(soundChunks(listener), heard);
        QCOMPARE(soundChunks(other), 0);
        QVERIFY(s.log.isEmpty());
    }

    // A page that goes away stops listening with it.
    void aClosedPageListensNoMore() {
        SoundEngine engine(quietSound());
        Service s;
        s.service->setSoundEngine(&engine);
        RemoteClient listener;
        listener.open(s.service->port(), QStringLiteral("board"), s.service->token());
        QTRY_VERIFY_WITH_TIMEOUT(listener.isOpen(), Deadline);
        askForSound(listener, true);
        QCOMPARE(s.service->listeningPages(), 1);
        listener.socket.close();
        // The service learns of the closing through the event loop. Once the page is no longer
        // counted, its listening must have ended too, so the next check does not wait.
        QTRY_COMPARE_WITH_TIMEOUT(s.service->pageCount(), 0, Deadline);
        QCOMPARE(s.service->listeningPages(), 0);
    }

    // Sound that comes faster than a page takes it waits past no bound: the oldest chunks give
    // way, the newest go out in order. The socket writes only once the event loop runs, so here
    // every chunk after the first waits.
    void aSlowPageLosesTheOldestSoundNotTheNewest() {
        // A plain socket server in place of the service, so that the queue is tested alone.
        QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        RemoteClient page;
        page.socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections() && page.isOpen(), Deadline);
        // The server is the socket's parent. Declared after it, the socket is deleted first, and
        // the queue, which writes to the socket, goes before both.
        std::unique_ptr<QWebSocket> socket(server.nextPendingConnection());
        SoundQueue queue(*socket);
        // The first chunk goes straight to the socket and MaxChunks can wait, which leaves 4 too
        // many. With room for 3, chunks 0 to 7 would be pushed: 0 is sent, 1 to 4 give way, and 5,
        // 6 and 7 remain.
        const int pushed = SoundQueue::MaxChunks + 5;
        for (int k = 0; k < pushed; ++k)
            queue.push(QByteArray("A") + char(0) + QByteArray(400, char(k)));
        QCOMPARE(queue.droppedChunks(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(page.binaries.size(), qsizetype(SoundQueue::MaxChunks + 1),
                                  Deadline);
        QList<int> order;
        // The byte after the header is the chunk's number. This holds while the count of pushed
        // chunks fits into a char.
        for (const QByteArray& chunk : page.binaries)
            order.append(chunk.at(2));
        QList<int> expected{0};
        for (int k = 5; k < pushed; ++k)
            expected.append(k);
        QCOMPARE(order, expected);
    }

    void pagesOfOneSizeShareOneDrawing() {
        Service s;
        RemoteClient first;
        RemoteClient second;
        for (RemoteClient* page : {&first, &second}) {
            page->open(s.service->port(), QStringLiteral("board"), s.service->token());
            QTRY_VERIFY_WITH_TIMEOUT(page->isOpen(), Deadline);
            page->socket.sendTextMessage(
                QStringLiteral("{\"type\":\"view\",\"width\":64,\"height\":48}"));
            QTRY_COMPARE_WITH_TIMEOUT(page->binaries.size(), 2, Deadline);
        }
        // Taken after both pages have their first pictures, so those drawings do not count.
        const int drawn = s.pictures.drawn;
        s.pictures.moveSquare(QPoint(30, 30));
        // Both pages must have the new picture before the count is compared; a second drawing
        // could otherwise still be to come.
        QTRY_COMPARE_WITH_TIMEOUT(second.binaries.size(), 3, Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(first.binaries.size(), 3, Deadline);
        QCOMPARE(s.pictures.drawn, drawn + 1);
    }

    // What the board pages have drawn is bounded: a page a 4K screen's pixels, the sizes of all
    // pages together two such screens' and eight sizes. A page past it is refused and logged.
    void boardSizesAreBounded_data() {
        QTest::addColumn<QList<QSize>>("sizes"); // a page each, asked in this order
        QTest::addColumn<QString>("reason");     // the last page's refusal; empty: drawn
        // 8,294,400 pixels, as many as one page may have. 4096 by 2160 is 8,847,360 and too large.
        const QSize wide(3840, 2160);
        const QSize tall(2160, 3840);
        QTest::newRow("a 4K screen") << QList<QSize>{wide} << "";
        QTest::newRow("past a 4K screen") << QList<QSize>{{4096, 2160}} << "too-large";
        // The bound is on pixels, not on width or height, so the upright screen passes. Together
        // the two reach 16,588,800, exactly the limit for all pages.
        QTest::newRow("two 4K screens, either way up") << QList<QSize>{wide, tall} << "";
        // The small page adds 3,072 pixels to a full total. It would pass by itself and as a third
        // size.
        QTest::newRow("past two 4K screens")
            << QList<QSize>{wide, tall, {64, 48}} << "too-many-pixels";
        // The third page asks for a size already being drawn, which adds nothing to the total.
        QTest::newRow("pages of one size draw it once") << QList<QSize>{wide, tall, wide} << "";
        // Widths 61 to 69 at height 48 come to 28,080 pixels in all, far below the pixel limits,
        // so the number of sizes is what refuses the ninth.
        QList<QSize> nine;
        for (int k = 1; k <= 9; ++k)
            nine << QSize(60 + k, 48);
        QTest::newRow("a ninth size") << nine << "too-many-sizes";
    }
    void boardSizesAreBounded() {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QString, reason);
        Service s;
        // Held by pointer because a client must stay where it was made: its socket's handlers keep
        // its address.
        std::vector<std::unique_ptr<RemoteClient>> pages;
        for (const QSize size : sizes) {
            pages.push_back(std::make_unique<RemoteClient>());
            RemoteClient& page = *pages.back();
            page.open(s.service->port(), QStringLiteral("board"), s.service->token());
            QTRY_VERIFY_WITH_TIMEOUT(page.isOpen(), Deadline);
            page.socket.sendTextMessage(QStringLiteral("{\"type\":\"view\",\"width\":%1,"
                                                       "\"height\":%2}")
                                            .arg(size.width())
                                            .arg(size.height()));
            // Waiting for each page's pictures makes the service take the sizes in the table's
            // order. The last page of a refused row is left out, as no pictures come for it.
            if (pages.size() < size_t(sizes.size()) || reason.isEmpty())
                QTRY_COMPARE_WITH_TIMEOUT(page.binaries.size(), 2, Deadline);
        }
        if (reason.isEmpty()) {
            QVERIFY(s.log.isEmpty());
            return;
        }
        RemoteClient& last = *pages.back();
        QTRY_VERIFY_WITH_TIMEOUT(!last.find(QStringLiteral("refused")).isEmpty(), Deadline);
        QCOMPARE(last.find(QStringLiteral("refused"))[QStringLiteral("reason")].toString(), reason);
        // The refusal has arrived by now, and no picture may have come before it.
        QCOMPARE(last.binaries.size(), 0);
        QCOMPARE(s.log, QStringList{QStringLiteral("リモート: 拒否 (%1) 127.0.0.1").arg(reason)});
    }

    // Fifty phones at once on the loopback: all let in, all told of one press, all gone after.
    void fiftyPagesAtOnce() {
        constexpr int Pages = 50;
        Service s;
        std::vector<std::unique_ptr<RemoteClient>> phones;
        for (int i = 0; i < Pages; ++i) {
            phones.push_back(std::make_unique<RemoteClient>());
            phones.back()->open(s.service->port(), QStringLiteral("panel"), s.service->token());
        }
        auto allHave = [&phones](const std::function<bool(const RemoteClient&)>& test) {
            return std::all_of(phones.begin(), phones.end(),
                               [&test](const auto& phone) { return test(*phone); });
        };
        // Having a state shows that a page was let in, so the count below needs no wait.
        QTRY_VERIFY_WITH_TIMEOUT(
            allHave([](const RemoteClient& c) { return !c.lastState().isEmpty(); }), Deadline);
        QCOMPARE(s.service->pageCount(), Pages);
        phones.front()->socket.sendTextMessage(
            QStringLiteral("{\"type\":\"press\",\"action\":\"digit-7\"}"));
        // The phone that pressed is among those checked; it learns of its own press through the
        // same pushed state.
        QTRY_VERIFY_WITH_TIMEOUT(allHave([](const RemoteClient& c) {
                                     return c.lastState()[QStringLiteral("entrySection")] ==
                                            QStringLiteral("7");
                                 }),
                                 Deadline);
        QCOMPARE(s.run.entry().sectionDigits(), QStringLiteral("7"));
        for (auto& phone : phones)
            phone->socket.close();
        QTRY_COMPARE_WITH_TIMEOUT(s.service->pageCount(), 0, Deadline);
    }

    void pagesPastTheLimitAreRefused() {
        Service s;
        std::vector<std::unique_ptr<RemoteClient>> pages;
        // The bound is inclusive, so one page more than the limit connects.
        for (int i = 0; i <= RemoteService::MaxPages; ++i) {
            pages.push_back(std::make_unique<RemoteClient>());
            pages.back()->open(s.service->port(), QStringLiteral("panel"), s.service->token());
        }
        // Counts closed pages instead of naming one, because the order in which connections arrive
        // is not fixed.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::count_if(pages.begin(), pages.end(), [](const auto& p) { return p->closed; }) == 1,
            Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(s.service->pageCount(), RemoteService::MaxPages, Deadline);
        QCOMPARE(s.log, QStringList{QStringLiteral("リモート: 拒否 (接続数の上限) 127.0.0.1")});
    }

    void aTakenPortIsToldAndNotStarted() {
        Service s;
        RemoteOptions options;
        // The first service keeps running and holds this port, so the second cannot listen on it.
        options.port = s.service->port();
        RemoteService second(s.remote, s.pictures, options);
        QStringList log;
        second.setLog([&log](const QString& line) { log.append(line); });
        QVERIFY(!second.start());
        // The failure is reported twice over, by start() returning false and by one log line that
        // names the port.
        QCOMPARE(
            log,
            QStringList{
                QStringLiteral("リモート: ポート %1 で待ち受けられません").arg(s.service->port())});
    }
};

QTEST_MAIN(TestRemoteService)
#include "test_remote_service.moc"
