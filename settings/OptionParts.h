#pragma once

#include <QString>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Makers of the options pages' small parts, so that every page names and spaces them alike.
// Every part gets an object name: the control's own name where it has one ("Text2(0)").
namespace OptionParts {

// Frame sizes of the options dialog, in pixels (15 twips to the pixel).
inline constexpr int PageWidth = 8000 / 15;
inline constexpr int PageHeight = 5000 / 15;

QString indexed(const char* name, int index);

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption);
QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A label that wraps its text onto as many lines as its width needs.
QLabel* note(QWidget* parent, const QString& name, const QString& text);
QLineEdit* textBox(QWidget* parent, const QString& name);
// The "..." button beside a text box.
QPushButton* chooserButton(QWidget* parent, const QString& name);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption);
// A drop-down list without free text.
QComboBox* list(QWidget* parent, const QString& name);

// A frame that a setting shows and enables, or hides and disables. A frame shown while the dialog
// is closed is laid out when the dialog opens, not at once: settings loaded at start-up then lay
// out nothing in a window that may never open.
void showDependentFrame(QWidget* frame, bool shown);

// Layouts with the pages' tight spacing.
QVBoxLayout* column(QWidget* owner = nullptr);
QHBoxLayout* row();
QGridLayout* grid(QWidget* owner = nullptr);

} // namespace OptionParts
