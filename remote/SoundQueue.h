#pragma once

#include <QByteArray>
#include <QMetaObject>

#include <deque>

class QWebSocket;

// The sound on its way to one board page: chunks are handed to the socket one at a time, as it
// gets them out. A page that cannot keep up (a slow network, a busy browser) loses the oldest
// chunks past the bound: the program never waits for it, and what it hears stays near now.
class SoundQueue {
public:
    // About a second of sound at 40 ms a chunk.
    static constexpr int MaxChunks = 25;

    explicit SoundQueue(QWebSocket& socket);
    ~SoundQueue();
    SoundQueue(const SoundQueue&) = delete;
    SoundQueue& operator=(const SoundQueue&) = delete;

    void push(QByteArray chunk);
    int droppedChunks() const { return dropped_; }

private:
    void sendWhatFits();

    QWebSocket& socket_;
    std::deque<QByteArray> waiting_;
    QMetaObject::Connection written_;
    int dropped_ = 0;
};
