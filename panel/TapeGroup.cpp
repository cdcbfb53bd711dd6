#include "TapeGroup.h"

#include "FareDisplayApp.h"
#include "RunControl.h"

#include <QGroupBox>
#include <QPushButton>

TapeGroup::TapeGroup(FareDisplayApp& app, const Widgets& widgets, QWidget* owner)
    : QObject(owner), app_(app), widgets_(widgets), owner_(owner) {
    connect(widgets_.next, &QPushButton::clicked, this, &TapeGroup::cmdTapeNext_Click);
    connect(widgets_.back, &QPushButton::clicked, this, &TapeGroup::cmdTapeBack_Click);
    connect(widgets_.stop, &QPushButton::clicked, this, &TapeGroup::cmdTapeStop_Click);
    connect(widgets_.set, &QPushButton::clicked, this, &TapeGroup::cmdTapeSet_Click);
    app_.tape().attachView(this);
}

void TapeGroup::CreateSpeechEngine() {
    app_.tape().CreateSpeechEngine(app_.makeSpeechEngine());
}

void TapeGroup::cmdTapeNext_Click() {
    app_.runControl().tapeNext();
}

void TapeGroup::cmdTapeBack_Click() {
    app_.runControl().tapeBack();
}

void TapeGroup::cmdTapeStop_Click() {
    app_.runControl().tapeStop();
}

void TapeGroup::cmdTapeSet_Click() {
    app_.tape().ShowSpeechSettings(owner_);
}

void TapeGroup::setCaption(const QString& caption) {
    widgets_.group->setTitle(caption);
}

void TapeGroup::setGroupEnabled(bool enabled) {
    widgets_.group->setEnabled(enabled);
}

void TapeGroup::setButtonsEnabled(bool enabled) {
    for (QPushButton* button : {widgets_.next, widgets_.back, widgets_.stop, widgets_.set})
        button->setEnabled(enabled);
}
