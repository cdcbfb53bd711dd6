#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>

// A table of a route's values that are typed in as text and checked before they are taken. A
// refused text stays in its cell, marked in red with the problem as its tooltip, so that nothing
// typed is lost, until it is put right or the table changes under it.
class CheckedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Why `text` would be refused at `index` (checked as it is typed), or nothing.
    virtual std::optional<QString> check(const QModelIndex& index, const QString& text) const = 0;
    // The problem of the text last refused at `index`, if it still stands there.
    std::optional<QString> problemAt(const QModelIndex& index) const;

signals:
    // A text was refused at a cell.
    void refused(const QModelIndex& index, const QString& problem);

protected:
    virtual QVariant cellData(const QModelIndex& index, int role) const = 0;
    // Takes the text into the route; the problem when it is refused.
    virtual std::optional<QString> apply(const QModelIndex& index, const QString& text) = 0;
    virtual bool isEditable(const QModelIndex& index) const = 0;
    // `count` rows from `first` were replaced by `inserted` others: changed values are told as
    // such; rows inserted or removed make the table anew, and its marks no longer stand.
    void rowsReplaced(int first, int count, int inserted);
    void resetTable();
    // Every cell of `column` changed (readings arrived, say).
    void tellColumn(int column);

private:
    struct Refusal {
        QString text;
        QString problem;
    };
    QHash<std::pair<int, int>, Refusal> problems_;
};
