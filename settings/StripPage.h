#pragma once

#include <QGroupBox>

#include <array>

class ColorButton;
class QCheckBox;
class QComboBox;

// Page 3 "停名の設定": colours, font option and weight of the stop-name strip.
class StripPage : public QGroupBox {
    Q_OBJECT
public:
    explicit StripPage(QWidget* parent = nullptr);

    std::array<ColorButton*, 2> Command9{}; // background, text
    QComboBox* Combo3 = nullptr;            // font option, the strip's FontMode
    QCheckBox* Check4 = nullptr;            // bold
};
