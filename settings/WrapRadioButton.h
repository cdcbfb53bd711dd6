#pragma once

#include <QRadioButton>

// An option button whose caption wraps onto as many lines as the width needs, for the long
// explanations some choices carry. The whole button, caption included, takes the click.
class WrapRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit WrapRadioButton(const QString& caption, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int textLeft() const;
};
