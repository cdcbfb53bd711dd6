#pragma once

#include <QScrollBar>

// A horizontal scroll bar whose left end may hold the larger value (left 2000, right 1). The
// arrows, page clicks and thumb move the same way as on any scroll bar; only the numbers run
// from right to left. Qt's inverted appearance alone would turn the thumb but not the arrows.
class ReversibleScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    ReversibleScrollBar(int leftEndValue, int rightEndValue, QWidget* parent = nullptr);

    int scrollValue() const;
    // Emits scrollValueChanged only when the value changes.
    void setScrollValue(int value);
    void setSteps(int small, int large);

signals:
    void scrollValueChanged(int value);

private:
    int toScroll(int value) const { return reversed_ ? -value : value; }

    bool reversed_;
};
