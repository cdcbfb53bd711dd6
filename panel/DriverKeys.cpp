#include "DriverKeys.h"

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

struct Binding {
    Qt::Key key;
    // The key as the tooltip names it.
    const char* keyName;
    // The object name of the button on the panel.
    const char* buttonName;
};

// Every key and its button; a key listed with two buttons presses the one within reach.
// The keypad's digits arrive as the same keys with the keypad modifier; either presses the key.
constexpr Binding Table[] = {
    {Qt::Key_0, "0", "CommandButton1(0)"},
    {Qt::Key_1, "1", "CommandButton1(1)"},
    {Qt::Key_2, "2", "CommandButton1(2)"},
    {Qt::Key_3, "3", "CommandButton1(3)"},
    {Qt::Key_4, "4", "CommandButton1(4)"},
    {Qt::Key_5, "5", "CommandButton1(5)"},
    {Qt::Key_6, "6", "CommandButton1(6)"},
    {Qt::Key_7, "7", "CommandButton1(7)"},
    {Qt::Key_8, "8", "CommandButton1(8)"},
    {Qt::Key_9, "9", "CommandButton1(9)"},
    {Qt::Key_K, "K", "CommandButton1(10)"},
    {Qt::Key_S, "S", "CommandButton1(11)"},
    // "リセット" of whichever entry frame is in front: the keypad's or the lists'.
    {Qt::Key_Return, "Enter", "Command1(1)"},
    {Qt::Key_Enter, "Enter", "Command1(1)"},
    {Qt::Key_Return, "Enter", "Command1(0)"},
    {Qt::Key_Enter, "Enter", "Command1(0)"},
    {Qt::Key_Right, "→", "Command2(1)"},
    {Qt::Key_PageDown, "Page Down", "Command2(1)"},
    {Qt::Key_Left, "←", "Command2(0)"},
    {Qt::Key_PageUp, "Page Up", "Command2(0)"},
    {Qt::Key_N, "N", "cmdTapeNext"},
    {Qt::Key_B, "B", "cmdTapeBack"},
    {Qt::Key_Period, ".", "cmdTapeStop"},
    {Qt::Key_L, "L", "Check2"},
    {Qt::Key_C, "C", "Check1"},
};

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
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// A key reaches only what a mouse click could: a button that no sibling covers.
bool withinReach(const QAbstractButton& button) {
    const QWidget* window = button.window();
    const QWidget* top = window->childAt(button.mapTo(window, button.rect().center()));
    return top == &button || button.isAncestorOf(top);
}

// The names of the keys that press the button, each once, in the table's order.
QStringList keyNamesOf(const char* buttonName) {
    QStringList names;
    for (const Binding& binding : Table) {
        const QString name = QString::fromUtf8(binding.keyName);
        if (qstrcmp(binding.buttonName, buttonName) == 0 && !names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace

DriverKeys::DriverKeys(QWidget& panel) : QObject(&panel), panel_(panel) {
    addKeysToTooltips();
    // Application-wide, so that the keys come before whichever control has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

void DriverKeys::addKeysToTooltips() {
    QList<const QAbstractButton*> named;
    for (const Binding& binding : Table) {
        auto* button = panel_.findChild<QAbstractButton*>(QLatin1String(binding.buttonName));
        if (!button || named.contains(button))
            continue;
        named.append(button);
        QStringList lines{button->toolTip()};
        lines.removeAll(QString());
        lines.append(TooltipPrefix + keyNamesOf(binding.buttonName).join(QStringLiteral(" / ")));
        button->setToolTip(lines.join(u'\n'));
    }
}

QAbstractButton* DriverKeys::buttonFor(int key) const {
    for (const Binding& binding : Table) {
        if (binding.key != key)
            continue;
        auto* button = panel_.findChild<QAbstractButton*>(QLatin1String(binding.buttonName));
        if (button && withinReach(*button))
            return button;
    }
    return nullptr;
}

bool DriverKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != &panel_ || takesTypedText(panel_.focusWidget()))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (event->type() == QEvent::KeyPress && pressButtonOf(key))
        return true;
    return qobject_cast<const QAbstractButton*>(target) && pressesFocusedButton(key.key());
}

bool DriverKeys::pressButtonOf(const QKeyEvent& event) {
    if (event.modifiers() & ForeignModifiers)
        return false;
    QAbstractButton* button = buttonFor(event.key());
    if (!button)
        return false;
    // One stroke, one press, as a held mouse button clicks once.
    if (!event.isAutoRepeat())
        button->click();
    return true;
}
