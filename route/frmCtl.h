#pragma once

#include <QWidget>

#include <cstdint>

class FareDisplayApp;

// The control panel "集中操作盤": the driver's console that runs the fare board.
class frmCtl : public QWidget {
    Q_OBJECT
public:
    explicit frmCtl(FareDisplayApp& app, QWidget* parent = nullptr);

    // Backlight OFF (0), ON1 (1), ON2 (2): panel picture and ticket-number colour.
    void Option4_Click(int16_t index);

private:
    FareDisplayApp& app_;
};
