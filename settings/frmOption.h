#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class FareDisplayApp;

// The options dialog: every user setting, on six pages. Only hidden when closed, so its controls
// are the live store of the settings.
//
// (Stub: the dialog's pages are being built. The accessors below are the agreed interface.)
class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(FareDisplayApp& app, QWidget* parent = nullptr);

    bool AutoTicketNumbers() const { return autoTicketNumbers_; }
    void setAutoTicketNumbers(bool on) { autoTicketNumbers_ = on; }
    uint32_t TicketNumberColorOff() const { return colors_[0]; }
    void setTicketNumberColorOff(uint32_t color) { colors_[0] = color; }
    uint32_t TicketNumberColorOn1() const { return colors_[1]; }
    void setTicketNumberColorOn1(uint32_t color) { colors_[1] = color; }
    uint32_t TicketNumberColorOn2() const { return colors_[2]; }
    void setTicketNumberColorOn2(uint32_t color) { colors_[2] = color; }
    bool PanelIndividual() const { return false; }
    bool PanelOffUser() const { return false; }
    bool PanelOn1User() const { return false; }
    bool PanelOn2User() const { return false; }
    QString PanelOffPicture() const { return {}; }
    QString PanelOn1Picture() const { return {}; }
    QString PanelOn2Picture() const { return {}; }

    // Applies the display settings to the board, the cells, the strip and the panel.
    void SetProp();

private:
    FareDisplayApp& app_;
    bool autoTicketNumbers_ = false;
    uint32_t colors_[3] = {0, 0, 0};
};
