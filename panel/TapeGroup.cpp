/*
 * Links the tape to its widgets on the panel. The constructor attaches this object to the tape as
 * its view; the tape then sets the caption and enabled states through it, while a click on the set
 * button opens the speech settings.
 */
#include "TapeGroup.h"

#include "DriverActions.h"
#include "FareDisplayApp.h"

#include <QGroupBox>
#include <QPushButton>

TapeGroup::TapeGroup(FareDisplayApp& app, const Widgets& widgets, QWidget* owner)
    : QObject(owner), app_(app), widgets_(widgets), owner_(owner) {
    connect(widgets_.set, &QPushButton::clicked, this, &TapeGroup::cmdTapeSet_Click);
    app_.tape().attachView(this);
}

void TapeGroup::CreateSpeechEngine() {
    app_.tape().CreateSpeechEngine(app_.makeSpeechEngine());
}

void TapeGroup::cmdTapeSet_Click() {
    app_.tape().ShowSpeechSettings(owner_);
}

void TapeGroup::setCaption(const QString& caption) {
    widgets_.group->setTitle(caption);
}

// The group box and the three announcement buttons follow their actions.
void TapeGroup::setGroupEnabled(bool enabled) {
    app_.driverActions().tapeGroup().setEnabled(enabled);
}

void TapeGroup::setButtonsEnabled(bool enabled) {
    DriverActions& actions = app_.driverActions();
    for (const DriverActions::Id id :
         {DriverActions::TapeNext, DriverActions::TapeBack, DriverActions::TapeStop})
        actions.action(id).setEnabled(enabled);
    // This button's state is written directly, not through a driver action.
    widgets_.set->setEnabled(enabled);
}
