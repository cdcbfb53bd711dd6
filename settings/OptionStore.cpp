/*
 * Keeps the values of the options dialog and applies them to the board and the control panel.
 * Until dialog() is first called the values live in kept_; from then on the dialog's controls hold
 * them, and the methods here choose the place by testing dialog_. kept_ is filled through the same
 * limits that controls would impose, so readers need not know which place answered. SetOptionInfo
 * takes records in, GetOptionInfo and values() give them out, and SetProp pushes the current ones
 * to the windows. runOptions and stopOptions turn them into plain option structs.
 */
#include "OptionStore.h"

#include "BoardModel.h"
#include "ChimeiCtl_B.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "PicturePreview.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QDate>

#include <array>
#include <initializer_list>

namespace {

// The entries of the dialog's lists: a list shows nothing (-1) for an index it does not hold.
constexpr int TicketNumberSchemes = 12;
// These counts must agree with the ranges in IniFormat.cpp: 40 cells there are -1 to 39, 150
// columns -1 to 149. There a wrong index is reported; here it becomes -1.
constexpr int Cells = 40;
constexpr int DataColumns = 150;
constexpr int StripFontModes = 5;

// With 12 entries, 11 stays 11, while 12 and any negative index give -1.
int16_t listIndex(int16_t index, int entries) {
    return index >= 0 && index < entries ? index : int16_t(-1);
}
// Any non-zero value counts as checked, so -1 becomes 1.
int16_t checkBox(int16_t value) {
    return value != 0 ? 1 : 0;
}
// The mask also makes a negative value non-negative: -1 becomes 0x00FFFFFF.
int32_t color(int32_t value) {
    return value & 0x00FFFFFF; // a colour button keeps no high byte
}

// An option-button group as its buttons take records: each non-zero value selects its button
// (the last one wins), and a group of zeros stays as it was. Selected is -1, the others 0.
void selectGroup(std::initializer_list<int16_t*> kept, std::initializer_list<int16_t> incoming) {
    // Both lists must name the same buttons in the same order, as only the position links them.
    // Incoming {0, 5} gives chosen 1 and kept {0, -1}; {-1, -1} gives the same, since the later
    // value wins.
    int chosen = -1;
    int i = 0;
    for (const int16_t value : incoming) {
        if (value != 0)
            chosen = i;
        ++i;
    }
    // Without this return a group of zeros would clear every button and leave none selected.
    if (chosen < 0)
        return;
    i = 0;
    for (int16_t* button : kept)
        *button = i++ == chosen ? -1 : 0;
}

// What the dialog's controls would hold after taking `in` over `kept`.
void takeOptionRecords(IniRecords& kept, const IniRecords& in) {
    // Paths and other texts are taken unchanged, here and below; only numbers are limited. Apart
    // from the folders and the custom colours, records are taken field by field, so a field added
    // to one of them needs its own line here or its value is lost while no dialog exists.
    kept.dataFolder = in.dataFolder;

    PanelInfo& p = kept.panel;
    const PanelInfo& q = in.panel;
    p.AutoTicketNumbers = checkBox(q.AutoTicketNumbers);
    p.TicketNumberColorOff = color(q.TicketNumberColorOff);
    p.TicketNumberColorOn1 = color(q.TicketNumberColorOn1);
    p.TicketNumberColorOn2 = color(q.TicketNumberColorOn2);
    p.TicketNumberScheme = listIndex(q.TicketNumberScheme, TicketNumberSchemes);
    p.TicketNumberLeadingZero = checkBox(q.TicketNumberLeadingZero);
    // Each pair is a group of its own: a file with zeros for one pair leaves just that pair as it
    // was and still sets the others.
    selectGroup({&p.PanelAutomatic, &p.PanelIndividual}, {q.PanelAutomatic, q.PanelIndividual});
    selectGroup({&p.PanelOffBuiltIn, &p.PanelOffUser}, {q.PanelOffBuiltIn, q.PanelOffUser});
    selectGroup({&p.PanelOn1BuiltIn, &p.PanelOn1User}, {q.PanelOn1BuiltIn, q.PanelOn1User});
    selectGroup({&p.PanelOn2BuiltIn, &p.PanelOn2User}, {q.PanelOn2BuiltIn, q.PanelOn2User});
    p.PanelOffPicture = q.PanelOffPicture;
    p.PanelOn1Picture = q.PanelOn1Picture;
    p.PanelOn2Picture = q.PanelOn2Picture;

    DegitInfo& d = kept.degit;
    const DegitInfo& e = in.degit;
    d.CellBackColor = color(e.CellBackColor);
    d.CellUnlitColor = color(e.CellUnlitColor);
    d.CellLitColor = color(e.CellLitColor);
    d.ShowStopOrder = checkBox(e.ShowStopOrder);
    d.StopOrderCell = listIndex(e.StopOrderCell, Cells);
    d.StopOrderFromZero = checkBox(e.StopOrderFromZero);
    d.ShowTicketNumber = checkBox(e.ShowTicketNumber);
    d.TicketNumberCell = listIndex(e.TicketNumberCell, Cells);
    d.ShowRouteNumber = checkBox(e.ShowRouteNumber);
    d.RouteNumberCell = listIndex(e.RouteNumberCell, Cells);
    d.ShowDataColumn = checkBox(e.ShowDataColumn);
    d.DataColumn = listIndex(e.DataColumn, DataColumns);
    d.DataColumnCell = listIndex(e.DataColumnCell, Cells);

    ChimeiInfo& c = kept.chimei;
    c.StripBackColor = color(in.chimei.StripBackColor);
    c.StripForeColor = color(in.chimei.StripForeColor);
    c.StripFontMode = listIndex(in.chimei.StripFontMode, StripFontModes);
    c.StripBold = checkBox(in.chimei.StripBold);

    SoundInfo& s = kept.sound;
    const SoundInfo& t = in.sound;
    s.RouteSetSound = t.RouteSetSound;
    s.ResetSound = t.ResetSound;
    selectGroup({&s.StepSoundAlways, &s.StepSoundByColumn},
                {t.StepSoundAlways, t.StepSoundByColumn});
    selectGroup({&s.StepSoundSync, &s.StepSoundAsync}, {t.StepSoundSync, t.StepSoundAsync});
    s.StepSound = t.StepSound;
    s.StepSoundColumn = listIndex(t.StepSoundColumn, DataColumns);
    s.StepSound1 = t.StepSound1;
    s.StepSound2 = t.StepSound2;
    s.StepSound3 = t.StepSound3;
    selectGroup({&s.PreAnnounceAlways, &s.PreAnnounceByFlag},
                {t.PreAnnounceAlways, t.PreAnnounceByFlag});
    selectGroup({&s.PreAnnounceSync, &s.PreAnnounceAsync}, {t.PreAnnounceSync, t.PreAnnounceAsync});
    s.PreAnnounceSound = t.PreAnnounceSound;
    s.PreAnnounceSound1 = t.PreAnnounceSound1;
    s.PreAnnounceSound2 = t.PreAnnounceSound2;
    s.PreAnnounceSound3 = t.PreAnnounceSound3;

    SeirikenPrevInfo& k = kept.seirikenPrev;
    const SeirikenPrevInfo& l = in.seirikenPrev;
    k.UseTicketPreview = checkBox(l.UseTicketPreview);
    k.TicketPluginFile = l.TicketPluginFile;
    auto& modes = k.TicketDateMode;
    selectGroup({&modes[0], &modes[1], &modes[2]},
                {l.TicketDateMode[0], l.TicketDateMode[1], l.TicketDateMode[2]});
    k.TicketFixedDate = l.TicketFixedDate;

    // Not masked like the colours above: the custom colours keep all 32 bits.
    kept.CustColors = in.CustColors;
}

// Copies without limits, as kept_ already went through them. ctrlData, form, EntryCount and
// DegitCell are left alone, so whatever the caller has put there survives.
void copyOptionRecords(IniRecords& to, const IniRecords& from) {
    to.dataFolder = from.dataFolder;
    to.panel = from.panel;
    to.degit = from.degit;
    to.chimei = from.chimei;
    to.sound = from.sound;
    to.seirikenPrev = from.seirikenPrev;
    to.CustColors = from.CustColors;
}

} // namespace

