/*
 * Gives the fare table copy, paste and fill over one rectangle of cells. The key handler leads to
 * copy and paste, and these work through FarePaste, which reads and writes the text. Pasting and
 * filling both end in putBlock, the one place here that changes the document, after the checks
 * have passed. Rows and columns count from 0 until the document is reached, where data columns
 * count from 1.
 */
#include "FareTableView.h"

#include "CheckedTextDelegate.h"
#include "FareTableModel.h"
#include "RouteDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

QString shapeText(int rows, int columns) {
    return QStringLiteral("%1行×%2列").arg(rows).arg(columns);
}

} // namespace

FareTableView::FareTableView(FareTableModel& model, QWidget* parent)
    : QTableView(parent), model_(model) {
    setModel(&model_);
    setItemDelegate(new CheckedTextDelegate(this));
    horizontalHeader()->setDefaultSectionSize(64);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
}

// The x side of the rectangle holds columns and the y side rows. Without a selection the current
// cell stands in as a rectangle of 1 x 1; without a current cell either, there is nothing to work
// on.
std::optional<QRect> FareTableView::selectedRectangle() const {
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        const QModelIndex current = currentIndex();
        if (!current.isValid())
            return std::nullopt;
        return QRect(current.column(), current.row(), 1, 1);
    }
    QRect bounds;
    // A selection can be held as several ranges, so they are joined into the rectangle around
    // them.
    for (const QItemSelectionRange& range : selection)
        bounds |= QRect(range.left(), range.top(), range.width(), range.height());
    return bounds;
}

QString FareTableView::selectedText() const {
    const std::optional<QRect> area = selectedRectangle();
    if (!area)
        return {};
    FarePaste::Block block;
    // Read from the stops rather than from the model's cells, so neither a late-night fare in
    // brackets nor a refused text gets into the copy.
    const std::vector<DataRec>& stops = model_.document().stops();
    for (int r = area->top(); r <= area->bottom(); ++r) {
        std::vector<int16_t> row;
        for (int c = area->left(); c <= area->right(); ++c)
            row.push_back(stops[size_t(r)].col(c + 1));
        block.push_back(std::move(row));
    }
    return FarePaste::format(block);
}

void FareTableView::copy() {
    // Without a selection or current cell, the clipboard keeps what it had.
    if (const QString text = selectedText(); !text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void FareTableView::paste() {
    if (const std::optional<QString> refused = pasteText(QApplication::clipboard()->text()))
        emit problem(*refused);
}

std::optional<QString> FareTableView::pasteText(const QString& text) {
    const std::optional<QRect> area = selectedRectangle();
    if (!area)
        return QStringLiteral("貼り付ける場所を選んで下さい");
    const FarePaste::Parsed parsed = FarePaste::parse(text);
    if (parsed.problem)
        return parsed.problem;
    const FarePaste::Block& block = parsed.block;
    const int rows = int(block.size());
    const int columns = int(block.front().size());
    // One value fills the selection, as a spreadsheet does.
    if (rows == 1 && columns == 1)
        return fillSelection(block[0][0]);
    const bool oneCell = area->width() == 1 && area->height() == 1;
    // A single cell just marks where the block starts; a larger selection must match it exactly. A
    // 2 x 3 block goes in at one cell or over 2 x 3 cells, but not over 3 x 2.
    if (!oneCell && (area->height() != rows || area->width() != columns))
        return QStringLiteral("選択範囲(%1)と貼り付けるデータ(%2)の形が違います")
            .arg(shapeText(area->height(), area->width()), shapeText(rows, columns));
    if (const std::optional<QString> problem = FarePaste::fitProblem(
            block, area->top(), area->left(), model_.rowCount(), model_.columnCount()))
        return problem;
    putBlock(block, area->top(), area->left(), QStringLiteral("貼り付け"));
    return std::nullopt;
}

std::optional<QString> FareTableView::fillSelection(int16_t value) {
    const std::optional<QRect> area = selectedRectangle();
    if (!area)
        return QStringLiteral("埋める範囲を選んで下さい");
    const FarePaste::Block block(size_t(area->height()),
                                 std::vector<int16_t>(size_t(area->width()), value));
    putBlock(block, area->top(), area->left(), QStringLiteral("範囲を埋める"));
    return std::nullopt;
}

void FareTableView::putBlock(const FarePaste::Block& block, int row, int column,
                             const QString& commandText) {
    // The document is changed first, since its signals may reset the model, which drops the
    // selection. The indexes are made afterwards, and the cells written become the selection.
    model_.document().setColumns(row, column + 1, block, commandText);
    const QModelIndex topLeft = model_.index(row, column);
    const QModelIndex bottomRight =
        model_.index(row + int(block.size()) - 1, column + int(block.front().size()) - 1);
    selectionModel()->select(QItemSelection(topLeft, bottomRight),
                             QItemSelectionModel::ClearAndSelect);
}

// Copy and paste are taken before the base class sees them, because its own copy takes the current
// cell's displayed text alone.
void FareTableView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    QTableView::keyPressEvent(event);
}
