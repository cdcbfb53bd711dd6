/*
 * Stores the message first, then answers from the queue; once that is empty, the offered buttons
 * decide between Save, Yes and Ok.
 */
#include "RecordingMessageService.h"

MsgAnswer RecordingMessageService::show(QWidget*, const Message& message) {
    shown_.append(message);
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    const bool asks =
        message.buttons == MsgButtons::YesNo || message.buttons == MsgButtons::YesNoCancel;
    if (message.buttons == MsgButtons::SaveDiscardCancel)
        return MsgAnswer::Save;
    return asks ? MsgAnswer::Yes : MsgAnswer::Ok;
}
