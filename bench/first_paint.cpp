// A whole process from its start to the first paint of its window, then its exit: the program's
// own start-up (KNR_FIRST_PAINT_APP) or, as the yardstick, a minimal Qt window of the board's size.
// Time the two side by side from outside, under a real X server:
//   /usr/bin/time -f %e build/bin/first_paint_app; /usr/bin/time -f %e
//   build/bin/first_paint_minimal
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#ifdef KNR_FIRST_PAINT_APP
#include "FareDisplayApp.h"
#include "Fonts.h"
#include "Form1.h"
#include "MessageService.h"
#include "QtCompanion.h"

#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // As main() does.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    Fonts::install();
    QtMessageService messages;
    QtCompanion companion;
    FareDisplayApp fareDisplay(messages, companion);
    // exit(), not quit(): quit() would first ask the windows to close, and the panel asks.
    QObject::connect(&fareDisplay.board(), &Form1::firstPainted, &application,
                     [] { QCoreApplication::exit(0); });
    fareDisplay.startUp();
    return application.exec();
}
#else
namespace {

class Board final : public QWidget {
public:
    Board() : QWidget(nullptr, Qt::FramelessWindowHint) { setFixedSize(577, 248); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x52, 0x52, 0x52));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Board board;
    board.show();
    return application.exec();
}
#endif
