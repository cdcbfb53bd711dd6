#pragma once

#include <QWidget>

class QTextBrowser;

// The user guide inside the program: the same Markdown text as docs/guide-ja.md, built in as a
// resource with its pictures and shown by a text browser (no web browser is needed). Opened by
// F1 on the board or the panel and by the board's menu ("ヘルプ", and "キー一覧" at the keys).
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The guide's resource: its pictures lie beside it, under guide/.
    static QString guideResource();
    // The heading of the guide's section of keys.
    static QString keysHeading();

    // Shows the window, in front, at the guide's top or at its section of keys.
    void showGuide();
    void showKeys();

    const QTextBrowser& browser() const { return *browser_; }
    // The heading at the top of the visible text; empty when a heading's text is not there.
    QString headingInView() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bringToFront();
    void scrollToHeading(const QString& heading);

    QTextBrowser* browser_;
};
