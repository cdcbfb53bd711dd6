// A picture of the route editor, offscreen, with the speech's own readings:
//   editor_screenshot FOLDER ROUTE TAB OUT.png
// FOLDER holds the route's files, TAB is 0 (停留所), 1 (運賃表) or 2 (放送). Waits up to a minute
// for the readings of the tab's last row.
#include "RouteEditorWindow.h"
#include "RunFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTabWidget>
#include <QTableView>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fputs("editor_screenshot FOLDER ROUTE TAB OUT.png\n", stderr);
        return 2;
    }
    RunFixture fixture;
    fixture.options.FareDataFolder = QString::fromLocal8Bit(argv[1]);
    fixture.options.TapeDataFolder = fixture.options.FareDataFolder;
    RouteEditorWindow window(fixture.control);
    window.resize(1000, 560);
    window.show();
    window.openRoute(QString::fromLocal8Bit(argv[2]).toInt());
    window.tabs().setCurrentIndex(QString::fromLocal8Bit(argv[3]).toInt());
    const QTableView* table = window.tabs().currentWidget()->findChild<QTableView*>();
    int readingColumn = 0;
    while (table->model()->headerData(readingColumn, Qt::Horizontal).toString() != u"読み")
        ++readingColumn;
    const QModelIndex lastReading =
        table->model()->index(table->model()->rowCount() - 1, readingColumn);
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && table->model()->data(lastReading).toString().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
