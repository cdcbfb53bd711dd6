#include "SoundQueue.h"

#include <QWebSocket>

SoundQueue::SoundQueue(QWebSocket& socket) : socket_(socket) {
    written_ = QObject::connect(&socket_, &QWebSocket::bytesWritten, [this] { sendWhatFits(); });
}

SoundQueue::~SoundQueue() {
    QObject::disconnect(written_);
}

void SoundQueue::push(QByteArray chunk) {
    waiting_.push_back(std::move(chunk));
    while (int(waiting_.size()) > MaxChunks) {
        waiting_.pop_front();
        ++dropped_;
    }
    sendWhatFits();
}

// The socket holds at most one chunk not yet written beside what it writes now.
void SoundQueue::sendWhatFits() {
    while (!waiting_.empty() && socket_.bytesToWrite() < waiting_.front().size()) {
        socket_.sendBinaryMessage(waiting_.front());
        waiting_.pop_front();
    }
}
