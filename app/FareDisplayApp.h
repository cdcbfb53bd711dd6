#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class Companion;
class Form1;
class MessageService;
class QWidget;

// Owns the windows and the state shared between them, and runs the start-up sequence. main()
// creates one with the real services; tests create a fresh one per case with recorders.
class FareDisplayApp {
public:
    FareDisplayApp(MessageService& messages, Companion& companion);
    ~FareDisplayApp();
    FareDisplayApp(const FareDisplayApp&) = delete;
    FareDisplayApp& operator=(const FareDisplayApp&) = delete;

    // The start-up sequence, in order: blank cells, defaults, panel placed, board placed and
    // shaped, settings loaded. The board is shown at the end.
    void startUp();

    Form1& board() { return *board_; }
    MessageService& messages() { return messages_; }
    Companion& companion() { return companion_; }

    // Top-left corner of a window of `size` in the screen's bottom-right corner.
    static QPoint bottomRightPlace(const QSize& windowSize, const QRect& screen);

private:
    void DefaultSet();
    void placeWindows();

    MessageService& messages_;
    Companion& companion_;
    std::unique_ptr<Form1> board_;
};
