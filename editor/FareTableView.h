#pragma once

#include "FarePaste.h"

#include <QTableView>

#include <optional>

class FareTableModel;

// The fare table's view, with the tools a person uses on a spreadsheet: copy and paste of
// rectangular ranges as tab-separated text, and filling a range.
class FareTableView final : public QTableView {
    Q_OBJECT
public:
    FareTableView(FareTableModel& model, QWidget* parent);

    // The selected rectangle as tab-separated text; empty without one.
    QString selectedText() const;
    void copy();
    void paste();
    // Puts `text` in at the selection: a single value fills the whole selection, a block goes in
    // from its top-left cell. The problem when it is refused (nothing changes then).
    std::optional<QString> pasteText(const QString& text);
    // The whole selection takes `value`.
    std::optional<QString> fillSelection(int16_t value);

signals:
    void problem(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The selection as one rectangle (top, left, bottom, right), or the problem.
    std::optional<QRect> selectedRectangle() const;
    void putBlock(const FarePaste::Block& block, int row, int column, const QString& commandText);

    FareTableModel& model_;
};
