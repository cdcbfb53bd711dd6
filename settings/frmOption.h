#pragma once

#include <QDialog>

#include <cstdint>

class FareDisplayApp;

// The options dialog: every user setting, on six pages. Only hidden when closed, so its controls
// are the live store of the settings.
class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(FareDisplayApp& app, QWidget* parent = nullptr);

    void setAutoTicketNumbers(bool on);
    void setTicketNumberColorOff(uint32_t color);
    void setTicketNumberColorOn1(uint32_t color);
    void setTicketNumberColorOn2(uint32_t color);

    // Applies the display settings to the board, the cells, the strip and the panel.
    void SetProp();

private:
    FareDisplayApp& app_;
};
