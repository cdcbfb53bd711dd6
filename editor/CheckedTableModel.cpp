/*
 * Lays refused texts over a table's cells, keyed by row and column, beside the values a subclass
 * gives through cellData. An edit goes from setData to apply; a refusal is stored, and data then
 * answers with it in place of the value. The marks go by position, so a change in the number of
 * rows has to clear them.
 */
#include "CheckedTableModel.h"

#include <QBrush>
#include <QColor>

namespace {

const QColor RefusedBackground(0xFF, 0xC8, 0xC8);

} // namespace

QVariant CheckedTableModel::data(const QModelIndex& index, int role) const {
    const auto refusal = problems_.constFind({index.row(), index.column()});
    if (refusal == problems_.constEnd())
        return cellData(index, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return refusal->text;
    case Qt::ToolTipRole:
        return refusal->problem;
    case Qt::BackgroundRole:
        return QBrush(RefusedBackground);
    default:
        return cellData(index, role);
    }
}

bool CheckedTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !isEditable(index))
        return false;
    const QString text = value.toString();
    // Taken first: a change to the route tells its own cells, and this mark goes with it.
    problems_.remove({index.row(), index.column()});
    // False tells the view that the value was not taken, yet dataChanged is still emitted, because
    // the cell now shows the refused text on red.
    if (const std::optional<QString> problem = apply(index, text)) {
        problems_.insert({index.row(), index.column()}, {text, *problem});
        emit dataChanged(index, index);
        emit refused(index, *problem);
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CheckedTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (isEditable(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

std::optional<QString> CheckedTableModel::problemAt(const QModelIndex& index) const {
    const auto refusal = problems_.constFind({index.row(), index.column()});
    if (refusal == problems_.constEnd())
        return std::nullopt;
    return refusal->problem;
}

void CheckedTableModel::rowsReplaced(int first, int count, int inserted) {
    if (count != inserted) {
        resetTable();
        return;
    }
    if (count == 0)
        return;
    // As many rows came as went, so positions still hold and no reset is needed: 2 rows from row 4
    // tell rows 4 to 5.
    emit dataChanged(index(first, 0), index(first + count - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, first, first + count - 1);
}

void CheckedTableModel::resetTable() {
    beginResetModel();
    problems_.clear();
    endResetModel();
}

void CheckedTableModel::tellColumn(int column) {
    // Without rows the last index would be row -1, which is invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}
