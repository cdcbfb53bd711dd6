#include "SampleSettings.h"

#include "IniRecords.h"

#include <QDate>
#include <QFileInfo>

namespace SampleSettings {

IniRecords records(const QDir& folder) {
    auto sampleFile = [&folder](const char* name) {
        const QString path = folder.absoluteFilePath(QString::fromLatin1(name));
        return QFileInfo::exists(path) ? QDir::toNativeSeparators(path) : QString();
    };
    IniRecords records;
    const QString samples = QDir::toNativeSeparators(folder.absolutePath());
    records.dataFolder = {samples, samples};
    records.sound.RouteSetSound = sampleFile("route_set.mp3");
    records.sound.StepSound = sampleFile("pinpon.wav");
    // Played to its end: the fares, and a linked announcement after them, wait for the chime
    // instead of starting under it.
    records.sound.StepSoundSync = -1;
    records.sound.StepSoundAsync = 0;
    records.sound.PreAnnounceSound = sampleFile("announce.mid");
    // The font the strip draws in without a choice, chosen, so that the options show it.
    records.chimei.StripFontMode = 0;
    // The ticket with the NW-7 barcode, shown in the fold-out preview.
    records.seirikenPrev.TicketPluginFile = sampleFile("nw7.4SP");
    records.seirikenPrev.UseTicketPreview = records.seirikenPrev.TicketPluginFile.isEmpty() ? 0 : 1;
    records.seirikenPrev.TicketFixedDate =
        QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    // The board at the top-left corner; the panel as far to the bottom right as it goes, which
    // brings it to the screen's bottom-right corner whatever the screen.
    records.ctrlData.PanelLeft = 1'000'000'000;
    records.ctrlData.PanelTop = 1'000'000'000;
    return records;
}

} // namespace SampleSettings
