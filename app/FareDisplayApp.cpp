#include "FareDisplayApp.h"

#include "AppIdentity.h"
#include "Form1.h"
#include "PanelPicture.h"
#include "WindowShape.h"

#include <QGuiApplication>
#include <QScreen>

FareDisplayApp::FareDisplayApp(MessageService& messages, Companion& companion)
    : messages_(messages), companion_(companion), board_(std::make_unique<Form1>(companion)) {
    board_->imgRes[0] = PanelPicture::builtIn();
    // The board's caption shows the model, which is the executable's name.
    board_->setWindowTitle(QStringLiteral("カナリエ - 型番:") + AppIdentity::executableBaseName());
}

FareDisplayApp::~FareDisplayApp() = default;

void FareDisplayApp::startUp() {
    board_->DegitInit();
    DefaultSet();
    placeWindows();
    WindowShape::setRoundRectRegion(board_.get(), 1, 1);
    board_->update();
    board_->show();
}

void FareDisplayApp::DefaultSet() {
    // One built-in panel picture serves all three backlight states.
    board_->imgRes[1] = board_->imgRes[0];
    board_->imgRes[2] = board_->imgRes[0];
    board_->setPicture(board_->imgRes[0]);
}

void FareDisplayApp::placeWindows() {
    board_->move(0, 0);
}

QPoint FareDisplayApp::bottomRightPlace(const QSize& windowSize, const QRect& screen) {
    return {screen.right() + 1 - windowSize.width(), screen.bottom() + 1 - windowSize.height()};
}
