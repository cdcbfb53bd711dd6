// The options dialog's ticket plug-in: loading its information and choosing it.
#include "frmOption.h"

#include "FareDisplayApp.h"
#include "MessageService.h"
#include "OptionStore.h"
#include "PluginProperties.h"
#include "TicketPreviewPage.h"
#include "frmCtl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

int16_t frmOption::SetPlgin(const QString& pluginPath) {
    return app_.optionStore().SetPlgin(pluginPath);
}

void frmOption::showPlugin(const QString& pluginPath, const PluginInfo& info) {
    app_.companion().Qv4_SetPlgComment(pluginPath, ticketPreviewPage->txtPlginComment);
    ticketPreviewPage->List1->clear();
    ticketPreviewPage->List1->addItems(PluginProperties::lines(info));
}

void frmOption::Command1_Click() {
    const QString path =
        chooseFile({QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")},
                   QStringLiteral("プラグインの選択"));
    // Cancelled: nothing changes, as with the dialog's other choosers.
    if (path.isEmpty())
        return;
    QComboBox* companies = app_.panel().Combo1;
    QStringList previous;
    for (int i = 0; i < companies->count(); ++i)
        previous << companies->itemText(i);
    const int previousIndex = companies->currentIndex();
    companies->clear();
    if (SetPlgin(path) != 0) {
        ticketPreviewPage->txtSeiriPlgDir->setText(path);
        return;
    }
    // Refused: the previous plug-in stays chosen, and with it its company list.
    companies->addItems(previous);
    companies->setCurrentIndex(previousIndex);
    app_.messages().show(this,
                         {QStringLiteral("プラグインロードエラー"),
                          QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                          MsgIcon::Critical, MsgButtons::Ok});
}
