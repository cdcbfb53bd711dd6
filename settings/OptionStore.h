#pragma once

#include "Companion.h"
#include "IniRecords.h"
#include "RunOptions.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class FareDisplayApp;
class frmOption;

// The options' values. The options dialog "オプション" is built only when it is first asked for
// (opened, or read by name), since building its six pages costs more than the board's whole
// first paint. Until then the values are kept here, as the settings file's records 1-6 and the
// custom colours, exactly as the dialog's controls would hold them; once the dialog is built it
// is filled from them and its controls hold the values from then on.
class OptionStore {
public:
    explicit OptionStore(FareDisplayApp& app);
    ~OptionStore();
    OptionStore(const OptionStore&) = delete;
    OptionStore& operator=(const OptionStore&) = delete;

    // The dialog, built and filled from the kept values on the first call.
    frmOption& dialog();
    bool dialogBuilt() const { return dialog_ != nullptr; }

    // The start's defaults: ticket-number labels shown, white under backlight OFF, pale green
    // under ON1, orange under ON2.
    void setTicketNumberDefaults();

    // The settings file's records 1-6 and the custom colours, and back. Set back, option
    // buttons and lists take the values as their controls do, the board's picture and labels
    // follow the panel settings, and the saved plug-in is loaded into the panel.
    void GetOptionInfo(IniRecords& records) const;
    void SetOptionInfo(const IniRecords& records);

    // The settings the run reads, from the values as they stand now.
    RunOptions runOptions() const;
    StopOptions stopOptions() const;

    // Applies the display settings to the board, the cells, the strip and the panel.
    void SetProp();

    // Loads the ticket plug-in's information into the panel's preview size and company list,
    // and into the dialog's page once it is built; 0 when the path is empty or the plug-in is
    // refused (everything keeps the previous plug-in), 2 when loaded.
    int16_t SetPlgin(const QString& pluginPath);

    // The settings the run reads, from records as the dialog gives them.
    static RunOptions runOptionsOf(const IniRecords& records);
    static StopOptions stopOptionsOf(const IniRecords& records);

private:
    IniRecords values() const;
    std::optional<PluginInfo> pluginInfo(const QString& pluginPath) const;

    FareDisplayApp& app_;
    IniRecords kept_; // the option records and custom colours while the dialog is not built
    std::unique_ptr<frmOption> dialog_;
};
