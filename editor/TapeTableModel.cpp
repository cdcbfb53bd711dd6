/*
 * Shows the announcement list as a table over the document, with two columns worked out on demand:
 * the stop, counted from the links of the entries so far, and the reading, looked up from the
 * text. The other columns are read, checked and written as tape fields chosen by fieldOf. Since a
 * stop depends on earlier entries and on the stop list, changes to either make the whole stop
 * column be announced again.
 */
#include "TapeTableModel.h"

#include "ReadingLookup.h"
#include "RouteDocument.h"

#include <algorithm>

namespace {

// Stop and Reading also fall to Text here. cellData answers them before asking, and isEditable
// refuses them, as an edit there would otherwise overwrite the announcement's text.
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
    connect(&readings_, &ReadingLookup::readingsArrived, this, [this] { tellColumn(Reading); });
    // The stops' names, and which entry stands at which stop, follow every edit.
    connect(&document_, &RouteDocument::stopsReplaced, this, [this] { tellColumn(Stop); });
    // One changed link can move every later entry to another stop, so announcing the edited rows
    // alone would leave old stops below them.
    connect(&document_, &RouteDocument::tapeReplaced, this, [this] { tellColumn(Stop); });
}

// Counts the linked entries from the top down to this one, itself included, so the cost grows with
// the row. The entry must be a valid index into the tape. With links 0, 1, 0, 1 and three stops,
// the rows show stops 1, 2, 2 and 3.
QString TapeTableModel::stopAt(int entry) const {
    const std::vector<TapeEntry>& tape = document_.tape();
    int stop = 0;
    for (int e = 0; e <= entry; ++e)
        stop += tape[size_t(e)].LinkToData == 1 ? 1 : 0;
    const int stops = int(document_.stops().size());
    // Without stops the cell stays empty; the clamp below would otherwise give index -1.
    if (stops == 0)
        return {};
    // Links beyond the last stop stay on it: a third link with three stops still shows stop 3.
    stop = std::min(stop, stops - 1);
    return QStringLiteral("%1 %2").arg(stop + 1).arg(document_.stops()[size_t(stop)].Chimei());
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
    case Stop:
        return QStringLiteral("停留所");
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
    if (index.column() == Stop)
        return stopAt(index.row());
    if (index.column() == Reading)
        return readings_.reading(document_.tape()[size_t(index.row())].Text);
    return document_.tapeFieldText(index.row(), fieldOf(index.column()));
}

std::optional<QString> TapeTableModel::apply(const QModelIndex& index, const QString& text) {
    return document_.setTapeField(index.row(), fieldOf(index.column()), text);
}

// Both derived columns are read-only, since neither has a tape field of its own to store an edit
// in.
bool TapeTableModel::isEditable(const QModelIndex& index) const {
    return index.isValid() && index.column() != Reading && index.column() != Stop;
}

std::optional<QString> TapeTableModel::check(const QModelIndex& index, const QString& text) const {
    return RouteDocument::tapeFieldProblem(fieldOf(index.column()), text);
}
