#pragma once

#include "Companion.h"
#include "RunOptions.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class ColorButton;
class DataFolderPage;
class DigitPage;
class FareDisplayApp;
struct IniRecords;
class PageButton;
class PanelPage;
class QGroupBox;
class QPushButton;
class QStackedWidget;
class SoundPage;
class StripPage;
class TicketPreviewPage;

// The options dialog "オプション": every user setting, on six pages. Built on first use
// (OptionStore keeps the values until then) and only hidden when closed, so that from then on its
// controls are the live store of the settings; the rest of the program reads and writes them by
// their setting names below. The only way out is "OK" (Escape does the same), which applies the
// settings.
class frmOption : public QDialog {
    Q_OBJECT
public:
    // 9570 x 5610 twips.
    static constexpr int DialogWidth = 9570 / 15;
    static constexpr int DialogHeight = 5610 / 15;

    explicit frmOption(FareDisplayApp& app, QWidget* parent = nullptr);
    ~frmOption() override;

    // Page buttons down the left edge and the pages they bring to the front.
    std::array<PageButton*, 6> Option1{};
    std::array<QGroupBox*, 6> Frame1{};
    QPushButton* Command4 = nullptr; // "OK"

    DataFolderPage* dataFolderPage = nullptr;
    PanelPage* panelPage = nullptr;
    DigitPage* digitPage = nullptr;
    StripPage* stripPage = nullptr;
    SoundPage* soundPage = nullptr;
    TicketPreviewPage* ticketPreviewPage = nullptr;

    // The colour chooser's custom colours, shared by every colour button.
    CustomColorTable CustColors{};

    // --- Settings by name. Setters set the control as code does, so the enabling rules follow.
    // Page 0
    QString FareDataFolder() const;
    void setFareDataFolder(const QString& folder);
    QString TapeDataFolder() const;
    void setTapeDataFolder(const QString& folder);
    // Page 1
    bool AutoTicketNumbers() const;
    void setAutoTicketNumbers(bool on);
    uint32_t TicketNumberColorOff() const;
    void setTicketNumberColorOff(uint32_t color);
    uint32_t TicketNumberColorOn1() const;
    void setTicketNumberColorOn1(uint32_t color);
    uint32_t TicketNumberColorOn2() const;
    void setTicketNumberColorOn2(uint32_t color);
    int TicketNumberScheme() const;
    void setTicketNumberScheme(int index);
    bool TicketNumberLeadingZero() const;
    void setTicketNumberLeadingZero(bool on);
    bool PanelIndividual() const; // "個別に設定する"
    void setPanelIndividual(bool individual);
    bool PanelOffUser() const; // "ユーザーパネル" for backlight OFF
    void setPanelOffUser(bool user);
    QString PanelOffPicture() const;
    void setPanelOffPicture(const QString& path);
    bool PanelOn1User() const;
    void setPanelOn1User(bool user);
    QString PanelOn1Picture() const;
    void setPanelOn1Picture(const QString& path);
    bool PanelOn2User() const;
    void setPanelOn2User(bool user);
    QString PanelOn2Picture() const;
    void setPanelOn2Picture(const QString& path);
    // Page 2
    uint32_t CellBackColor() const;
    void setCellBackColor(uint32_t color);
    uint32_t CellUnlitColor() const;
    void setCellUnlitColor(uint32_t color);
    uint32_t CellLitColor() const;
    void setCellLitColor(uint32_t color);
    bool ShowStopOrder() const;
    void setShowStopOrder(bool on);
    int StopOrderCell() const; // list index: cell number - 1
    void setStopOrderCell(int index);
    bool StopOrderFromZero() const;
    void setStopOrderFromZero(bool on);
    bool ShowTicketNumber() const;
    void setShowTicketNumber(bool on);
    int TicketNumberCell() const;
    void setTicketNumberCell(int index);
    bool ShowRouteNumber() const;
    void setShowRouteNumber(bool on);
    int RouteNumberCell() const;
    void setRouteNumberCell(int index);
    bool ShowDataColumn() const;
    void setShowDataColumn(bool on);
    int DataColumn() const; // list index: column number - 1
    void setDataColumn(int index);
    int DataColumnCell() const;
    void setDataColumnCell(int index);
    // Page 3
    uint32_t StripBackColor() const;
    void setStripBackColor(uint32_t color);
    uint32_t StripForeColor() const;
    void setStripForeColor(uint32_t color);
    int StripFontMode() const; // -1 while nothing is chosen
    void setStripFontMode(int index);
    bool StripBold() const;
    void setStripBold(bool on);
    // Page 4
    QString RouteSetSound() const;
    void setRouteSetSound(const QString& path);
    QString ResetSound() const;
    void setResetSound(const QString& path);
    bool StepSoundSync() const; // "同期再生..."
    void setStepSoundSync(bool sync);
    bool StepSoundByColumn() const; // chosen by a fare-data column
    void setStepSoundByColumn(bool byColumn);
    QString StepSound() const;
    void setStepSound(const QString& path);
    int StepSoundColumn() const; // list index: column number - 1
    void setStepSoundColumn(int index);
    QString StepSound1() const;
    void setStepSound1(const QString& path);
    QString StepSound2() const;
    void setStepSound2(const QString& path);
    QString StepSound3() const;
    void setStepSound3(const QString& path);
    bool PreAnnounceSync() const; // "同期再生..."
    void setPreAnnounceSync(bool sync);
    bool PreAnnounceByFlag() const; // chosen by the announcement's flag
    void setPreAnnounceByFlag(bool byFlag);
    QString PreAnnounceSound() const;
    void setPreAnnounceSound(const QString& path);
    QString PreAnnounceSound1() const;
    void setPreAnnounceSound1(const QString& path);
    QString PreAnnounceSound2() const;
    void setPreAnnounceSound2(const QString& path);
    QString PreAnnounceSound3() const;
    void setPreAnnounceSound3(const QString& path);
    // Page 5
    bool UseTicketPreview() const;
    void setUseTicketPreview(bool on);
    QString TicketPluginFile() const;
    void setTicketPluginFile(const QString& path);
    int TicketDateMode() const;       // 0..2
    void setTicketDateMode(int mode); // other values change nothing
    QString TicketFixedDate() const;
    void setTicketFixedDate(const QString& date);

