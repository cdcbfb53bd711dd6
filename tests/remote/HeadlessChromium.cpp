/*
 * Starts a Chromium process, reads the DevTools address from its error output and sends numbered
 * JSON commands over one WebSocket. The constructor does the whole start, so isReady() has to be
 * asked before a page is opened. command() sends a message and turns the event loop until the
 * socket's handler has put the answer of that number into answers_. The page methods are built on
 * it: openPage() gives a session id, which the others pass back to reach that page.
 */
#include "HeadlessChromium.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

HeadlessChromium::HeadlessChromium(int deadlineMs) : deadlineMs_(deadlineMs) {
    QObject::connect(&devTools_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        // DevTools events carry no id and are dropped. An answer waits under its id until
        // command() takes it.
        if (message.contains(QStringLiteral("id")))
            answers_[message.value(QStringLiteral("id")).toInt()] = message;
    });
    ready_ = startBrowser();
}

// The browser is ended here, before the members go: profile_ removes the folder the browser writes
// to. terminate() asks first, and kill() follows if the deadline passes.
HeadlessChromium::~HeadlessChromium() {
    devTools_.close();
    if (browser_.state() != QProcess::NotRunning) {
        browser_.terminate();
        if (!browser_.waitForFinished(deadlineMs_))
            browser_.kill();
        browser_.waitForFinished(deadlineMs_);
    }
}

QString HeadlessChromium::program() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// One deadline covers both steps, the wait for the address and the connection to it. Whichever
// fails leaves its reason in failure_.
bool HeadlessChromium::startBrowser() {
    // No sandbox: the tests run as root. Port 0: the browser picks a free one and says which.
    browser_.start(program(), {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                               QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                               QStringLiteral("--force-color-profile=srgb"),
                               QStringLiteral("--hide-scrollbars"),
                               QStringLiteral("--remote-debugging-port=0"),
                               QStringLiteral("--user-data-dir=") + profile_.path(),
                               QStringLiteral("about:blank")});
    const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
    QByteArray output;
    QDeadlineTimer deadline(deadlineMs_);
    QString address;
    // Ends early when the process is not running, so a missing or crashed browser does not use up
    // the deadline.
    while (address.isEmpty() && !deadline.hasExpired() &&
           browser_.state() != QProcess::NotRunning) {
        browser_.waitForReadyRead(50);
        output += browser_.readAllStandardError();
        // Tried on the error output gathered so far, not just the last piece; the same text goes
        // into failure_ when no address comes.
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch())
            address = match.captured(1);
    }
    if (address.isEmpty()) {
        failure_ = QStringLiteral("the browser did not start: ") + QString::fromUtf8(output);
        return false;
    }
    devTools_.open(QUrl(address));
    while (devTools_.state() != QAbstractSocket::ConnectedState && !deadline.hasExpired())
        QTest::qWait(10);
    if (devTools_.state() != QAbstractSocket::ConnectedState) {
        failure_ = QStringLiteral("no DevTools socket");
        return false;
    }
    return true;
}

// Without a session the command goes to the browser itself, with one to that page. The result is
// empty when the deadline passes, and also when the answer is an error, since that has no result
// part.
QJsonObject HeadlessChromium::command(const QString& method, const QJsonObject& params,
                                      const QString& session) {
    const int id = nextId_++;
    QJsonObject message{{QStringLiteral("id"), id},
                        {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    if (!session.isEmpty())
        message.insert(QStringLiteral("sessionId"), session);
    devTools_.sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    QDeadlineTimer deadline(deadlineMs_);
    // qWait() runs the event loop, and with it the handler that fills answers_; a plain sleep
    // would wait in vain.
    while (!answers_.count(id) && !deadline.hasExpired())
        QTest::qWait(5);
    const auto found = answers_.find(id);
    if (found == answers_.end())
        return {};
    QJsonObject answer = found->second;
    answers_.erase(found);
    return answer.value(QStringLiteral("result")).toObject();
}

// A failure in the first command leaves the target empty, the attach then gives no session, and
// the one check below catches both. flatten lets the page's messages share this socket, told apart
// by sessionId.
QString HeadlessChromium::openPage(const QString& url, int width, int height) {
    const QString target = command(QStringLiteral("Target.createTarget"),
                                   {{QStringLiteral("url"), QStringLiteral("about:blank")}})
                               .value(QStringLiteral("targetId"))
                               .toString();
    const QString session =
        command(QStringLiteral("Target.attachToTarget"),
                {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}})
            .value(QStringLiteral("sessionId"))
            .toString();
    if (session.isEmpty())
        return {};
    // Set before the page is loaded, so it is laid out at this size from the start. Scale factor 1
    // makes one CSS pixel one pixel of the screenshot.
    command(QStringLiteral("Emulation.setDeviceMetricsOverride"),
            {{QStringLiteral("width"), width},
             {QStringLiteral("height"), height},
             {QStringLiteral("deviceScaleFactor"), 1},
             {QStringLiteral("mobile"), false}},
            session);
    command(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, session);
    return session;
}

// command() has already taken off the outer result; the inner one describes the script's value.
// returnByValue brings objects as JSON instead of a handle. After a timeout the value is
// undefined.
QJsonValue HeadlessChromium::evaluate(const QString& session, const QString& expression) {
    return command(QStringLiteral("Runtime.evaluate"),
                   {{QStringLiteral("expression"), expression},
                    {QStringLiteral("returnByValue"), true},
                    {QStringLiteral("awaitPromise"), true},
                    // As a user's click: a page may start its sound only then.
                    {QStringLiteral("userGesture"), true}},
                   session)
        .value(QStringLiteral("result"))
        .toObject()
        .value(QStringLiteral("value"));
}

bool HeadlessChromium::waitFor(const QString& session, const QString& expression) {
    QDeadlineTimer deadline(deadlineMs_);
    while (!deadline.hasExpired()) {
        // toBool() is true for a JSON true alone, so a script that gives 1 or a text keeps the
        // wait going; it has to end in a comparison or !!.
        if (evaluate(session, expression).toBool())
            return true;
        QTest::qWait(20);
    }
    return false;
}

// The picture comes as base64 text inside the JSON answer. With no answer the data is empty and
// the image stays null.
QImage HeadlessChromium::screenshot(const QString& session) {
    const QByteArray data = command(QStringLiteral("Page.captureScreenshot"),
                                    {{QStringLiteral("format"), QStringLiteral("png")}}, session)
                                .value(QStringLiteral("data"))
                                .toString()
                                .toLatin1();
    QImage image;
    image.loadFromData(QByteArray::fromBase64(data), "PNG");
    return image;
}
