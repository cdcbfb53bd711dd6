#pragma once

#include "BoardPictures.h"
#include "ChimeiDotImage.h"

#include <QTimer>

#include <map>
#include <memory>
#include <utility>

class Companion;
class Form1;
class BoardModel;
class RunModel;

// The board pictures of the remote pages, drawn by the program at each page's size: for every
// size a board of its own, never shown, that follows the same board model and takes the real
// board's cell and strip settings, drawn at the scale that fits (crisp, as the window draws
// at any scale). The strip's dots are the real strip's, at that scale, so that the page's strip
// scrolls with the window's.
class BoardMirror final : public BoardPictures {
    Q_OBJECT
public:
    BoardMirror(Form1& board, Companion& companion, const BoardModel& model, const RunModel& run,
                QObject* parent = nullptr);
    ~BoardMirror() override;

    QImage board(QSize size) override;
    StripPlace stripPlace(QSize size) override;
    QImage stripDots(QSize size) override;
    void sizeDropped(QSize size) override;

private:
    struct Mirror;
    Mirror& mirrorFor(QSize size);
    void takeSettings(Form1& mirror);
    void watchClock();

    Form1& board_;
    Companion& companion_;
    const BoardModel& model_;
    const RunModel& run_;
    std::map<std::pair<int, int>, std::unique_ptr<Mirror>> mirrors_;
    QTimer clockWatch_;
    QString clockShown_;
};