    // The settings the run reads, filled from the controls as they stand now.
    RunOptions runOptions() const;
    StopOptions stopOptions() const;

    // --- Operations
    // Applies the display settings to the board, the cells, the strip and the panel.
    void SetProp();
    // Fills the numbering-scheme list and selects its first entry.
    void AddComboItem();
    // Asks for a folder; empty when the user cancelled.
    QString GetPathString();
    // Lets the user choose the button's colour.
    void GetBtnColor(ColorButton* button);
    // The page now in front (0..5).
    int frontPage() const;
    // The settings file's records 1-6 from the controls, and back. Setting them back runs the
    // same handlers as a user's change, follows the panel settings on the board and in the
    // preview cell, and loads the saved plug-in's information.
    void GetOptionInfo(IniRecords& records) const;
    void SetOptionInfo(const IniRecords& records);
    // Sets the controls alone from the records, with the handlers a user's change runs.
    void showOptionInfo(const IniRecords& records);
    // Loads the ticket plug-in's information into the page, the panel's preview size and its
    // company list; 0 when the path is empty or the plug-in is refused, 2 when loaded.
    int16_t SetPlgin(const QString& pluginPath);
    // The page's notes and list of what the plug-in prints.
    void showPlugin(const QString& pluginPath, const PluginInfo& info);

    // --- Handlers
    void Option1_Click(int index);
    void Command3_Click(int index);
    void Command10_Click(int index);
    void Command6_Click(int index);
    void cmdSelectSound_Click(int index);
    void Command1_Click(); // the plug-in chooser
    void Command7_Click();
    void Command4_Click();

    // Opens a folder in the file manager and says whether it was handed on; tests replace it.
    void setFolderOpener(std::function<bool(const QString&)> opener) {
        folderOpener_ = std::move(opener);
    }

public slots:
    // No close box and no cancel: a close request leaves the dialog open.
    void reject() override {}

protected:
    // Escape leaves the dialog as "OK" does, so that the settings are never left half applied.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void connectHandlers();
    void Form_Load();
    // The file chooser with the dialog as owner; empty when cancelled.
    QString chooseFile(const QStringList& filterPairs, const QString& title);

    FareDisplayApp& app_;
    QStackedWidget* pages_ = nullptr;
    std::function<bool(const QString&)> folderOpener_;
};
