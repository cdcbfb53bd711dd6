#pragma once

// A page's socket as a test drives it: connects to the service, keeps every message it gets,
// and waits for them with deadlines.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

#include <functional>

struct RemoteClient {
    explicit RemoteClient(const QString& origin = {}) : socket(origin) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            texts.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& bytes) { binaries.append(bytes); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
    }

    static QUrl address(quint16 port, const QString& page, const QString& token) {
        QString url = QStringLiteral("ws://127.0.0.1:%1/socket?page=%2").arg(port).arg(page);
        if (!token.isNull())
            url += QStringLiteral("&token=") + token;
        return QUrl(url);
    }
    void open(quint16 port, const QString& page, const QString& token = {}) {
        socket.open(address(port, page, token));
    }
    bool isOpen() const { return socket.state() == QAbstractSocket::ConnectedState; }

    // The first text message of this type from `from` on, or an empty object.
    QJsonObject find(const QString& type, qsizetype from = 0) const {
        for (qsizetype i = from; i < texts.size(); ++i) {
            if (texts[i].value(QStringLiteral("type")).toString() == type)
                return texts[i];
        }
        return {};
    }
    QJsonObject lastState() const {
        for (qsizetype i = texts.size() - 1; i >= 0; --i) {
            if (texts[i].value(QStringLiteral("type")).toString() == QLatin1String("state"))
                return texts[i];
        }
        return {};
    }

    QWebSocket socket;
    QList<QJsonObject> texts;
    QList<QByteArray> binaries;
    bool closed = false;
};
