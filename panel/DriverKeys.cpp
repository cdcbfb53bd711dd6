/*
 * Turns key strokes into driver actions through one event filter on the application. A stroke
 * counts when its target lies in a driven window whose focus is not in a text field; its key is
 * then looked up among the actions, and what the filter consumes never reaches the focused
 * control.
 */
#include "DriverKeys.h"

#include "DriverActions.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

namespace {

const QString TooltipPrefix = QStringLiteral("キー: ");

// Combinations with these belong to the desktop and to the other windows' shortcuts.
constexpr Qt::KeyboardModifiers ForeignModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The keys with which a focused button presses itself.
bool pressesFocusedButton(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Select;
}

bool takesTypedText(const QWidget* widget) {
    // A combo box with a fixed list takes no typed text, so the driver's keys keep working while
    // it has the focus.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

DriverKeys::DriverKeys(QWidget& panel, DriverActions& actions)
    : QObject(&panel), panel_(panel), actions_(actions) {
    addKeysToTooltips();
    // Application-wide, so that the keys come before whichever control has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

void DriverKeys::addKeysToTooltips() {
    for (const auto& action : actions_.all()) {
        auto* button = panel_.findChild<QAbstractButton*>(action->buttonName());
        const QStringList keys = action->keyNames();
        if (!button || keys.isEmpty())
            continue;
        QStringList lines{button->toolTip()};
        // An unset tooltip is an empty string, which would leave a blank first line.
        lines.removeAll(QString());
        lines.append(TooltipPrefix + keys.join(QStringLiteral(" / ")));
        button->setToolTip(lines.join(u'\n'));
    }
}

bool DriverKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !drives(target->window()) || takesTypedText(target->window()->focusWidget()))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (event->type() == QEvent::KeyPress && triggerActionOf(key))
        return true;
    // Releases are consumed as well as presses, since a button clicks when Space is released.
    // Other controls still get these keys unless an action has taken them.
    return qobject_cast<const QAbstractButton*>(target) && pressesFocusedButton(key.key());
}

void DriverKeys::alsoFrom(QWidget& window) {
    otherWindows_.append(&window);
}

bool DriverKeys::drives(const QWidget* window) const {
    if (window == &panel_)
        return true;
    // A destroyed window leaves a null entry, which matches nothing.
    for (const QPointer<QWidget>& other : otherWindows_)
        if (other.data() == window)
            return true;
    return false;
}

bool DriverKeys::triggerActionOf(const QKeyEvent& event) {
    // Shift and the keypad modifier are not among these, so keys held with them still trigger.
    if (event.modifiers() & ForeignModifiers)
        return false;
    DriverAction* action = actions_.forKey(event.key());
    if (!action)
        return false;
    // One stroke, one action, as a held mouse button clicks once.
    if (!event.isAutoRepeat())
        action->trigger();
    // Repeats are consumed too, or a held driver key would reach the focused control.
    return true;
}
