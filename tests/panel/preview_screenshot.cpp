// Writes a picture of the panel folded out with a plug-in's ticket in its preview, for looking
// at it:   preview_screenshot PLUGIN.4SP OUT.png [FULL.png]
// The ticket is drawn for stop 2 of a small route; FULL.png receives the ticket's own window,
// opened as a double-click on the preview opens it.
#include "Cp932.h"
#include "DataIo.h"
#include "FareDisplayApp.h"
#include "Hy3File.h"
#include "QtCompanion.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "TicketWindow.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: preview_screenshot PLUGIN.4SP OUT.png [FULL.png]\n";
        return 2;
    }
    RecordingMessageService messages;
    QtCompanion companion;
    FareDisplayApp app(messages, companion, quietSound());
    app.setClock([] { return QDateTime(QDate(2025, 12, 31), QTime(8, 15, 30)); });
    const QString plugin = args[1];
    if (app.options().SetPlgin(plugin) == 0) {
        QTextStream(stderr) << "not a plug-in: " << plugin << "\n";
        return 1;
    }
    app.options().setUseTicketPreview(true);
    app.options().setTicketPluginFile(plugin);
    std::vector<DataRec> stops(2);
    stops[1].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市立病院前"));
    stops[1].SeiriNum = 17;
    DataIo& data = app.data();
    if (!data.loadHy3Contents(Hy3File::write(stops), 1, messages, nullptr))
        return 1;
    data.KeitoStr = QStringLiteral("0042");
    frmCtl& panel = app.panel();
    panel.Check4->setChecked(true);
    panel.show();
    panel.DispData(2);
    if (!panel.grab().toImage().save(args[2]))
        return 1;
    if (args.size() < 4)
        return 0;
    panel.picSeirikenPrev_DblClick();
    auto* window = panel.findChild<TicketWindow*>();
    return window && window->grab().toImage().save(args[3]) ? 0 : 1;
}
