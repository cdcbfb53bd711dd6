#include "ReversibleScrollBar.h"

ReversibleScrollBar::ReversibleScrollBar(int leftEndValue, int rightEndValue, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), reversed_(leftEndValue > rightEndValue) {
    // Reversed, the bar runs over the negated values, so that its left end is the smallest.
    setRange(toScroll(leftEndValue), toScroll(rightEndValue));
    connect(this, &QAbstractSlider::valueChanged, this,
            [this](int value) { emit scrollValueChanged(toScroll(value)); });
}

int ReversibleScrollBar::scrollValue() const {
    return toScroll(value());
}

void ReversibleScrollBar::setScrollValue(int value) {
    setValue(toScroll(value));
}

void ReversibleScrollBar::setSteps(int small, int large) {
    setSingleStep(small);
    setPageStep(large);
}
