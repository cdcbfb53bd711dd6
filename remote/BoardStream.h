#pragma once

#include "BoardPictures.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

#include <optional>

class QWebSocket;

// The board pictures for the board pages of one size: the board is drawn once for all of them,
// and only the part that changed since the last picture is sent, as a PNG patch. The strip's
// dots go once per change of the dots, its scroll as a small text message per frame.
//   binary 'B' x y w h (big-endian 16-bit each) PNG: a patch of the board picture
//   binary 'S' PNG: the strip's dots
//   text {"type":"strip", x, y, w, h, back, dx, dy}: the strip's window, its colour (0xRRGGBB)
//        and where the dots picture's top-left lies
class BoardStream {
public:
    BoardStream(BoardPictures& pictures, QSize size) : pictures_(pictures), size_(size) {}

    QSize size() const { return size_; }
    QList<QWebSocket*>& pages() { return pages_; }

    // A page joins: it gets the whole board and the strip.
    void sendAll(QWebSocket& page);
    // The board drawn again; the changed part to every page.
    void boardChanged();
    // The strip's place and dots looked at again; what moved to every page.
    void stripTick();

    // The messages, for those who read them back.
    static QByteArray patchFrame(const QImage& picture, const QRect& part);
    static QRect changedPart(const QImage& before, const QImage& after);

private:
    void broadcastBinary(const QByteArray& frame);
    void broadcastText(const QString& text);
    const QByteArray& dotsFrame();
    const QByteArray& wholeFrame();
    QString placeText() const;

    BoardPictures& pictures_;
    QSize size_;
    QList<QWebSocket*> pages_;
    QImage board_;
    std::optional<BoardPictures::StripPlace> place_;
    QByteArray wholeFrame_; // the whole board_ as a patch, once encoded
    QByteArray dotsFrame_;
};
