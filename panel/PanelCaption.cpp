/*
 * Composes the window title from the run and the next-announcement label from the tape, and
 * rewrites both on each of the connected run signals and once at construction.
 */
#include "PanelCaption.h"

#include "ElidingLabel.h"
#include "RunModel.h"
#include "mdlM_Tape.h"

#include <QWidget>

namespace {

const QString Title = QStringLiteral("集中操作盤");
const QString Next = QStringLiteral("次: ");

} // namespace

PanelCaption::PanelCaption(QWidget& panel, ElidingLabel& nextAnnouncement, const RunModel& run,
                           const mdlM_Tape& tape)
    : QObject(&panel), panel_(panel), nextAnnouncement_(nextAnnouncement), run_(run), tape_(tape) {
    for (auto changed :
         {&RunModel::routeChanged, &RunModel::stopChanged, &RunModel::tapeEntryChanged})
        connect(&run_, changed, this, &PanelCaption::show);
    connect(&run_, &RunModel::displayClearChanged, this, &PanelCaption::show);
    show();
}

QString PanelCaption::caption(const RunModel& run) {
    if (run.DataCnt() <= 0)
        return Title;
    const QString clear = run.displayClear() ? QStringLiteral("表示消去中 ") : QString();
    // The stop name is appended after the numbers are filled in, so a "%1" within it stays as it
    // is.
    return Title + QStringLiteral(" - ") + clear +
           QStringLiteral("%1/%2 ").arg(run.currentRow()).arg(run.DataCnt()) +
           run.currentStopName();
}

QString PanelCaption::nextAnnouncement(const mdlM_Tape& tape) {
    if (tape.TapeCount() <= 0)
        return {};
    const int32_t next = tape.TapePos() + 1;
    // Entries count from 1: with 12 entries, position 0 announces entry 1, and position 12 gives
    // 13, past the end.
    if (next > tape.TapeCount())
        return Next + QStringLiteral("なし");
    // Line breaks become single spaces for the one-line label.
    return Next + tape.Text(next).simplified();
}

void PanelCaption::show() {
    panel_.setWindowTitle(caption(run_));
    nextAnnouncement_.setFullText(nextAnnouncement(tape_));
}
