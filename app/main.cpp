/*
 * Sets up the process for the fare display and hands control to Qt's event loop. The message
 * service, companion and sound options are built first and passed to one FareDisplayApp, which is
 * configured before it starts up. All of them live on main's stack, so the display is destroyed
 * before the services it was given.
 */
#include "FareDisplayApp.h"
#include "FontConfigurationAhead.h"
#include "Fonts.h"
#include "GroupBoxFrame.h"
#include "MessageService.h"
#include "OpenJTalkEngine.h"
#include "QtCompanion.h"
#include "RemoteServer.h"
#include "SpeechSettingsDialog.h"
#include "SpeechText.h"
#include "SpeechVoiceStore.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace {

// Qt's own texts (message-box buttons, file dialogs) in Japanese.
void installJapaneseQtTexts(QApplication& application) {
    // Owned by the application; if loading fails, Qt's texts simply stay untranslated.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char* argv[]) {
    SpeechText::matchRulesInterpreted();
    FontConfigurationAhead fontConfiguration;
    QApplication application(argc, argv);
    fontConfiguration.ready();
    installJapaneseQtTexts(application);
    Fonts::install();
    GroupBoxFrame::preload();

    QtMessageService messages;
    QtCompanion companion;
    SoundEngineOptions sound;
    sound.songCopiesFolder = SongCopies::installedFolder();
    FareDisplayApp fareDisplay(messages, companion, sound);
    // Inside the lambda `sound` is the engine passed in, not main's options of the same name.
    fareDisplay.setSpeechEngineFactory([](SoundEngine& sound) -> std::unique_ptr<SpeechEngine> {
        OpenJTalkOptions options;
        options.settingsFile = SpeechVoiceStore::defaultPath();
        auto engine = std::make_unique<OpenJTalkEngine>(
            sound, options, SpeechVoiceStore::load(options.settingsFile));
        engine->setVoiceChooser(&SpeechSettingsDialog::choose);
        return engine;
    });
    fareDisplay.iniIo().setLocation(IniLocation::ofThisProgram());
    fareDisplay.saveOnEveryExit();
    bool wrongRemote = false;
    const std::optional<RemoteOptions> remote =
        RemoteOptions::fromArguments(application.arguments(), wrongRemote);
    // Tested before startUp(), so a wrong argument ends with status 2 before start-up begins.
    if (wrongRemote) {
        std::fputs("使い方: KNR-40A [--remote[=ポート番号]]\n", stderr);
        return 2;
    }
    fareDisplay.startUp();
    // The event loop is not running yet, so an end requested during start-up has to be honoured
    // here.
    if (fareDisplay.isEnding())
        return 0; // told to end while a start-up message was up: saved already
    // The addresses hold the token: on the standard output, the user's own terminal, never
    // the error output where the service logs.
    if (remote && fareDisplay.startRemote(*remote)) {
        std::fputs((fareDisplay.remote()->pairingLines() + u'\n').toUtf8().constData(), stdout);
        // Piped output is block-buffered, and exec() may run for hours before an exit would flush
        // it.
        std::fflush(stdout);
    }
    return application.exec();
}
