#pragma once

// A real Chromium in headless mode, driven over its DevTools protocol: pages opened at a size,
// scripts evaluated in them, screenshots taken. Every wait has a deadline.
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

#include <map>

class HeadlessChromium {
public:
    explicit HeadlessChromium(int deadlineMs);
    ~HeadlessChromium();

    // The browser's program, or empty when it is not installed.
    static QString program();
    // True once the browser runs and its DevTools socket is open.
    bool isReady() const { return ready_; }
    const QString& failure() const { return failure_; }

    // A new page of this size showing `url`; its session id, empty on failure.
    QString openPage(const QString& url, int width, int height);
    // The script's value in the page (promises awaited).
    QJsonValue evaluate(const QString& session, const QString& expression);
    // Waits until the script's value is true in the page.
    bool waitFor(const QString& session, const QString& expression);
    QImage screenshot(const QString& session);

private:
    QJsonObject command(const QString& method, const QJsonObject& params,
                        const QString& session = {});
    bool startBrowser();

    int deadlineMs_;
    QTemporaryDir profile_;
    QProcess browser_;
    QWebSocket devTools_;
    std::map<int, QJsonObject> answers_;
    int nextId_ = 1;
    bool ready_ = false;
    QString failure_;
};
