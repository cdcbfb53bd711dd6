#pragma once

#include <QGroupBox>

#include <array>

class PageButton;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// Page 4 "サウンド": the sounds of route set and reset, and two sub-pages lying on top of each
// other: the stepping sounds (Frame2(1)) and the sounds before an announcement (Frame2(0)).
class SoundPage : public QGroupBox {
    Q_OBJECT
public:
    explicit SoundPage(QWidget* parent = nullptr);

    // Sound files by index; 0 route set, 1 reset, 3..6 before an announcement, 7..10 stepping.
    // Index 2 has no control (nullptr).
    std::array<QLineEdit*, 11> txtSelectSound{};
    std::array<QPushButton*, 11> cmdSelectSound{};
    // Sub-page buttons: 1 stepping sounds (selected at first), 0 sounds before an announcement.
    std::array<PageButton*, 2> Option5{};
    std::array<QGroupBox*, 2> Frame2{};
    std::array<QRadioButton*, 2> Option6{}; // stepping: 0 synchronous, 1 asynchronous
    std::array<QRadioButton*, 2> Option7{}; // before an announcement: 0 sync, 1 async
    // 0/1 stepping: always the sound / by a data column; 2/3 announcement: always / by flag.
    std::array<QRadioButton*, 4> Option2{};
    QComboBox* Combo1 = nullptr; // the selecting data column, "1".."150"

    // Brings sub-page Frame2(index) to the front.
    void Option5_Click(int index);

private:
    void addSoundRow(QGridLayout* layout, int row, int column, const QString& labelName,
                     const QString& caption, int sound);
    QGroupBox* createStepFrame();
    QGroupBox* createAnnounceFrame();
    QGroupBox* createPlayModeFrame(QWidget* parent, const QString& name,
                                   std::array<QRadioButton*, 2>& buttons, const char* buttonName,
                                   const QString& syncCaption, const QString& asyncCaption);
    QRadioButton* createChoice(QWidget* parent, int index, const QString& caption, bool wraps);
    // The "always" row: its option button, and right of it the sound and its chooser.
    void addAlwaysRow(QGridLayout* layout, int choice, const QString& caption, int sound);
    void addFlagRows(QGridLayout* layout, int firstSound, int firstRow, int column);

    QStackedWidget* subPages_ = nullptr;
};
