#pragma once

#include "mdlM_Tape.h"

#include <QObject>

class FareDisplayApp;
class QGroupBox;
class QPushButton;

// The panel's tape group "grpM_Tape": the view through which the tape enables the group (its
// three announcement buttons are driver actions) and sets its caption, and the "調整" button. The
// panel makes the widgets and hands them in.
class TapeGroup : public QObject, public TapeGroupView {
    Q_OBJECT
public:
    struct Widgets {
        QGroupBox* group;
        QPushButton* next;
        QPushButton* back;
        QPushButton* stop;
        QPushButton* set;
    };
    TapeGroup(FareDisplayApp& app, const Widgets& widgets, QWidget* owner);

    // The panel's load: the speech engine is made and the group shows whether it can speak.
    void CreateSpeechEngine();

    void cmdTapeSet_Click();

    void setCaption(const QString& caption) override;
    void setGroupEnabled(bool enabled) override;
    void setButtonsEnabled(bool enabled) override;

private:
    FareDisplayApp& app_;
    Widgets widgets_;
    QWidget* owner_;
};
