// The dialog's controls to and from the settings file's records.
#include "DigitPage.h"
#include "FareDisplayApp.h"
#include "IniRecords.h"
#include "PanelPage.h"
#include "SoundPage.h"
#include "TicketPreviewPage.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace {

// Check boxes are stored as 1 and 0, option buttons as -1 (selected) and 0.
int16_t checkValue(bool checked) {
    // Returning int16_t lets the result go straight into the brace-built strip record further
    // down.
    return checked ? 1 : 0;
}
// The -1 goes into the record as it is, so this helper and checkValue can't be exchanged without
// changing what is saved. Loading would not notice, since it tests both kinds for non-zero.
int16_t optionValue(const QAbstractButton* button) {
    return button->isChecked() ? -1 : 0;
}
// An option button is selected from a non-zero value; a zero leaves its group as it is (one
// button of a group is always selected), so the last selected button of a group wins.
void selectIf(QAbstractButton* button, int16_t value) {
    // The test accepts a 1 as well as the -1 that optionValue writes. With -1 stored for both
    // buttons of a pair, the first call selects the first button and the second call moves the
    // selection on.
    if (value != 0)
        button->setChecked(true);
}

} // namespace

// Fills the folder, panel, digit, strip, sound and ticket preview records. Cell modes, panel data,
// form data and custom colours stay untouched, as mdlIniIo::collect fills those around this call.
// A setting added here needs its counterpart in SetOptionInfo, or it would be saved and never
// loaded back.
void frmOption::GetOptionInfo(IniRecords& records) const {
    records.dataFolder = {FareDataFolder(), TapeDataFolder()};

    PanelInfo& p = records.panel;
    const auto& option3 = panelPage->Option3;
    p.AutoTicketNumbers = checkValue(AutoTicketNumbers());
    // Colours are unsigned in the controls and signed in the records. The cast keeps the 32 bits:
    // 0x80000005 is stored as -2147483643, and the uint32_t cast in SetOptionInfo gives 0x80000005
    // again.
    p.TicketNumberColorOff = int32_t(TicketNumberColorOff());
    p.TicketNumberColorOn1 = int32_t(TicketNumberColorOn1());
    p.TicketNumberColorOn2 = int32_t(TicketNumberColorOn2());
    p.TicketNumberScheme = int16_t(TicketNumberScheme());
    p.TicketNumberLeadingZero = checkValue(TicketNumberLeadingZero());
    // Both buttons of the pair are stored, so that loading can hand each to selectIf. With the
    // second one selected, PanelAutomatic gets 0 and PanelIndividual gets -1.
    p.PanelAutomatic = optionValue(option3[0]);
    p.PanelIndividual = optionValue(option3[1]);
    // BuiltInButton and UserButton turn a panel state (0 off, 1 On1, 2 On2) into a position in
    // Option3.
    p.PanelOffBuiltIn = optionValue(option3[PanelPage::BuiltInButton[0]]);
    p.PanelOffUser = optionValue(option3[PanelPage::UserButton[0]]);
    p.PanelOn1BuiltIn = optionValue(option3[PanelPage::BuiltInButton[1]]);
    p.PanelOn1User = optionValue(option3[PanelPage::UserButton[1]]);
    p.PanelOn2BuiltIn = optionValue(option3[PanelPage::BuiltInButton[2]]);
    p.PanelOn2User = optionValue(option3[PanelPage::UserButton[2]]);
    p.PanelOffPicture = PanelOffPicture();
    p.PanelOn1Picture = PanelOn1Picture();
    p.PanelOn2Picture = PanelOn2Picture();

    DegitInfo& d = records.degit;
    d.CellBackColor = int32_t(CellBackColor());
    d.CellUnlitColor = int32_t(CellUnlitColor());
    d.CellLitColor = int32_t(CellLitColor());
    d.ShowStopOrder = checkValue(ShowStopOrder());
    d.StopOrderCell = int16_t(StopOrderCell());
    d.StopOrderFromZero = checkValue(StopOrderFromZero());
    d.ShowTicketNumber = checkValue(ShowTicketNumber());
    d.TicketNumberCell = int16_t(TicketNumberCell());
    d.ShowRouteNumber = checkValue(ShowRouteNumber());
    d.RouteNumberCell = int16_t(RouteNumberCell());
    d.ShowDataColumn = checkValue(ShowDataColumn());
    d.DataColumn = int16_t(DataColumn());
    d.DataColumnCell = int16_t(DataColumnCell());

    // The values are matched to the record's members by position, so exchanging the two colours
    // would still compile. The casts are required: braces refuse an implicit narrowing from
    // uint32_t to int32_t or from int to int16_t.
    records.chimei = {int32_t(StripBackColor()), int32_t(StripForeColor()),
                      int16_t(StripFontMode()), checkValue(StripBold())};

    SoundInfo& s = records.sound;
    s.RouteSetSound = RouteSetSound();
    s.ResetSound = ResetSound();
    // Option2 holds two pairs: 0 and 1 for the step sound, 2 and 3 for the pre-announcement below.
    s.StepSoundAlways = optionValue(soundPage->Option2[0]);
    s.StepSoundByColumn = optionValue(soundPage->Option2[1]);
    s.StepSoundSync = optionValue(soundPage->Option6[0]);
    s.StepSoundAsync = optionValue(soundPage->Option6[1]);
    s.StepSound = StepSound();
    s.StepSoundColumn = int16_t(StepSoundColumn());
    s.StepSound1 = StepSound1();
    s.StepSound2 = StepSound2();
    s.StepSound3 = StepSound3();
    s.PreAnnounceAlways = optionValue(soundPage->Option2[2]);
    s.PreAnnounceByFlag = optionValue(soundPage->Option2[3]);
    s.PreAnnounceSync = optionValue(soundPage->Option7[0]);
    s.PreAnnounceAsync = optionValue(soundPage->Option7[1]);
    s.PreAnnounceSound = PreAnnounceSound();
    s.PreAnnounceSound1 = PreAnnounceSound1();
    s.PreAnnounceSound2 = PreAnnounceSound2();
    s.PreAnnounceSound3 = PreAnnounceSound3();

    SeirikenPrevInfo& t = records.seirikenPrev;
    t.UseTicketPreview = checkValue(UseTicketPreview());
    t.TicketPluginFile = TicketPluginFile();
    // The record's size sets the number of rounds, so Option4 must have at least that many
    // buttons. With button 1 selected, entry 1 becomes -1 and the others 0.
    for (size_t mode = 0; mode < t.TicketDateMode.size(); ++mode)
        t.TicketDateMode[mode] = optionValue(ticketPreviewPage->Option4[mode]);
    t.TicketFixedDate = TicketFixedDate();
}

