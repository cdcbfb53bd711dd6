#pragma once

#include <QStyledItemDelegate>

// The editor of a checked table's cell: what is typed is checked at each key, and a text the
// cell would refuse turns the field red with the problem beside it, before it is even taken.
class CheckedTextDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
