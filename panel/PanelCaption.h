#pragma once

#include <QObject>
#include <QString>

class ElidingLabel;
class RunModel;
class mdlM_Tape;
class QWidget;

// Tells the driver where the bus is, since the board may be out of sight (full screen covers the
// panel on one monitor, a scrolling strip pauses blank). The panel's caption holds the stop:
// "集中操作盤 - 3/12 市役所前", n of N and its name, after "表示消去中 " under display clear, and
// "集中操作盤" alone before any route; it is kept that short because a window manager cuts a long
// caption in its middle, where the stop stood. The announcement the tape's "送り" reads next goes
// to a label of its own on the panel: "次: …", "次: なし" at the tape's end, nothing without a
// tape. Both follow the run's change signals, so they are right after every step, route set,
// display clear and tape step.
class PanelCaption final : public QObject {
    Q_OBJECT
public:
    PanelCaption(QWidget& panel, ElidingLabel& nextAnnouncement, const RunModel& run,
                 const mdlM_Tape& tape);

    static QString caption(const RunModel& run);
    static QString nextAnnouncement(const mdlM_Tape& tape);

private:
    void show();

    QWidget& panel_;
    ElidingLabel& nextAnnouncement_;
    const RunModel& run_;
    const mdlM_Tape& tape_;
};
