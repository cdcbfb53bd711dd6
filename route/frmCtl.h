#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class FareDisplayApp;
class QAbstractButton;

// The control panel "集中操作盤": the driver's console that runs the fare board.
//
// (Stub: the panel's controls are being built. The members below are the agreed interface.)
class frmCtl : public QWidget {
    Q_OBJECT
public:
    explicit frmCtl(FareDisplayApp& app, QWidget* parent = nullptr);

    // Backlight buttons "OFF", "ON1", "ON2"; exactly one is selected.
    std::array<QAbstractButton*, 3> Option4{};

    // Backlight OFF (0), ON1 (1), ON2 (2): panel picture and ticket-number colour.
    void Option4_Click(int16_t index);

private:
    FareDisplayApp& app_;
};
