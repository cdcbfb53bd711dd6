#pragma once

#include <QPushButton>

// An option button drawn as a push button (checkable, one of a group), whose caption wraps onto
// several lines inside the button. The caption itself is kept as given: a run of ideographic
// spaces after text is where a line ends, and a line too long for the button wraps as well.
class PageButton : public QPushButton {
    Q_OBJECT
public:
    explicit PageButton(const QString& caption, QWidget* parent = nullptr);

    // The caption as drawn: a line break after every run of ideographic spaces that follows text.
    static QString drawnLines(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
};
