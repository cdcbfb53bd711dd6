#pragma once

#include "MessageService.h"

#include <QList>

// Records every message the program shows and answers from a queue (Ok/Yes when it runs dry).
class RecordingMessageService final : public MessageService {
public:
    MsgAnswer show(QWidget* owner, const Message& message) override;

    void queueAnswer(MsgAnswer answer) { answers_.append(answer); }
    const QList<Message>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

private:
    QList<Message> shown_;
    QList<MsgAnswer> answers_;
};
