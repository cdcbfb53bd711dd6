// The settings by name: each reads or sets the one control that holds it.
#include "ColorButton.h"
#include "DataFolderPage.h"
#include "DigitPage.h"
#include "IniRecords.h"
#include "OptionStore.h"
#include "PanelPage.h"
#include "SoundPage.h"
#include "StripPage.h"
#include "TicketPreviewPage.h"
#include "frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// An option-button pair as one truth value: true while the non-default button is selected.
void choose(QRadioButton* whenFalse, QRadioButton* whenTrue, bool value) {
    (value ? whenTrue : whenFalse)->setChecked(true);
}

} // namespace

// Page 0
QString frmOption::FareDataFolder() const {
    // Text2 holds the folders by position, 0 for fare data and 1 for tape data. The text is
    // returned as it stands, without checking that the folder exists.
    return dataFolderPage->Text2[0]->text();
}
void frmOption::setFareDataFolder(const QString& folder) {
    dataFolderPage->Text2[0]->setText(folder);
}
QString frmOption::TapeDataFolder() const {
    return dataFolderPage->Text2[1]->text();
}
void frmOption::setTapeDataFolder(const QString& folder) {
    dataFolderPage->Text2[1]->setText(folder);
}

// Page 1
bool frmOption::AutoTicketNumbers() const {
    return panelPage->Check1->isChecked();
}
void frmOption::setAutoTicketNumbers(bool on) {
    panelPage->Check1->setChecked(on);
}
uint32_t frmOption::TicketNumberColorOff() const {
    // Command5 is indexed by panel state, like txtSelectPanel: 0 off, 1 On1, 2 On2.
    return panelPage->Command5[0]->color();
}
void frmOption::setTicketNumberColorOff(uint32_t color) {
    panelPage->Command5[0]->setColor(color);
}
uint32_t frmOption::TicketNumberColorOn1() const {
    return panelPage->Command5[1]->color();
}
void frmOption::setTicketNumberColorOn1(uint32_t color) {
    panelPage->Command5[1]->setColor(color);
}
uint32_t frmOption::TicketNumberColorOn2() const {
    return panelPage->Command5[2]->color();
}
void frmOption::setTicketNumberColorOn2(uint32_t color) {
    panelPage->Command5[2]->setColor(color);
}
int frmOption::TicketNumberScheme() const {
    // The list position itself is the setting and is what GetOptionInfo saves, so reordering the
    // entries would change the meaning of existing files. QComboBox gives -1 while nothing is
    // selected.
    return panelPage->Combo2->currentIndex();
}
void frmOption::setTicketNumberScheme(int index) {
    panelPage->Combo2->setCurrentIndex(index);
}
bool frmOption::TicketNumberLeadingZero() const {
    return panelPage->Check2->isChecked();
}
void frmOption::setTicketNumberLeadingZero(bool on) {
    panelPage->Check2->setChecked(on);
}
bool frmOption::PanelIndividual() const {
    // Reads the second button alone, so false covers both "the first is selected" and "neither
    // is".
    return panelPage->Option3[1]->isChecked();
}
void frmOption::setPanelIndividual(bool individual) {
    // False is set by selecting the other button, because Qt does not let the selected button of
    // an exclusive group be unchecked directly.
    choose(panelPage->Option3[0], panelPage->Option3[1], individual);
}
bool frmOption::PanelOffUser() const {
    // The position comes from PanelPage's table rather than a literal, so a change in the button
    // layout has to be made there alone.
    return panelPage->Option3[PanelPage::UserButton[0]]->isChecked();
}
void frmOption::setPanelOffUser(bool user) {
    choose(panelPage->Option3[PanelPage::BuiltInButton[0]],
           panelPage->Option3[PanelPage::UserButton[0]], user);
}
QString frmOption::PanelOffPicture() const {
    // The text is returned whichever button is selected. It can hold a path while PanelOffUser()
    // is false, so a caller needs both values to know which picture applies.
    return panelPage->txtSelectPanel[0]->text();
}
void frmOption::setPanelOffPicture(const QString& path) {
    panelPage->txtSelectPanel[0]->setText(path);
}
bool frmOption::PanelOn1User() const {
    // Index 1 means On1 here, in txtSelectPanel and in Command5; the three must agree.
    return panelPage->Option3[PanelPage::UserButton[1]]->isChecked();
}
void frmOption::setPanelOn1User(bool user) {
    choose(panelPage->Option3[PanelPage::BuiltInButton[1]],
           panelPage->Option3[PanelPage::UserButton[1]], user);
}
QString frmOption::PanelOn1Picture() const {
    return panelPage->txtSelectPanel[1]->text();
}
void frmOption::setPanelOn1Picture(const QString& path) {
    panelPage->txtSelectPanel[1]->setText(path);
}
bool frmOption::PanelOn2User() const {
    // Index 2 is the On2 state, the last of the three.
    return panelPage->Option3[PanelPage::UserButton[2]]->isChecked();
}
void frmOption::setPanelOn2User(bool user) {
    choose(panelPage->Option3[PanelPage::BuiltInButton[2]],
           panelPage->Option3[PanelPage::UserButton[2]], user);
}
QString frmOption::PanelOn2Picture() const {
    return panelPage->txtSelectPanel[2]->text();
}
void frmOption::setPanelOn2Picture(const QString& path) {
    panelPage->txtSelectPanel[2]->setText(path);
}

