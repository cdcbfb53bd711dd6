#pragma once

#include <QString>

#include <cstdint>

// The options that showing a stop reads: asked for at every stop, apart from the rest.
struct StopOptions {
    // The information cells (list indices: cell number - 1, column number - 1).
    bool ShowStopOrder = false;
    int StopOrderCell = 0;
    bool StopOrderFromZero = false;
    bool ShowTicketNumber = false;
    int TicketNumberCell = 0;
    bool ShowRouteNumber = false;
    int RouteNumberCell = 0;
    bool ShowDataColumn = false;
    int DataColumn = 0;
    int DataColumnCell = 0;
    // The ticket preview
    bool UseTicketPreview = false;
    QString TicketPluginFile;
    int TicketDateMode = 0;
    QString TicketFixedDate;
};

// The options the run reads, as plain values: the options dialog fills them from its controls
// whenever the run asks, so the run never reaches into the dialog.
struct RunOptions {
    // Folders
    QString FareDataFolder;
    QString TapeDataFolder;
    // The backlight's panel pictures and the ticket-number colours for OFF, ON1 and ON2.
    uint32_t TicketNumberColorOff = 0;
    uint32_t TicketNumberColorOn1 = 0;
    uint32_t TicketNumberColorOn2 = 0;
    bool PanelIndividual = false;
    bool PanelOffUser = false;
    QString PanelOffPicture;
    bool PanelOn1User = false;
    QString PanelOn1Picture;
    bool PanelOn2User = false;
    QString PanelOn2Picture;
    // Sounds
    QString RouteSetSound;
    QString ResetSound;
    bool StepSoundSync = false;
    bool StepSoundByColumn = false;
    QString StepSound;
    int StepSoundColumn = 0;
    QString StepSound1;
    QString StepSound2;
    QString StepSound3;
    bool PreAnnounceSync = false;
    bool PreAnnounceByFlag = false;
    QString PreAnnounceSound;
    QString PreAnnounceSound1;
    QString PreAnnounceSound2;
    QString PreAnnounceSound3;
    // What showing a stop reads.
    StopOptions stop;
};
