#pragma once

#include <QGroupBox>

#include <array>

class ColorButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page 1 "パネルと整理券番号表示": the ticket-number labels (on/off, colour per backlight state,
// numbering scheme, leading zero) and the panel picture of each backlight state.
class PanelPage : public QGroupBox {
    Q_OBJECT
public:
    explicit PanelPage(QWidget* parent = nullptr);

    // Index of the "内蔵" and the "ユーザーパネル" button of backlight state OFF (0), ON1, ON2.
    static constexpr std::array<int, 3> BuiltInButton{7, 3, 4};
    static constexpr std::array<int, 3> UserButton{6, 2, 5};

    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<ColorButton*, 3> Command5{}; // ticket-number colour for OFF, ON1, ON2
    QComboBox* Combo2 = nullptr;            // numbering scheme
    QCheckBox* Check2 = nullptr;            // leading zero
    QGroupBox* Frame4 = nullptr;
    // 0 built-in panels, 1 set individually; then a built-in / user pair per backlight state.
    std::array<QRadioButton*, 8> Option3{};
    std::array<QGroupBox*, 3> Frame6{};
    std::array<QLineEdit*, 3> txtSelectPanel{};
    std::array<QPushButton*, 3> Command6{};

private:
    QGroupBox* createTicketNumberFrame();
    QGroupBox* createPanelFrame();
    QGroupBox* createPictureFrame(int state);
    // The enabling rules: Frame3 follows Check1, the picture frames follow Option3(0).
    void applyTicketNumberRule();
    void applyPanelRule();
};
