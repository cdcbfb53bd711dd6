/*
 * Creates the named widgets and the layouts that the options pages are put together from. The
 * makers that take a parent give the new part to it, so Qt deletes the part with that parent, but
 * placing it in a layout is left to the caller. showDependentFrame works on a frame already built
 * and switches its state.
 */
#include "OptionParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace OptionParts {

namespace {

constexpr int Spacing = 3;
constexpr int FrameMargin = 5;
constexpr int ChooserWidth = 24;
constexpr int RowHeight = 20;

} // namespace

// The name goes in first and the number second: "Text2" and 0 give "Text2(0)". A name must not
// hold a place marker such as %1, since the second arg would fill that one.
QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

void showDependentFrame(QWidget* frame, bool shown) {
    frame->setEnabled(shown);
    QLayout* layout = frame->layout();
    // Showing a widget activates its layout even inside a hidden window; a disabled layout waits.
    const bool wait = shown && layout && !frame->window()->isVisible();
    // Hiding, or showing inside an open dialog, needs no wait. The layout is enabled again only
    // after setVisible, and must be, or the frame would stay without a layout pass when the dialog
    // opens.
    if (wait)
        layout->setEnabled(false);
    frame->setVisible(shown);
    if (wait)
        layout->setEnabled(true);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* part = new QLabel(text, parent);
    part->setObjectName(name);
    return part;
}

QLabel* note(QWidget* parent, const QString& name, const QString& text) {
    QLabel* part = label(parent, name, text);
    part->setWordWrap(true);
    return part;
}

QLineEdit* textBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedHeight(RowHeight);
    return box;
}

QPushButton* chooserButton(QWidget* parent, const QString& name) {
    QPushButton* part = button(parent, name, QStringLiteral("..."));
    part->setFixedSize(ChooserWidth, RowHeight);
    return part;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* part = new QPushButton(caption, parent);
    part->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in a text
    // box could then press one.
    part->setAutoDefault(false);
    return part;
}

QComboBox* list(QWidget* parent, const QString& name) {
    auto* part = new QComboBox(parent);
    part->setObjectName(name);
    part->setEditable(false);
    part->setMaxVisibleItems(12);
    return part;
}

// An owner must not have a layout yet. Without an owner the margins are zero, so nesting adds no
// second border.
QVBoxLayout* column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(Spacing);
    if (owner)
        layout->setContentsMargins(FrameMargin, FrameMargin, FrameMargin, FrameMargin);
    else
        layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(Spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QGridLayout* grid(QWidget* owner) {
    auto* layout = new QGridLayout(owner);
    layout->setHorizontalSpacing(Spacing + 1);
    layout->setVerticalSpacing(Spacing);
    if (owner)
        layout->setContentsMargins(FrameMargin, FrameMargin, FrameMargin, FrameMargin);
    else
        layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace OptionParts
