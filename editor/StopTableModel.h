#pragma once

#include "CheckedTableModel.h"

class ReadingLookup;
class RouteDocument;

// The stops of a route, one a row: name, its spoken reading, ticket number, the stepping chime
// (data column 41), the distance (column 42) and the data columns 43..150. The fares (columns
// 1..40) have a table of their own.
class StopTableModel final : public CheckedTableModel {
    Q_OBJECT
public:
    enum Column { Name, Reading, Ticket, Chime, Distance, FirstOtherColumn };
    static constexpr int ChimeDataColumn = 41;
    static constexpr int DistanceDataColumn = 42;

    StopTableModel(RouteDocument& document, const ReadingLookup& readings, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    std::optional<QString> check(const QModelIndex& index, const QString& text) const override;

    // The document's field (SetData's addressing) a column shows; 0 for the reading.
    static int fieldOf(int column);

protected:
    QVariant cellData(const QModelIndex& index, int role) const override;
    std::optional<QString> apply(const QModelIndex& index, const QString& text) override;
    bool isEditable(const QModelIndex& index) const override;

private:
    RouteDocument& document_;
    const ReadingLookup& readings_;
};