// Nothing is called on app here; the reference is only stored, so app must outlive the store.
OptionStore::OptionStore(FareDisplayApp& app) : app_(app) {
    // As a new dialog's controls stand: the records' first-start values, but the ticket-number
    // labels off until the start turns them on, and the fixed ticket date today.
    kept_.panel.AutoTicketNumbers = 0;
    // Taken once, at construction: the text does not move on at midnight, and it stands until
    // records bring another.
    kept_.seirikenPrev.TicketFixedDate =
        QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// Defined in this file because destroying dialog_ needs the complete frmOption, which is included
// here.
OptionStore::~OptionStore() = default;

// Builds the dialog on the first call and returns the same one afterwards. A caller that only
// wants values should use values(), which does not create a window.
frmOption& OptionStore::dialog() {
    if (dialog_)
        return *dialog_;
    // From this assignment on, the other methods use the dialog and no longer kept_. The lines
    // below must therefore carry everything over, or settings loaded earlier would vanish.
    dialog_ = std::make_unique<frmOption>(app_);
    dialog_->showOptionInfo(kept_);
    for (size_t i = 0; i < kept_.CustColors.size(); ++i)
        dialog_->CustColors[i] = uint32_t(kept_.CustColors[i]);
    // The page shows the plug-in the panel was given.
    const QString& plugin = kept_.seirikenPrev.TicketPluginFile;
    // Fills only the dialog's page. SetPlgin would also run Qv4_SetCorpAddList on the panel's
    // Combo1 again, and it does not clear that list first. With no usable plug-in the page stays
    // as built.
    if (const std::optional<PluginInfo> info = pluginInfo(plugin))
        dialog_->showPlugin(plugin, *info);
    return *dialog_;
}

// Resets the label switch and the three colours; numbering scheme and leading zero keep their
// values. The colours repeat the initial values in PanelInfo and appear in both branches, so
// change them together. While there is no dialog, the board shows nothing of this until SetProp
// runs.
void OptionStore::setTicketNumberDefaults() {
    if (dialog_) {
        dialog_->setAutoTicketNumbers(true);
        dialog_->setTicketNumberColorOff(0x00FFFFFF);
        dialog_->setTicketNumberColorOn1(0x00C0FFC0);
        dialog_->setTicketNumberColorOn2(0x0080C0FF);
        return;
    }
    kept_.panel.AutoTicketNumbers = 1;
    kept_.panel.TicketNumberColorOff = 0x00FFFFFF;
    kept_.panel.TicketNumberColorOn1 = 0x00C0FFC0;
    kept_.panel.TicketNumberColorOn2 = 0x0080C0FF;
}

// Starts from default records. Without a dialog the parts outside the options, such as DegitCell
// and the window places, keep those defaults, so the result is not a full image of the settings
// file.
IniRecords OptionStore::values() const {
    IniRecords records;
    GetOptionInfo(records);
    return records;
}

void OptionStore::GetOptionInfo(IniRecords& records) const {
    if (!dialog_) {
        copyOptionRecords(records, kept_);
        return;
    }
    // The custom colours live in an array of the dialog and are fetched separately; the casts
    // between signed and unsigned keep the bits.
    dialog_->GetOptionInfo(records);
    for (size_t i = 0; i < records.CustColors.size(); ++i)
        records.CustColors[i] = int32_t(dialog_->CustColors[i]);
}

void OptionStore::SetOptionInfo(const IniRecords& records) {
    if (dialog_) {
        for (size_t i = 0; i < records.CustColors.size(); ++i)
            dialog_->CustColors[i] = uint32_t(records.CustColors[i]);
        dialog_->SetOptionInfo(records);
        return;
    }
    // Has to come before the two calls below: SetPlgin is given the path from kept_, and the click
    // is there to show the new panel settings.
    takeOptionRecords(kept_, records);
    // The board's picture and the labels' colour follow the panel settings just taken.
    frmCtl& panel = app_.panel();
    // Passing the current index back repeats the click for the present backlight; it does not
    // choose another.
    panel.Option4_Click(panel.backlightIndex());
    // The result is not used. If the path is empty or the plug-in gives no information, the panel
    // keeps its picture size and list, while kept_ already holds the new path.
    SetPlgin(kept_.seirikenPrev.TicketPluginFile);
}

// Empty both for an empty path, where the companion is not asked, and for a plug-in whose query
// returns 0.
std::optional<PluginInfo> OptionStore::pluginInfo(const QString& pluginPath) const {
    if (pluginPath.isEmpty())
        return std::nullopt;
    PluginInfo info{};
    if (app_.companion().Qv4_GetPlgInfo(pluginPath, info) == 0)
        return std::nullopt;
    return info;
}

// Returns 0 when nothing was changed and 2 when the panel took the plug-in. The path is not stored
// in kept_ here; SetOptionInfo does that beforehand.
int16_t OptionStore::SetPlgin(const QString& pluginPath) {
    const std::optional<PluginInfo> info = pluginInfo(pluginPath);
    if (!info)
        return 0; // the list and the notes keep the previous plug-in
    if (dialog_)
        dialog_->showPlugin(pluginPath, *info);
    frmCtl& panel = app_.panel();
    panel.picSeirikenPrev->setPictureSize(QSize(info->width, info->height));
    // Not cleared here: the chooser clears the list before it tries a plug-in.
    if (info->companySwitching >= 1)
        app_.companion().Qv4_SetCorpAddList(pluginPath, panel.Combo1);
    return 2;
}

void OptionStore::SetProp() {
    // One snapshot serves the whole method, so every part is set from the same state, whether it
    // comes from kept_ or from the dialog.
    const IniRecords now = values();
    Form1& board = app_.board();
    BoardModel& shown = app_.boardModel();
    shown.setLabelsVisible(now.panel.AutoTicketNumbers != 0);
    app_.SeirikenNumSet(now.panel.TicketNumberScheme, now.panel.TicketNumberLeadingZero != 0);

    frmCtl& panel = app_.panel();
    const std::array<uint32_t, 3> labelColors{uint32_t(now.panel.TicketNumberColorOff),
                                              uint32_t(now.panel.TicketNumberColorOn1),
                                              uint32_t(now.panel.TicketNumberColorOn2)};
    // The array follows the backlight's numbering: 0 takes the off colour, 1 and 2 the two on
    // colours. backlight() must stay within 0 to 2, as the index is not checked.
    shown.setLabelColor(labelColors[size_t(shown.backlight())]);

    board.setCellColors(uint32_t(now.degit.CellBackColor), uint32_t(now.degit.CellUnlitColor),
                        uint32_t(now.degit.CellLitColor));

    ChimeiCtl_B* strip = board.ChimeiCtl;
    strip->setBackColor(uint32_t(now.chimei.StripBackColor));
    strip->setForeColor(uint32_t(now.chimei.StripForeColor));
    // May be -1, when no font mode is selected.
    strip->setFontMode(now.chimei.StripFontMode);
    strip->setFontBold(now.chimei.StripBold != 0);

    panel.Option4_Click(panel.backlightIndex());
}

RunOptions OptionStore::runOptions() const {
    return runOptionsOf(values());
}

StopOptions OptionStore::stopOptions() const {
    return stopOptionsOf(values());
}

// Works on the given records alone, so it also serves records that were never put into the store.
RunOptions OptionStore::runOptionsOf(const IniRecords& records) {
    const PanelInfo& p = records.panel;
    const SoundInfo& s = records.sound;
    RunOptions o;
    o.FareDataFolder = records.dataFolder.FareDataFolder;
    o.TapeDataFolder = records.dataFolder.TapeDataFolder;
    o.TicketNumberColorOff = uint32_t(p.TicketNumberColorOff);
    o.TicketNumberColorOn1 = uint32_t(p.TicketNumberColorOn1);
    o.TicketNumberColorOn2 = uint32_t(p.TicketNumberColorOn2);
    // One button stands for the whole group: false means the other one, here PanelAutomatic. The
    // test is against zero because a selected button holds -1. The sound groups below are reduced
    // in the same way.
    o.PanelIndividual = p.PanelIndividual != 0;
    o.PanelOffUser = p.PanelOffUser != 0;
    o.PanelOffPicture = p.PanelOffPicture;
    o.PanelOn1User = p.PanelOn1User != 0;
    o.PanelOn1Picture = p.PanelOn1Picture;
    o.PanelOn2User = p.PanelOn2User != 0;
    o.PanelOn2Picture = p.PanelOn2Picture;
    o.RouteSetSound = s.RouteSetSound;
    o.ResetSound = s.ResetSound;
    o.StepSoundSync = s.StepSoundSync != 0;
    o.StepSoundByColumn = s.StepSoundByColumn != 0;
    o.StepSound = s.StepSound;
    o.StepSoundColumn = s.StepSoundColumn;
    o.StepSound1 = s.StepSound1;
    o.StepSound2 = s.StepSound2;
    o.StepSound3 = s.StepSound3;
    o.PreAnnounceSync = s.PreAnnounceSync != 0;
    o.PreAnnounceByFlag = s.PreAnnounceByFlag != 0;
    o.PreAnnounceSound = s.PreAnnounceSound;
    o.PreAnnounceSound1 = s.PreAnnounceSound1;
    o.PreAnnounceSound2 = s.PreAnnounceSound2;
    o.PreAnnounceSound3 = s.PreAnnounceSound3;
    // Taken from the same records, so the stop options cannot differ in age from the rest.
    o.stop = stopOptionsOf(records);
    return o;
}

StopOptions OptionStore::stopOptionsOf(const IniRecords& records) {
    const DegitInfo& d = records.degit;
    const SeirikenPrevInfo& t = records.seirikenPrev;
    StopOptions o;
    o.ShowStopOrder = d.ShowStopOrder != 0;
    // Cell and column numbers stay list indexes: entry "1" is 0, and -1 means none selected.
    // Whoever uses them has to allow for both.
    o.StopOrderCell = d.StopOrderCell;
    o.StopOrderFromZero = d.StopOrderFromZero != 0;
    o.ShowTicketNumber = d.ShowTicketNumber != 0;
    o.TicketNumberCell = d.TicketNumberCell;
    o.ShowRouteNumber = d.ShowRouteNumber != 0;
    o.RouteNumberCell = d.RouteNumberCell;
    o.ShowDataColumn = d.ShowDataColumn != 0;
    o.DataColumn = d.DataColumn;
    o.DataColumnCell = d.DataColumnCell;
    o.UseTicketPreview = t.UseTicketPreview != 0;
    o.TicketPluginFile = t.TicketPluginFile;
    // Turns three buttons into one number: {0, -1, 0} gives 1, and all zeros leave -1. The first
    // non-zero wins here, the last in selectGroup; records that went through selectGroup with a
    // selection have just one, so both agree.
    o.TicketDateMode = -1;
    for (int mode = 0; mode < int(t.TicketDateMode.size()); ++mode)
        if (t.TicketDateMode[size_t(mode)] != 0) {
            o.TicketDateMode = mode;
            break;
        }
    o.TicketFixedDate = t.TicketFixedDate;
    return o;
}
