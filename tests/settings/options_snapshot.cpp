// Writes a picture of every page of the options dialog (and of both sound sub-pages) into a
// folder, for looking at the layout: options_snapshot <folder>.
#include "FareDisplayApp.h"
#include "Fonts.h"
#include "PageButton.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "SoundPage.h"
#include "frmOption.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Fonts::install();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app(messages, companion, quietSound());
    frmOption& dialog = app.options();
    // Everything that can be shown, shown.
    dialog.setPanelIndividual(true);
    dialog.setUseTicketPreview(true);
    dialog.show();
    QTextStream out(stdout);
    auto save = [&](const QString& name) {
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(name);
        dialog.grab().save(path);
        out << path << '\n';
    };
    for (int page = 0; page < 6; ++page) {
        dialog.Option1[page]->click();
        save(QStringLiteral("options_page%1.png").arg(page));
        if (page == 4) {
            dialog.soundPage->Option5[0]->click();
            save(QStringLiteral("options_page4_announce.png"));
            dialog.soundPage->Option5[1]->click();
        }
    }
    dialog.setPanelIndividual(false);
    dialog.setUseTicketPreview(false);
    dialog.Option1[1]->click();
    save(QStringLiteral("options_page1_builtin.png"));
    return 0;
}
