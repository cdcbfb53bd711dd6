#include "TapeGroup.h"

#include "FareDisplayApp.h"
#include "frmOption.h"

#include <QGroupBox>
#include <QPushButton>

TapeGroup::TapeGroup(FareDisplayApp& app, const Widgets& widgets, QWidget* owner,
                     std::function<void(int)> dataStep)
    : QObject(owner), app_(app), widgets_(widgets), owner_(owner), dataStep_(std::move(dataStep)) {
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
    app_.tape().TapeNext(chimes(), chimePlayer());
    stepDataIfLinked(1);
}

void TapeGroup::cmdTapeBack_Click() {
    app_.tape().TapeBack(chimes(), chimePlayer());
    stepDataIfLinked(0);
}

void TapeGroup::cmdTapeStop_Click() {
    app_.tape().StopSpeech();
}

void TapeGroup::cmdTapeSet_Click() {
    app_.tape().ShowSpeechSettings(owner_);
}

void TapeGroup::stepDataIfLinked(int index) {
    const mdlM_Tape& tape = app_.tape();
    if (tape.LinkToData(tape.TapePos()) == 1)
        dataStep_(index);
}

PreAnnounceChimes TapeGroup::chimes() const {
    const frmOption& options = app_.options();
    return {options.PreAnnounceByFlag(),
            options.PreAnnounceSync(),
            options.PreAnnounceSound(),
            {options.PreAnnounceSound1(), options.PreAnnounceSound2(), options.PreAnnounceSound3()}};
}

ChimePlayer TapeGroup::chimePlayer() const {
    return [this](const QString& file, const QString& slot, int16_t waitForEnd) {
        app_.PlaySoundFile(file, slot, waitForEnd, 0);
    };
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
