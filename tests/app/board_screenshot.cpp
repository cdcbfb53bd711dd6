// Writes a picture of the board at a given scale, for looking at it and for the README:
//   board_screenshot SCALE OUT.png [WIDTHxHEIGHT] [round]
// The board shows fares, ticket numbers and a stop name; a window size larger than the scaled
// board shows it centred on black, as in full screen; "round" draws the strip's dots as lamps.
#include "ChimeiCtl_B.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "M_Degit.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "SeirikenNumbers.h"

#include <QApplication>
#include <QImage>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    bool scaleRead = false;
    const qreal scale = args.size() >= 3 ? args[1].toDouble(&scaleRead) : 0;
    if (!scaleRead || scale < 1) {
        QTextStream(stderr) << "usage: board_screenshot SCALE OUT.png [WIDTHxHEIGHT] [round]\n";
        return 2;
    }
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app(messages, companion, quietSound());
    Form1& board = app.board();
    app.startUp();
    app.SeirikenNumSet(0, false);
    for (int k = 1; k <= Form1::CellCount; ++k)
        board.Degit[k]->setValue(k <= 24 ? 160 + 10 * k : 0);
    board.ChimeiCtl->SetChimei(QStringLiteral("東京駅前"));

    QSize window = Form1::scaledBoardSize(scale);
    board.ChimeiCtl->setRoundDots(args.contains(QStringLiteral("round")));
    if (args.size() >= 4) {
        const QStringList sides = args[3].split(u'x');
        if (sides.size() == 2)
            window = QSize(sides[0].toInt(), sides[1].toInt());
    }
    board.setBoardView(scale, window);
    const QImage shot = board.grab().toImage();
    return shot.save(args[2]) ? 0 : 1;
}
