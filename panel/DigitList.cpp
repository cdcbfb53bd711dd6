#include "DigitList.h"

#include <QPainter>
#include <QScrollBar>

DigitList::DigitList(QWidget* parent) : QListWidget(parent) {
    for (int digit = 0; digit <= 9; ++digit)
        addItem(QString::number(digit));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Only the user's scrolling selects: a layout's own changes of the scroll range do not.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &DigitList::selectScrolledTo);
    connect(this, &QListWidget::itemSelectionChanged, this, &DigitList::showSelected);
}

QListWidgetItem* DigitList::selectedDigit() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void DigitList::selectScrolledTo() {
    // The slider is at its new place, its value not yet: scrolled per item, that place is the
    // top row.
    QListWidgetItem* top = item(verticalScrollBar()->sliderPosition());
    if (top && top != selectedDigit())
        setCurrentItem(top);
}

void DigitList::showSelected() {
    if (QListWidgetItem* selected = selectedDigit())
        scrollToItem(selected, QAbstractItemView::PositionAtTop);
    viewport()->update();
}

void DigitList::paintEvent(QPaintEvent* event) {
    // A digit not chosen would not be read: none is shown.
    if (!selectedDigit()) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().base());
        return;
    }
    QListWidget::paintEvent(event);
}

void DigitList::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    showSelected();
}

void DigitList::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    showSelected();
}