// Page 2
uint32_t frmOption::CellBackColor() const {
    // Command8 holds the cell colours as 0 background, 1 unlit and 2 lit, the same order in which
    // mdlIniIo::apply hands them to the board.
    return digitPage->Command8[0]->color();
}
void frmOption::setCellBackColor(uint32_t color) {
    digitPage->Command8[0]->setColor(color);
}
uint32_t frmOption::CellUnlitColor() const {
    return digitPage->Command8[1]->color();
}
void frmOption::setCellUnlitColor(uint32_t color) {
    digitPage->Command8[1]->setColor(color);
}
uint32_t frmOption::CellLitColor() const {
    return digitPage->Command8[2]->color();
}
void frmOption::setCellLitColor(uint32_t color) {
    digitPage->Command8[2]->setColor(color);
}
bool frmOption::ShowStopOrder() const {
    // Check3 and Combo4 share positions 0 to 3: the box says whether an item is shown, the list at
    // the same position says in which cell.
    return digitPage->Check3[0]->isChecked();
}
void frmOption::setShowStopOrder(bool on) {
    digitPage->Check3[0]->setChecked(on);
}
int frmOption::StopOrderCell() const {
    // The plain list position, with no conversion to the board's cell numbers, which start at 1.
    return digitPage->Combo4[0]->currentIndex();
}
void frmOption::setStopOrderCell(int index) {
    digitPage->Combo4[0]->setCurrentIndex(index);
}
bool frmOption::StopOrderFromZero() const {
    // Position 4 breaks the pattern: this box goes with the stop order of position 0 and has
    // nothing to do with Combo4[4].
    return digitPage->Check3[4]->isChecked();
}
void frmOption::setStopOrderFromZero(bool on) {
    digitPage->Check3[4]->setChecked(on);
}
bool frmOption::ShowTicketNumber() const {
    return digitPage->Check3[1]->isChecked();
}
void frmOption::setShowTicketNumber(bool on) {
    digitPage->Check3[1]->setChecked(on);
}
int frmOption::TicketNumberCell() const {
    return digitPage->Combo4[1]->currentIndex();
}
void frmOption::setTicketNumberCell(int index) {
    digitPage->Combo4[1]->setCurrentIndex(index);
}
bool frmOption::ShowRouteNumber() const {
    return digitPage->Check3[2]->isChecked();
}
void frmOption::setShowRouteNumber(bool on) {
    digitPage->Check3[2]->setChecked(on);
}
int frmOption::RouteNumberCell() const {
    return digitPage->Combo4[2]->currentIndex();
}
void frmOption::setRouteNumberCell(int index) {
    digitPage->Combo4[2]->setCurrentIndex(index);
}
bool frmOption::ShowDataColumn() const {
    // The data column needs two lists, Combo4[3] for the cell and Combo4[4] for the column.
    return digitPage->Check3[3]->isChecked();
}
void frmOption::setShowDataColumn(bool on) {
    digitPage->Check3[3]->setChecked(on);
}
int frmOption::DataColumn() const {
    // Exchanging this 4 with the 3 of DataColumnCell() would compile and even survive a save and
    // load, but the column and the cell would trade places.
    return digitPage->Combo4[4]->currentIndex();
}
void frmOption::setDataColumn(int index) {
    digitPage->Combo4[4]->setCurrentIndex(index);
}
int frmOption::DataColumnCell() const {
    return digitPage->Combo4[3]->currentIndex();
}
void frmOption::setDataColumnCell(int index) {
    digitPage->Combo4[3]->setCurrentIndex(index);
}

