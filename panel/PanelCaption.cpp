#include "PanelCaption.h"

#include "RunModel.h"
#include "mdlM_Tape.h"

#include <QWidget>

namespace {

const QString Title = QStringLiteral("集中操作盤");
// Enough of an announcement to tell it from the others; the caption bar is short.
constexpr int AnnouncementLength = 24;

QString nextAnnouncement(const mdlM_Tape& tape) {
    if (tape.TapeCount() <= 0)
        return {};
    const int32_t next = tape.TapePos() + 1;
    if (next > tape.TapeCount())
        return QStringLiteral(" 次: なし");
    QString text = tape.Text(next).simplified();
    if (text.size() > AnnouncementLength)
        text = text.left(AnnouncementLength) + u'…';
    return QStringLiteral(" 次: ") + text;
}

} // namespace

PanelCaption::PanelCaption(QWidget& panel, const RunModel& run, const mdlM_Tape& tape)
    : QObject(&panel), panel_(panel), run_(run), tape_(tape) {
    for (auto changed :
         {&RunModel::routeChanged, &RunModel::stopChanged, &RunModel::tapeEntryChanged})
        connect(&run_, changed, this, &PanelCaption::show);
    connect(&run_, &RunModel::displayClearChanged, this, &PanelCaption::show);
    show();
}

QString PanelCaption::text(const RunModel& run, const mdlM_Tape& tape) {
    if (run.DataCnt() <= 0)
        return Title;
    const QString clear = run.displayClear() ? QStringLiteral("表示消去中 ") : QString();
    return Title + QStringLiteral(" - ") + clear +
           QStringLiteral("%1/%2 ").arg(run.currentRow()).arg(run.DataCnt()) +
           run.currentStopName() + nextAnnouncement(tape);
}

void PanelCaption::show() {
    panel_.setWindowTitle(text(run_, tape_));
}
