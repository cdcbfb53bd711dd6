#include "BoardModel.h"

const BoardModel::Cell& BoardModel::cell(int index) const {
    return cells_[size_t(isCell(index) ? index : 0)];
}

void BoardModel::setCell(int index, const Cell& cell) {
    if (!isCell(index) || cells_[size_t(index)] == cell)
        return;
    cells_[size_t(index)] = cell;
    emit cellChanged(index);
}

void BoardModel::setCellValue(int index, const QVariant& value) {
    // In place: a stop shown writes forty cells, most of them with a new value.
    if (!isCell(index))
        return;
    Cell& cell = cells_[size_t(index)];
    if (cell.look == CellLook::Value && cell.value == value)
        return;
    cell.look = CellLook::Value;
    cell.value = value;
    emit cellChanged(index);
}

void BoardModel::setCellLook(int index, CellLook look) {
    setCell(index, {look, {}});
}

void BoardModel::setAllCells(CellLook look) {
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
