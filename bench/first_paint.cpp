// A whole process from its start to the first paint of its window, then its exit: the program's
// own start-up (KNR_FIRST_PAINT_APP) or, as the yardstick, a minimal Qt window of the board's size.
// Time the two side by side from outside, under a real X server:
//   farm-bench -n 20 --vs build/bin/first_paint_minimal -- build/bin/first_paint_app
// With --stay the process prints "painted" once the window has been painted and keeps running,
// so that its memory and its processor time at rest can be read from /proc from outside
// (bench/rest_cost.sh does). The program's start-up reads the settings file given with
// --settings FILE, and with --announce N CHIME it then speaks N announcements of its own, each
// after the chime on slot "S3" as the tape does, and prints what the sound engine keeps, then
// "announced", after the last.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

#ifdef KNR_FIRST_PAINT_APP
#include "FareDisplayApp.h"
#include "FontConfigurationAhead.h"
#include "Fonts.h"
#include "GroupBoxFrame.h"
#include "Form1.h"
#include "IniLocation.h"
#include "MessageService.h"
#include "OpenJTalkEngine.h"
#include "QtCompanion.h"
#include "SpeechText.h"
#include "mdlM_Tape.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

namespace {

struct Arguments {
    bool stay = false;
    QString settings;
    int announcements = 0;
    QString chime;
};

Arguments argumentsOf(const QStringList& list) {
    Arguments arguments;
    for (qsizetype i = 1; i < list.size(); ++i) {
        if (list[i] == QStringLiteral("--stay"))
            arguments.stay = true;
        else if (list[i] == QStringLiteral("--settings") && i + 1 < list.size())
            arguments.settings = list[++i];
        else if (list[i] == QStringLiteral("--announce") && i + 2 < list.size()) {
            arguments.announcements = list[++i].toInt();
            arguments.chime = list[++i];
        }
    }
    return arguments;
}

IniLocation settingsAt(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    return IniLocation(file.absolutePath(), QString(), file.fileName());
}

// Runs the event loop until the condition holds, for at most `ms`.
void processUntil(const std::function<bool()>& condition, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2); // the decodes run on threads of their own
    }
}

// Each announcement a text of its own, so that each is synthesised and kept afresh. Once its
// speech has been decoded (and kept) it is stopped: what is kept is what counts here, not how
// long it is heard.
void announce(FareDisplayApp& app, const Arguments& arguments) {
    SpeechEngine* speech = app.tape().speechEngine();
    SoundEngine& sound = app.soundEngine();
    if (!speech || !speech->available()) {
        say("no speech");
        return;
    }
    for (int k = 1; k <= arguments.announcements; ++k) {
        app.PlaySoundFile(arguments.chime, QStringLiteral("S3"), 1, 0);
        const int decodes = sound.decodesStarted();
        speech->speak(
            QStringLiteral("次は、%1番目の停留所、市役所前です。お降りの方はお知らせください。")
                .arg(k));
        processUntil(
            [&] { return sound.decodesStarted() > decodes && sound.decodesRunning() == 0; }, 30000);
        speech->stop();
    }
    std::printf("kept: %d sounds, %.1f MB (bound %.1f MB)\n", sound.keptSounds(),
                double(sound.keptBytes()) / 1e6, double(SoundEngineOptions().keptSoundsBytes) / 1e6);
    say("announced");
}

} // namespace

int main(int argc, char* argv[]) {
    SpeechText::matchRulesInterpreted();
    FontConfigurationAhead fontConfiguration; // as main() does
    QApplication application(argc, argv);
    fontConfiguration.ready();
    const Arguments arguments = argumentsOf(QCoreApplication::arguments());
    // As main() does.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    Fonts::install();
    GroupBoxFrame::preload();
    QtMessageService messages;
    QtCompanion companion;
    SoundEngineOptions sound;
    sound.songCopiesFolder = SongCopies::installedFolder();
    FareDisplayApp fareDisplay(messages, companion, sound);
    fareDisplay.setSpeechEngineFactory([](SoundEngine& sound) -> std::unique_ptr<SpeechEngine> {
        return std::make_unique<OpenJTalkEngine>(sound);
    });
    fareDisplay.iniIo().setLocation(settingsAt(arguments.settings));
    // exit(), not quit(): quit() would first ask the windows to close, and the panel asks.
    QObject::connect(&fareDisplay.board(), &Form1::firstPainted, &application, [&] {
        if (!arguments.stay) {
            QCoreApplication::exit(0);
            return;
        }
        say("painted");
        if (arguments.announcements > 0)
            QTimer::singleShot(3000, &application, [&] { announce(fareDisplay, arguments); });
    });
    fareDisplay.startUp();
    return application.exec();
}
#else
namespace {

class Board final : public QWidget {
public:
    explicit Board(bool stay) : QWidget(nullptr, Qt::FramelessWindowHint), stay_(stay) {
        setFixedSize(577, 248);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x52, 0x52, 0x52));
        if (!stay_)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        else if (!painted_)
            say("painted");
        painted_ = true;
    }

private:
    const bool stay_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Board board(QCoreApplication::arguments().contains(QStringLiteral("--stay")));
    board.show();
    return application.exec();
}
#endif
