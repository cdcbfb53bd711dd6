#pragma once

#include <QLabel>
#include <QPointer>

class QAbstractButton;

// The part of a check box's caption that stands after a list placed inside the caption: a click
// on it counts as a click on the check box, as a click anywhere on a caption does.
class CaptionTail : public QLabel {
    Q_OBJECT
public:
    CaptionTail(const QString& text, QAbstractButton* owner, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QAbstractButton> owner_;
};
