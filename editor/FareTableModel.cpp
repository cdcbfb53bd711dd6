/*
 * Shows the document's stops as a table of fares and passes edits back to it. No fares are copied
 * here: cells are read from the document when asked for, and its stopsReplaced and opened signals
 * tell the views to ask again. Table columns count from 0 and data columns from 1, so reading adds
 * one.
 */
#include "FareTableModel.h"

#include "RouteDocument.h"
#include "StopDisplay.h"

FareTableModel::FareTableModel(RouteDocument& document, QObject* parent)
    : CheckedTableModel(parent), document_(document) {
    connect(&document_, &RouteDocument::stopsReplaced, this, &FareTableModel::rowsReplaced);
    connect(&document_, &RouteDocument::opened, this, &FareTableModel::resetTable);
}

int FareTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(document_.stops().size());
}

int FareTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : TicketCount;
}

QVariant FareTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QStringLiteral("整理券%1").arg(section + 1);
    // Guards the access to the stops below, as the section may lie past the last stop.
    if (section >= rowCount())
        return {};
    return QStringLiteral("%1 %2")
        .arg(section + 1)
        .arg(document_.stops()[size_t(section)].Chimei());
}

void FareTableModel::showLateNight(bool shown) {
    if (shown == lateNightShown_)
        return;
    lateNightShown_ = shown;
    // The fares themselves stay as they are, so just the display role is told.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, TicketCount - 1), {Qt::DisplayRole});
}

QVariant FareTableModel::cellData(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int16_t fare = document_.stops()[size_t(index.row())].col(index.column() + 1);
    // The editor gets the bare fare even with the late-night fare shown; otherwise the text in
    // brackets would be part of what is typed back.
    if (role == Qt::EditRole || !lateNightShown_)
        return QString::number(fare);
    // The board's own rule: doubled, but for the marker -1.
    return QStringLiteral("%1 (%2)").arg(fare).arg(StopDisplay::shownFare(fare, true));
}

std::optional<QString> FareTableModel::apply(const QModelIndex& index, const QString& text) {
    return document_.setField(index.row(), RouteDocument::FirstColumnField + index.column(), text);
}

// The fare columns share one rule, so the first column's field stands for whichever cell is
// edited.
std::optional<QString> FareTableModel::check(const QModelIndex& index, const QString& text) const {
    Q_UNUSED(index);
    return RouteDocument::fieldProblem(RouteDocument::FirstColumnField, text);
}
