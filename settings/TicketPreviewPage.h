#pragma once

#include <QGroupBox>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Page 5 "整理券プレビュー": the ticket preview on or off, the ticket plug-in with what it can
// print and its notes, and the date the ticket carries.
class TicketPreviewPage : public QGroupBox {
    Q_OBJECT
public:
    explicit TicketPreviewPage(QWidget* parent = nullptr);

    QCheckBox* chkUseSeiriPrev = nullptr;
    QGroupBox* Frame10 = nullptr; // plug-in
    QLabel* Label2 = nullptr;
    QLineEdit* txtSeiriPlgDir = nullptr; // the plug-in file's path
    QPushButton* Command1 = nullptr;     // "..." plug-in chooser
    QPushButton* Command11 = nullptr;    // clears the plug-in
    QListWidget* List1 = nullptr;        // what the plug-in can print
    QPlainTextEdit* txtPlginComment = nullptr;
    QGroupBox* Frame7 = nullptr; // date
    // Date modes: 0 today at every print, 1 the date of the last route set, 2 the fixed date.
    std::array<QRadioButton*, 3> Option4{};
    QLabel* Label10 = nullptr; // the fixed date, "yyyy/mm/dd"
    QPushButton* Command7 = nullptr;

    // Forgets the plug-in: its path, its capabilities and its notes.
    void Command11_Click();

private:
    QGroupBox* createPluginFrame();
    QGroupBox* createDateFrame();
    void applyPreviewRule();
};