// Page 3
uint32_t frmOption::StripBackColor() const {
    // Command9 has the background at 0 and the text colour at 1.
    return stripPage->Command9[0]->color();
}
void frmOption::setStripBackColor(uint32_t color) {
    stripPage->Command9[0]->setColor(color);
}
uint32_t frmOption::StripForeColor() const {
    return stripPage->Command9[1]->color();
}
void frmOption::setStripForeColor(uint32_t color) {
    stripPage->Command9[1]->setColor(color);
}
int frmOption::StripFontMode() const {
    // Saved as a list position too, so the order of the entries is part of the file's meaning.
    return stripPage->Combo3->currentIndex();
}
void frmOption::setStripFontMode(int index) {
    stripPage->Combo3->setCurrentIndex(index);
}
bool frmOption::StripBold() const {
    return stripPage->Check4->isChecked();
}
void frmOption::setStripBold(bool on) {
    stripPage->Check4->setChecked(on);
}

// Page 4
QString frmOption::RouteSetSound() const {
    // Positions in txtSelectSound: 0 route set, 1 reset, 3 to 6 pre-announcement, 7 to 10 step
    // sound. Position 2 is not used by these settings.
    return soundPage->txtSelectSound[0]->text();
}
void frmOption::setRouteSetSound(const QString& path) {
    soundPage->txtSelectSound[0]->setText(path);
}
QString frmOption::ResetSound() const {
    return soundPage->txtSelectSound[1]->text();
}
void frmOption::setResetSound(const QString& path) {
    soundPage->txtSelectSound[1]->setText(path);
}
bool frmOption::StepSoundSync() const {
    return soundPage->Option6[0]->isChecked();
}
void frmOption::setStepSoundSync(bool sync) {
    // Here the button for true comes first: Option6[0] is the synchronous one, so it is passed
    // second. A false selects Option6[1].
    choose(soundPage->Option6[1], soundPage->Option6[0], sync);
}
bool frmOption::StepSoundByColumn() const {
    return soundPage->Option2[1]->isChecked();
}
void frmOption::setStepSoundByColumn(bool byColumn) {
    // The other way round from the sync pair: false selects position 0 and true position 1.
    choose(soundPage->Option2[0], soundPage->Option2[1], byColumn);
}
QString frmOption::StepSound() const {
    // Position 7 is the single step sound; the numbered ones follow it at 7 + n, so StepSound2 is
    // at 9.
    return soundPage->txtSelectSound[7]->text();
}
void frmOption::setStepSound(const QString& path) {
    soundPage->txtSelectSound[7]->setText(path);
}
int frmOption::StepSoundColumn() const {
    // This Combo1 belongs to the sound page and is not the panel's list of the same name, which
    // the plug-in fills.
    return soundPage->Combo1->currentIndex();
}
void frmOption::setStepSoundColumn(int index) {
    soundPage->Combo1->setCurrentIndex(index);
}
QString frmOption::StepSound1() const {
    return soundPage->txtSelectSound[8]->text();
}
void frmOption::setStepSound1(const QString& path) {
    soundPage->txtSelectSound[8]->setText(path);
}
QString frmOption::StepSound2() const {
    return soundPage->txtSelectSound[9]->text();
}
void frmOption::setStepSound2(const QString& path) {
    soundPage->txtSelectSound[9]->setText(path);
}
QString frmOption::StepSound3() const {
    return soundPage->txtSelectSound[10]->text();
}
void frmOption::setStepSound3(const QString& path) {
    soundPage->txtSelectSound[10]->setText(path);
}
bool frmOption::PreAnnounceSync() const {
    return soundPage->Option7[0]->isChecked();
}
void frmOption::setPreAnnounceSync(bool sync) {
    // Same reversed order as setStepSoundSync, with true at position 0.
    choose(soundPage->Option7[1], soundPage->Option7[0], sync);
}
bool frmOption::PreAnnounceByFlag() const {
    return soundPage->Option2[3]->isChecked();
}
void frmOption::setPreAnnounceByFlag(bool byFlag) {
    // The second pair inside Option2: false selects 2, true selects 3. The pairs must be in
    // separate button groups; in a shared one, this call would undo the step sound's choice.
    choose(soundPage->Option2[2], soundPage->Option2[3], byFlag);
}
QString frmOption::PreAnnounceSound() const {
    // Position 3 is the single pre-announcement sound, and numbered ones sit at 3 + n, so
    // PreAnnounceSound3 is at 6.
    return soundPage->txtSelectSound[3]->text();
}
void frmOption::setPreAnnounceSound(const QString& path) {
    soundPage->txtSelectSound[3]->setText(path);
}
QString frmOption::PreAnnounceSound1() const {
    return soundPage->txtSelectSound[4]->text();
}
void frmOption::setPreAnnounceSound1(const QString& path) {
    soundPage->txtSelectSound[4]->setText(path);
}
QString frmOption::PreAnnounceSound2() const {
    return soundPage->txtSelectSound[5]->text();
}
void frmOption::setPreAnnounceSound2(const QString& path) {
    soundPage->txtSelectSound[5]->setText(path);
}
QString frmOption::PreAnnounceSound3() const {
    return soundPage->txtSelectSound[6]->text();
}
void frmOption::setPreAnnounceSound3(const QString& path) {
    soundPage->txtSelectSound[6]->setText(path);
}