void frmOption::SetOptionInfo(const IniRecords& records) {
    showOptionInfo(records);
    // The board's picture and the labels' colour follow the panel settings just loaded.
    frmCtl& panel = app_.panel();
    panel.Option4_Click(panel.backlightIndex());
    SetPlgin(TicketPluginFile());
}

void frmOption::showOptionInfo(const IniRecords& records) {
    setFareDataFolder(records.dataFolder.FareDataFolder);
    setTapeDataFolder(records.dataFolder.TapeDataFolder);

    const PanelInfo& p = records.panel;
    const auto& option3 = panelPage->Option3;
    setAutoTicketNumbers(p.AutoTicketNumbers != 0);
    setTicketNumberColorOff(uint32_t(p.TicketNumberColorOff));
    setTicketNumberColorOn1(uint32_t(p.TicketNumberColorOn1));
    setTicketNumberColorOn2(uint32_t(p.TicketNumberColorOn2));
    setTicketNumberScheme(p.TicketNumberScheme);
    setTicketNumberLeadingZero(p.TicketNumberLeadingZero != 0);
    selectIf(option3[0], p.PanelAutomatic);
    selectIf(option3[1], p.PanelIndividual);
    selectIf(option3[PanelPage::BuiltInButton[0]], p.PanelOffBuiltIn);
    selectIf(option3[PanelPage::UserButton[0]], p.PanelOffUser);
    selectIf(option3[PanelPage::BuiltInButton[1]], p.PanelOn1BuiltIn);
    selectIf(option3[PanelPage::UserButton[1]], p.PanelOn1User);
    selectIf(option3[PanelPage::BuiltInButton[2]], p.PanelOn2BuiltIn);
    selectIf(option3[PanelPage::UserButton[2]], p.PanelOn2User);
    setPanelOffPicture(p.PanelOffPicture);
    setPanelOn1Picture(p.PanelOn1Picture);
    setPanelOn2Picture(p.PanelOn2Picture);

    const DegitInfo& d = records.degit;
    setCellBackColor(uint32_t(d.CellBackColor));
    setCellUnlitColor(uint32_t(d.CellUnlitColor));
    setCellLitColor(uint32_t(d.CellLitColor));
    setShowStopOrder(d.ShowStopOrder != 0);
    setStopOrderCell(d.StopOrderCell);
    setStopOrderFromZero(d.StopOrderFromZero != 0);
    setShowTicketNumber(d.ShowTicketNumber != 0);
    setTicketNumberCell(d.TicketNumberCell);
    setShowRouteNumber(d.ShowRouteNumber != 0);
    setRouteNumberCell(d.RouteNumberCell);
    setShowDataColumn(d.ShowDataColumn != 0);
    setDataColumn(d.DataColumn);
    setDataColumnCell(d.DataColumnCell);
    digitPage->updatePreview();

    const ChimeiInfo& c = records.chimei;
    setStripBackColor(uint32_t(c.StripBackColor));
    setStripForeColor(uint32_t(c.StripForeColor));
    setStripFontMode(c.StripFontMode);
    setStripBold(c.StripBold != 0);

    const SoundInfo& s = records.sound;
    setRouteSetSound(s.RouteSetSound);
    setResetSound(s.ResetSound);
    selectIf(soundPage->Option2[0], s.StepSoundAlways);
    selectIf(soundPage->Option2[1], s.StepSoundByColumn);
    selectIf(soundPage->Option6[0], s.StepSoundSync);
    selectIf(soundPage->Option6[1], s.StepSoundAsync);
    setStepSound(s.StepSound);
    setStepSoundColumn(s.StepSoundColumn);
    setStepSound1(s.StepSound1);
    setStepSound2(s.StepSound2);
    setStepSound3(s.StepSound3);
    selectIf(soundPage->Option2[2], s.PreAnnounceAlways);
    selectIf(soundPage->Option2[3], s.PreAnnounceByFlag);
    selectIf(soundPage->Option7[0], s.PreAnnounceSync);
    selectIf(soundPage->Option7[1], s.PreAnnounceAsync);
    setPreAnnounceSound(s.PreAnnounceSound);
    setPreAnnounceSound1(s.PreAnnounceSound1);
    setPreAnnounceSound2(s.PreAnnounceSound2);
    setPreAnnounceSound3(s.PreAnnounceSound3);

    const SeirikenPrevInfo& t = records.seirikenPrev;
    setUseTicketPreview(t.UseTicketPreview != 0);
    setTicketPluginFile(t.TicketPluginFile);
    for (size_t mode = 0; mode < t.TicketDateMode.size(); ++mode)
        selectIf(ticketPreviewPage->Option4[mode], t.TicketDateMode[mode]);
    setTicketFixedDate(t.TicketFixedDate);
}
