#pragma once

#include <QPushButton>

#include <cstdint>

// A push button whose value is a colour (0x00BBGGRR), shown as its face. Clicking it only emits
// clicked(): the owner decides how a new colour is chosen.
class ColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    uint32_t color() const { return color_; }
    void setColor(uint32_t color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t color_ = 0;
};
