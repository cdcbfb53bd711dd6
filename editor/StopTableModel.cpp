/*
 * Shows the document's stops as a flat table without keeping a copy: cells are read from the
 * document when asked for, and edits go back to it through apply. fieldOf ties the two together,
 * turning a table column into the field number used for reading, checking and writing. The reading
 * column has no field and is looked up from the stop's name instead. Signals from the document and
 * the lookup tell the views what to read again.
 */
#include "StopTableModel.h"

#include "ReadingLookup.h"
#include "RouteDocument.h"

namespace {

// Data columns 43..150 follow the named ones.
constexpr int FirstOtherDataColumn = 43;

} // namespace

StopTableModel::StopTableModel(RouteDocument& document, const ReadingLookup& readings,
                               QObject* parent)
    : CheckedTableModel(parent), document_(document), readings_(readings) {
    connect(&document_, &RouteDocument::stopsReplaced, this, &StopTableModel::rowsReplaced);
    connect(&document_, &RouteDocument::opened, this, &StopTableModel::resetTable);
    // Readings can arrive after a cell was first shown, so the whole column is announced again.
    connect(&readings_, &ReadingLookup::readingsArrived, this, [this] { tellColumn(Reading); });
}

int StopTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(document_.stops().size());
}

// The five named columns come first, then data columns 43 to the last: with 150 data columns that
// is 5 + 150 - 43 + 1 = 113.
int StopTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0
                            : FirstOtherColumn + DataRec::ColumnCount - FirstOtherDataColumn + 1;
}

// Data columns count from 1 while their fields start at FirstColumnField, hence the - 1. Table
// column 5, the first of the others, gives FirstColumnField + 42, which is data column 43.
int StopTableModel::fieldOf(int column) {
    switch (column) {
    case Name:
        return RouteDocument::NameField;
    case Reading:
        return 0;
    case Ticket:
        return RouteDocument::TicketField;
    case Chime:
        return RouteDocument::FirstColumnField + ChimeDataColumn - 1;
    case Distance:
        return RouteDocument::FirstColumnField + DistanceDataColumn - 1;
    default:
        return RouteDocument::FirstColumnField + FirstOtherDataColumn - 1 + column -
               FirstOtherColumn;
    }
}

QVariant StopTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Name:
        return QStringLiteral("地名");
    case Reading:
        return QStringLiteral("読み");
    case Ticket:
        return QStringLiteral("整理券");
    case Chime:
        return QStringLiteral("チャイム(列41)");
    case Distance:
        return QStringLiteral("距離(列42)");
    default:
        // Undoes the offset of fieldOf to get the data column's number back, so table column 5 is
        // headed 列43.
        return QStringLiteral("列%1").arg(fieldOf(section) - RouteDocument::FirstColumnField + 1);
    }
}

QVariant StopTableModel::cellData(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // This must come before the fieldOf call below, which has no real field for the reading.
    if (index.column() == Reading)
        return readings_.reading(document_.fieldText(index.row(), RouteDocument::NameField));
    return document_.fieldText(index.row(), fieldOf(index.column()));
}

std::optional<QString> StopTableModel::apply(const QModelIndex& index, const QString& text) {
    return document_.setField(index.row(), fieldOf(index.column()), text);
}

bool StopTableModel::isEditable(const QModelIndex& index) const {
    return index.isValid() && index.column() != Reading;
}

// Only the column and the text count here; the row and the document's present contents play no
// part.
std::optional<QString> StopTableModel::check(const QModelIndex& index, const QString& text) const {
    return RouteDocument::fieldProblem(fieldOf(index.column()), text);
}
