#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as fits, cut at its end with "…", and the whole
// text in its tooltip: the start of a text is what tells it apart at a glance.
class ElidingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFitting();

    QString fullText_;
};
