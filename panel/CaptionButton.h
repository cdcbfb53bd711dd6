#pragma once

#include <QPushButton>

// A push button whose caption wraps onto further lines when it is wider than the button, as
// the labels of the console's tall keys do ("データ" over "送り").
class CaptionButton final : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
