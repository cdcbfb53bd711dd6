/*
 * Keeps the board's state and turns writes into signals. Most setters compare with the stored
 * value first and stay silent when nothing differs; showStripName and setUserPicture signal on
 * every call. The new value is stored before its signal goes out, so a slot reading the model sees
 * it. Cell writes meet in cellChanged, which emits at once or, inside a CellBatch, leaves the cell
 * for endBatch to tell.
 */
#include "BoardModel.h"

const BoardModel::Cell& BoardModel::cell(int index) const {
    // Slot 0 stays blank because the setters refuse index 0, so it can answer for every bad index.
    return cells_[size_t(isCell(index) ? index : 0)];
}

void BoardModel::setCell(int index, const Cell& cell) {
    if (!isCell(index) || cells_[size_t(index)] == cell)
        return;
    cells_[size_t(index)] = cell;
    cellChanged(index);
}

void BoardModel::cellChanged(int index) {
    if (batchDepth_ > 0)
        pendingCells_ |= cellBit(index);
    else
        emit cellsChanged(cellBit(index));
}

void BoardModel::endBatch() {
    // Batches nest: just the outermost one tells, and a batch that changed nothing emits no
    // signal.
    if (--batchDepth_ > 0 || pendingCells_ == 0)
        return;
    // Cleared before the emit, so a slot that opens its own batch starts from an empty mask and
    // does not tell these cells again.
    const quint64 cells = pendingCells_;
    pendingCells_ = 0;
    emit cellsChanged(cells);
}

QVariant BoardModel::Cell::value() const {
    if (look != CellLook::Value)
        return {};
    return isText ? QVariant(text) : QVariant(int(number));
}

void BoardModel::setCellNumber(int index, int32_t number) {
    // In place: a stop shown writes forty cells, most of them with a new number.
    if (!isCell(index))
        return;
    Cell& cell = cells_[size_t(index)];
    // The isText test matters: a cell showing the text "5" still changes when the number 5 is
    // written.
    if (cell.look == CellLook::Value && !cell.isText && cell.number == number)
        return;
    cell = {CellLook::Value, false, number, {}};
    cellChanged(index);
}

void BoardModel::setCellText(int index, const QString& text) {
    setCell(index, {CellLook::Value, true, 0, text});
}

void BoardModel::setCellLook(int index, CellLook look) {
    setCell(index, {look, false, 0, {}});
}

void BoardModel::setAllCells(CellLook look) {
    const CellBatch batch(*this);
    for (int k = 1; k <= CellCount; ++k)
        setCellLook(k, look);
}

QString BoardModel::labelText(int index) const {
    return isCell(index) ? labels_[size_t(index)] : QString();
}

void BoardModel::setLabelText(int index, const QString& text) {
    if (!isCell(index) || labels_[size_t(index)] == text)
        return;
    labels_[size_t(index)] = text;
    emit labelChanged(index);
}

void BoardModel::setFirstLabelFont(FirstLabelFont font) {
    if (firstLabelFont_ == font)
        return;
    firstLabelFont_ = font;
    emit labelsLookChanged();
}

void BoardModel::setLabelsVisible(bool visible) {
    if (labelsVisible_ == visible)
        return;
    labelsVisible_ = visible;
    emit labelsLookChanged();
}

void BoardModel::setLabelColor(uint32_t color) {
    if (labelColor_ == color)
        return;
    labelColor_ = color;
    emit labelsLookChanged();
}

void BoardModel::showStripName(const QString& name) {
    stripName_ = name;
    emit stripNameShown(name);
}

void BoardModel::setBacklight(int index) {
    if (index < 0 || index > 2 || backlight_ == index)
        return;
    backlight_ = index;
    emit backlightChanged(index);
}

void BoardModel::setBuiltInPicture(int index) {
    if (index < 0 || index > 2 || (builtInPicture_ == index && userPicture_.isNull()))
        return;
    builtInPicture_ = index;
    userPicture_ = QImage();
    emit pictureChanged();
}

void BoardModel::setUserPicture(const QImage& picture) {
    builtInPicture_ = -1;
    userPicture_ = picture;
    emit pictureChanged();
}
