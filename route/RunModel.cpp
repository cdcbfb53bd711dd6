/*
 * State is stored before its signal goes out, so a connected slot reads the new values. Setters
 * stay silent when nothing changed, except setNewTape(), which emits without comparing.
 */
#include "RunModel.h"

QString RunModel::currentStopName() const {
    // NowIdx counts from 0 and table rows from 1; an index outside the table gives an empty name
    // instead of a bad row access.
    const int row = data_.NowIdx + 1;
    if (data_.DataCnt <= 0 || row < 1 || row > DataIo::RowCount)
        return {};
    return data_.row(row).Chimei();
}

void RunModel::setLateNight(bool on) {
    if (lateNight_ == on)
        return;
    lateNight_ = on;
    emit lateNightChanged(on);
}

void RunModel::setDisplayClear(bool on) {
    if (displayClear_ == on)
        return;
    displayClear_ = on;
    emit displayClearChanged(on);
}

void RunModel::setTapeEntry(int32_t entry, int32_t count) {
    if (tapeEntry_ == entry && tapeCount_ == count)
        return;
    tapeEntry_ = entry;
    tapeCount_ = count;
    emit tapeEntryChanged();
}

void RunModel::setNewTape(int32_t entry, int32_t count) {
    tapeEntry_ = entry;
    tapeCount_ = count;
    emit tapeEntryChanged();
}

void RunModel::setRoute(const QString& keitoStr, int16_t kukan) {
    const bool changed = data_.KeitoStr != keitoStr || data_.Kukan != kukan;
    data_.KeitoStr = keitoStr;
    data_.Kukan = kukan;
    if (changed)
        emit routeChanged();
    // Reached for an unchanged route too, since loading it again may have moved the stop.
    stopWritten();
}

void RunModel::stopWritten() {
    // The table's fields are already overwritten by now, so the comparison is with the pair last
    // told.
    if (toldNowIdx_ == data_.NowIdx && toldDataCnt_ == data_.DataCnt)
        return;
    toldNowIdx_ = data_.NowIdx;
    toldDataCnt_ = data_.DataCnt;
    emit stopChanged();
}

void RunModel::pressEntryKey(int index) {
    if (entry_.pressKey(index))
        emit entryChanged();
}

void RunModel::markRouteSet() {
    if (routeSet_)
        return;
    routeSet_ = true;
    emit routeSetChanged();
}
