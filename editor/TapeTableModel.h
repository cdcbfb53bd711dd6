#pragma once

#include "CheckedTableModel.h"

class ReadingLookup;
class RouteDocument;

// The announcement list, one entry a row: the stop the bus is at when it is spoken (each entry
// linked to the data steps the fares one stop on), the text, the kana reading it will be spoken
// with (so that an author sees a misreading before a passenger hears it), the link to the data
// and the chime flag.
class TapeTableModel final : public CheckedTableModel {
    Q_OBJECT
public:
    enum Column { Stop, Text, Reading, Link, Flag, ColumnCount };

    TapeTableModel(RouteDocument& document, const ReadingLookup& readings, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    std::optional<QString> check(const QModelIndex& index, const QString& text) const override;

protected:
    QVariant cellData(const QModelIndex& index, int role) const override;
    std::optional<QString> apply(const QModelIndex& index, const QString& text) override;
    bool isEditable(const QModelIndex& index) const override;

private:
    QString stopAt(int entry) const;

    RouteDocument& document_;
    const ReadingLookup& readings_;
};
