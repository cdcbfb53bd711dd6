#pragma once

#include <QGroupBox>

#include <array>

class ColorButton;
class Companion;
class M_Degit;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

// Page 2 "デジタル部品と情報用数字": the colours of every digit cell, with a preview cell, and the
// information numbers that cells may show instead of a fare.
class DigitPage : public QGroupBox {
    Q_OBJECT
public:
    DigitPage(Companion& companion, QWidget* parent = nullptr);

    std::array<QGroupBox*, 2> Frame5{};
    // Background, unlit segments, lit segments.
    std::array<ColorButton*, 3> Command8{};
    M_Degit* M_Degit1 = nullptr;
    // 0 stop order, 1 ticket number, 2 route number, 3 data column; 4 stop order from zero.
    std::array<QCheckBox*, 5> Check3{};
    // Cells for 0..3 (entries "1".."40"); 4 is the data column ("1".."150").
    std::array<QComboBox*, 5> Combo4{};

    // The preview cell takes the three colours of the buttons.
    void updatePreview();

private:
    QGroupBox* createColorFrame(Companion& companion);
    QGroupBox* createInformationFrame();
    // Check box `index` with its head text, cell list and the caption's tail, in one row.
    QHBoxLayout* addInformationRow(QVBoxLayout* layout, int index, const QString& head,
                                   int cellList);
    void applyRules();
};
