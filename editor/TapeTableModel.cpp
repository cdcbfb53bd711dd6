#include "TapeTableModel.h"

#include "ReadingLookup.h"
#include "RouteDocument.h"

namespace {

RouteDocument::TapeField fieldOf(int column) {
    switch (column) {
    case TapeTableModel::Link:
        return RouteDocument::TapeField::Link;
    case TapeTableModel::Flag:
        return RouteDocument::TapeField::Flag;
    default:
        return RouteDocument::TapeField::Text;
    }
}

} // namespace

TapeTableModel::TapeTableModel(RouteDocument& document, const ReadingLookup& readings,
                               QObject* parent)
    : CheckedTableModel(parent), document_(document), readings_(readings) {
    connect(&document_, &RouteDocument::tapeReplaced, this, &TapeTableModel::rowsReplaced);
    connect(&document_, &RouteDocument::opened, this, &TapeTableModel::resetTable);
    connect(&readings_, &ReadingLookup::readingsArrived, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, Reading), index(rowCount() - 1, Reading));
    });
}

int TapeTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(document_.tape().size());
}

int TapeTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TapeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Text:
        return QStringLiteral("放送文");
    case Reading:
        return QStringLiteral("読み");
    case Link:
        return QStringLiteral("データ連動");
    default:
        return QStringLiteral("チャイム");
    }
}

QVariant TapeTableModel::cellData(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.column() == Reading)
        return readings_.reading(document_.tape()[size_t(index.row())].Text);
    return document_.tapeFieldText(index.row(), fieldOf(index.column()));
}

std::optional<QString> TapeTableModel::apply(const QModelIndex& index, const QString& text) {
    return document_.setTapeField(index.row(), fieldOf(index.column()), text);
}

bool TapeTableModel::isEditable(const QModelIndex& index) const {
    return index.isValid() && index.column() != Reading;
}
