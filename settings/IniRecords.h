#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The records of the settings file: a staging area filled from the windows' controls just before
// the file is written and copied back into them just after it is read (records 1-6 are also where
// the options are kept until the options dialog is built). Fields follow the file's
// order; check boxes hold 0/1, option buttons -1 (selected) or 0, lists their index (-1: none).

// Page "運賃データと放送用データ".
struct DataFolderInfo {
    QString FareDataFolder;
    QString TapeDataFolder;
};

// Page "パネルと整理券番号表示".
struct PanelInfo {
    int16_t AutoTicketNumbers = 1;
    int32_t TicketNumberColorOff = 0x00FFFFFF;
    int32_t TicketNumberColorOn1 = 0x00C0FFC0;
    int32_t TicketNumberColorOn2 = 0x0080C0FF;
    int16_t TicketNumberScheme = 0;
    int16_t TicketNumberLeadingZero = 0;
    int16_t PanelAutomatic = -1;
    int16_t PanelIndividual = 0;
    int16_t PanelOffBuiltIn = -1;
    int16_t PanelOffUser = 0;
    int16_t PanelOn1BuiltIn = -1;
    int16_t PanelOn1User = 0;
    int16_t PanelOn2BuiltIn = -1;
    int16_t PanelOn2User = 0;
    QString PanelOffPicture;
    QString PanelOn1Picture;
    QString PanelOn2Picture;
};

// Page "デジタル部品と情報用数字". The data column comes before its cell.
struct DegitInfo {
    int32_t CellBackColor = 0x00808080;
    int32_t CellUnlitColor = 0x00969696;
    int32_t CellLitColor = 0x0072D2F8;
    int16_t ShowStopOrder = 0;
    int16_t StopOrderCell = 0;
    int16_t StopOrderFromZero = 0;
    int16_t ShowTicketNumber = 0;
    int16_t TicketNumberCell = 0;
    int16_t ShowRouteNumber = 0;
    int16_t RouteNumberCell = 0;
    int16_t ShowDataColumn = 0;
    int16_t DataColumn = 0;
    int16_t DataColumnCell = 0;
};

// Page "停名の設定".
struct ChimeiInfo {
    int32_t StripBackColor = 0x00808080;
    int32_t StripForeColor = 0x0000FFFF;
    int16_t StripFontMode = -1;
    int16_t StripBold = 0;
};

// Page "サウンド".
struct SoundInfo {
    QString RouteSetSound;
    QString ResetSound;
    int16_t StepSoundAlways = -1;
    int16_t StepSoundByColumn = 0;
    int16_t StepSoundSync = 0;
    int16_t StepSoundAsync = -1;
    QString StepSound;
    int16_t StepSoundColumn = 0;
    QString StepSound1;
    QString StepSound2;
    QString StepSound3;
    int16_t PreAnnounceAlways = -1;
    int16_t PreAnnounceByFlag = 0;
    int16_t PreAnnounceSync = -1;
    int16_t PreAnnounceAsync = 0;
    QString PreAnnounceSound;
    QString PreAnnounceSound1;
    QString PreAnnounceSound2;
    QString PreAnnounceSound3;
};

// Page "整理券プレビュー".
struct SeirikenPrevInfo {
    int16_t UseTicketPreview = 0;
    QString TicketPluginFile;
    std::array<int16_t, 3> TicketDateMode{-1, 0, 0}; // one option button per mode
    QString TicketFixedDate;
};

// The control panel's state. Places in twips.
struct CtrlDataInfo {
    int16_t EntryMode = 0;
    int32_t ScrollSpeed = 1;
    int32_t ScrollInterval = 0;
    int16_t LateNightFare = 0;
    int16_t PreviewOpen = 0;
    int32_t PanelLeft = 0;
    int32_t PanelTop = 0;
};

// The board's place, in twips.
struct FormInfo {
    int32_t BoardLeft = 0;
    int32_t BoardTop = 0;
};

// One fare cell's digit settings, made by double-clicking the cell.
struct DegitCellInfo {
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;
};

// Everything the file holds, in the file's order.
struct IniRecords {
    static constexpr int CellCount = 40;

    DataFolderInfo dataFolder;
    PanelInfo panel;
    DegitInfo degit;
    ChimeiInfo chimei;
    SoundInfo sound;
    SeirikenPrevInfo seirikenPrev;
    CtrlDataInfo ctrlData;
    FormInfo form;
    std::array<int32_t, 17> CustColors{};
    int16_t EntryCount = CellCount;                       // written as 40, ignored when read
    std::array<DegitCellInfo, CellCount + 1> DegitCell{}; // cells 1..40; 0 is unused
};