// Page 5
bool frmOption::UseTicketPreview() const {
    return ticketPreviewPage->chkUseSeiriPrev->isChecked();
}
void frmOption::setUseTicketPreview(bool on) {
    ticketPreviewPage->chkUseSeiriPrev->setChecked(on);
}
QString frmOption::TicketPluginFile() const {
    // A path here does not prove that the plug-in loaded. Command1_Click writes it after SetPlgin
    // succeeds, but SetOptionInfo writes it first and loads afterwards.
    return ticketPreviewPage->txtSeiriPlgDir->text();
}
void frmOption::setTicketPluginFile(const QString& path) {
    // Changes the text alone; loading the plug-in takes a separate call to SetPlgin.
    ticketPreviewPage->txtSeiriPlgDir->setText(path);
}
int frmOption::TicketDateMode() const {
    const auto& modes = ticketPreviewPage->Option4;
    // Gives the position of the first selected button: with the third one selected, the result is
    // 2.
    for (int i = 0; i < int(modes.size()); ++i)
        if (modes[i]->isChecked())
            return i;
    // No button is selected. Passing this -1 to setTicketDateMode leaves the buttons as they are.
    return -1;
}
void frmOption::setTicketDateMode(int mode) {
    // The range check comes first because the mode is used as an index. A value outside it is
    // ignored and the earlier choice stays.
    if (mode >= 0 && mode < int(ticketPreviewPage->Option4.size()))
        ticketPreviewPage->Option4[mode]->setChecked(true);
}
QString frmOption::TicketFixedDate() const {
    // The date lives in a label, so it can't be typed over; it is handled as text and not parsed
    // here.
    return ticketPreviewPage->Label10->text();
}
void frmOption::setTicketFixedDate(const QString& date) {
    ticketPreviewPage->Label10->setText(date);
}

RunOptions frmOption::runOptions() const {
    IniRecords records;
    GetOptionInfo(records);
    return OptionStore::runOptionsOf(records);
}

StopOptions frmOption::stopOptions() const {
    IniRecords records;
    GetOptionInfo(records);
    return OptionStore::stopOptionsOf(records);
}
