#pragma once

#include <QString>

class QWidget;

// Every message box of the program is shown through one MessageService, so that tests can put a
// recorder in its place and check title, text, icon and buttons exactly.
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
// SaveDiscardCancel: "保存" / "破棄" / "キャンセル", the question before unsaved work is closed.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Save, Discard };

struct Message {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the message modally over `owner` (may be null) and returns the button pressed.
    virtual MsgAnswer show(QWidget* owner, const Message& message) = 0;
};

// The real service: a QMessageBox.
class QtMessageService final : public MessageService {
public:
    MsgAnswer show(QWidget* owner, const Message& message) override;
};
