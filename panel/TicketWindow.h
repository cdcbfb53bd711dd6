#pragma once

#include <QImage>
#include <QWidget>

// The preview's ticket at its own size, in a small window of its own beside the panel, for the
// print the preview's place shows too small. It shows the picture it was last given.
class TicketWindow final : public QWidget {
    Q_OBJECT
public:
    explicit TicketWindow(QWidget* owner);

    void showPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
};
