#pragma once

#include <QLabel>

// A text label of a board that may be shown larger. Its font, text and colours stay those of
// the board's own size; shown at a view scale it takes scale times its size and draws the text
// scaled, from the font's outlines, so that stored fonts never change with the scale.
class BoardLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    qreal viewScale() const { return viewScale_; }
    // The label's geometry is its owner's to set; this only changes how the text is drawn.
    void setViewScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal viewScale_ = 1;
};
