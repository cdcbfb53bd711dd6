#pragma once

#include <QObject>
#include <QString>

class RunModel;
class mdlM_Tape;
class QWidget;

// The control panel's caption tells the driver where the bus is, since the board may be out of
// sight (full screen covers the panel on one monitor, a scrolling strip pauses blank):
// "集中操作盤 - 3/12 市役所前 次: …" with the stop n of N and its name, and the announcement the
// tape's "送り" reads next ("なし" at the tape's end; no "次:" without a tape). Under display clear
// "表示消去中" comes before the stop. Before any route it is "集中操作盤" alone. It follows the
// run's change signals, so it is right after every step, route set, display clear and tape step.
class PanelCaption final : public QObject {
    Q_OBJECT
public:
    PanelCaption(QWidget& panel, const RunModel& run, const mdlM_Tape& tape);

    static QString text(const RunModel& run, const mdlM_Tape& tape);

private:
    void show();

    QWidget& panel_;
    const RunModel& run_;
    const mdlM_Tape& tape_;
};
