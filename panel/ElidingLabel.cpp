/*
 * Keeps the full text apart from the shown one and cuts it anew when text, size or font changes.
 */
#include "ElidingLabel.h"

#include <QEvent>

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
}

void ElidingLabel::setFullText(const QString& text) {
    fullText_ = text;
    setToolTip(text);
    showFitting();
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showFitting();
}

void ElidingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        showFitting();
}

void ElidingLabel::showFitting() {
    // Cut from the full text, so that widening brings words back.
    setText(fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width()));
}
