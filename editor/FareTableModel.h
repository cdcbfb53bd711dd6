#pragma once

#include "CheckedTableModel.h"

class RouteDocument;

// The fares as the board shows them: a row for each stop, a column for each of the forty
// boarding tickets (data columns 1..40). With the late-night fare shown, each cell gives it
// beside the fare, as the board would show it.
class FareTableModel final : public CheckedTableModel {
    Q_OBJECT
public:
    static constexpr int TicketCount = 40;

    FareTableModel(RouteDocument& document, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    std::optional<QString> check(const QModelIndex& index, const QString& text) const override;

    bool lateNightShown() const { return lateNightShown_; }
    void showLateNight(bool shown);

    RouteDocument& document() { return document_; }

protected:
    QVariant cellData(const QModelIndex& index, int role) const override;
    std::optional<QString> apply(const QModelIndex& index, const QString& text) override;
    bool isEditable(const QModelIndex& index) const override { return index.isValid(); }

private:
    RouteDocument& document_;
    bool lateNightShown_ = false;
};
