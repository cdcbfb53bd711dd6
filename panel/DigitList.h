#pragma once

#include <QListWidget>

// A one-line list of the digits "0" to "9" in the list entry frame. It shows the digit it has
// selected, and nothing while it has none, so that the frame shows what a route set reads: a
// wheel turn or its scroll bar selects the digit it scrolls to, and a digit chosen by click or
// key scrolls into view.
class DigitList final : public QListWidget {
    Q_OBJECT
public:
    explicit DigitList(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectScrolledTo();
    void showSelected();
    QListWidgetItem* selectedDigit() const;
};
