#pragma once

#include "DataIo.h"
#include "RouteEntry.h"

#include <QObject>
#include <QString>

#include <cstdint>

// Where the run stands: the route and section, the current stop (n of N), late night, display
// clear and the announcement tape's entry, with one change signal each. It owns the fare table
// whose route state (KeitoStr, Kukan, DataCnt, NowIdx) it reports; the route logic changes it
// through the model, and the windows and tests read it here.
class RunModel : public QObject {
    Q_OBJECT
public:
    explicit RunModel(QObject* parent = nullptr) : QObject(parent) {}

    // The fare table and its route state fields.
    DataIo& data() { return data_; }
    const DataIo& data() const { return data_; }

    QString KeitoStr() const { return data_.KeitoStr; }
    int16_t Kukan() const { return data_.Kukan; }
    int16_t NowIdx() const { return data_.NowIdx; }
    int16_t DataCnt() const { return data_.DataCnt; }
    // The table row of the current stop (NowIdx + 1).
    int16_t currentRow() const { return int16_t(data_.NowIdx + 1); }
    // Name of the current stop; empty before any route is loaded.
    QString currentStopName() const;
    // The route and section being keyed in on the keypad.
    const RouteEntry& entry() const { return entry_; }
    // Keypad key 0..9, "系統" (10) or "区間" (11) on the entry.
    void pressEntryKey(int index);

    // True from the first route set that ran through its lamp test on.
    bool routeSet() const { return routeSet_; }
    void markRouteSet();

    bool lateNight() const { return lateNight_; }
    void setLateNight(bool on);
    bool displayClear() const { return displayClear_; }
    void setDisplayClear(bool on);
    // The announcement tape's entry (1..count, 0 before the first) and its count.
    int32_t tapeEntry() const { return tapeEntry_; }
    int32_t tapeCount() const { return tapeCount_; }
    void setTapeEntry(int32_t entry, int32_t count);
    // A route set put its tape on: told even at the same entry and count, its texts are others.
    void setNewTape(int32_t entry, int32_t count);

    // A route loaded into the table: its entry and section become the current ones.
    void setRoute(const QString& keitoStr, int16_t kukan);
    // Tells the change after the table's stop fields were written (a load or a step).
    void stopWritten();

signals:
    void entryChanged();
    void routeChanged();
    void routeSetChanged();
    void stopChanged();
    void lateNightChanged(bool on);
    void displayClearChanged(bool on);
    void tapeEntryChanged();

private:
    DataIo data_;
    RouteEntry entry_;
    bool routeSet_ = false;
    bool lateNight_ = false;
    bool displayClear_ = false;
    int32_t tapeEntry_ = 0;
    int32_t tapeCount_ = 0;
    // The stop last told, so that each change is told once.
    int16_t toldNowIdx_ = 0;
    int16_t toldDataCnt_ = 0;
};
