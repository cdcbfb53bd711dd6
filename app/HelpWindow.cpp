#include "HelpWindow.h"

#include "AppIdentity.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The program's proportional Japanese face, as the panel's captions use: the desktop's default
// often sets kana and kanji in a fixed-width face, which reads like a terminal.
QFont guideFont() {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("IPAPGothic"), font.family()});
    font.setPointSizeF(10.5);
    return font;
}

// Markdown's tables come without room in their cells: a little padding, one thin rule.
void spaceTables(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextTable* table = QTextCursor(block).currentTable();
        if (!table || table->cellAt(0, 0).firstCursorPosition().block() != block)
            continue;
        QTextTableFormat format = table->format();
        format.setCellPadding(4);
        format.setCellSpacing(0);
        format.setBorder(1);
        format.setBorderBrush(QColor(0xC0, 0xC0, 0xC0));
        table->setFormat(format);
    }
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("ヘルプ - %1").arg(AppIdentity::executableBaseName()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // The guide is one page: a link is not followed, so that nothing replaces it in the window
    // and nothing opens outside the program.
    browser_->setOpenLinks(false);
    browser_->setFont(guideFont());
    browser_->setSource(QUrl(QStringLiteral("qrc") + guideResource()),
                        QTextDocument::MarkdownResource);
    spaceTables(*browser_->document());
    browser_->document()->setDocumentMargin(12);
    resize(760, 720);
}

QString HelpWindow::guideResource() {
    return QStringLiteral(":/help/guide-ja.md");
}

QString HelpWindow::keysHeading() {
    return QStringLiteral("キー一覧");
}

void HelpWindow::showGuide() {
    bringToFront();
    browser_->verticalScrollBar()->setValue(0);
}

void HelpWindow::showKeys() {
    bringToFront();
    scrollToHeading(keysHeading());
}

void HelpWindow::bringToFront() {
    show();
    raise();
    activateWindow();
}

void HelpWindow::scrollToHeading(const QString& heading) {
    QTextDocument* document = browser_->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text() != heading)
            continue;
        browser_->setTextCursor(QTextCursor(block));
        const QRectF place = document->documentLayout()->blockBoundingRect(block);
        browser_->verticalScrollBar()->setValue(int(place.top()));
        return;
    }
}

QString HelpWindow::headingInView() const {
    const QTextBlock top = browser_->cursorForPosition(QPoint(0, 0)).block();
    return top.blockFormat().headingLevel() > 0 ? top.text() : QString();
}

// Escape closes the help, as it closes a dialog.
void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
