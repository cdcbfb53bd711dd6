/*
 * Shows a Message as a modal QMessageBox and turns the pressed button into a MsgAnswer. toQtIcon()
 * and toQtButtons() translate the request before the box is built, and fromQtButton() translates
 * the result of exec(). The enums are matched by name in switches, so their numeric values need
 * not agree with Qt's.
 */
#include "MessageService.h"

#include "KeyboardReturn.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

QMessageBox::Icon toQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    // MsgIcon::None breaks out of the switch and ends here, as would a value outside the enum.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::SaveDiscardCancel:
        return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Ok has no case of its own: it and every unlisted button come back as MsgAnswer::Ok. A button
// newly added to toQtButtons() needs a case here, or pressing it would read as consent.
MsgAnswer fromQtButton(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Save:
        return MsgAnswer::Save;
    case QMessageBox::Discard:
        return MsgAnswer::Discard;
    default:
        return MsgAnswer::Ok;
    }
}

} // namespace

MsgAnswer QtMessageService::show(QWidget* owner, const Message& message) {
    // Declared before the box, so destroyed after it: the owner's window is activated once the box
    // is gone.
    const KeyboardReturn keyboardBack(owner);
    QMessageBox box(toQtIcon(message.icon), message.title, message.text,
                    toQtButtons(message.buttons), owner);
    // Closing the box with its close button or Escape answers like the "no" button.
    if (message.buttons == MsgButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    // button() returns null for a button the box lacks; toQtButtons() supplies all three for this
    // set.
    if (message.buttons == MsgButtons::SaveDiscardCancel) {
        // The desktop's own words for these buttons may be English: the question's are fixed.
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("破棄"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
        box.setEscapeButton(QMessageBox::Cancel);
    }
    return fromQtButton(box.exec());
}
