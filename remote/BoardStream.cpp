/*
 * Keeps the last board picture, strip place and encoded frames for one picture size, and sends
 * them to the pages in the list. A joining page gets the whole board, the dots and then the
 * strip's place, from the stored copies where they exist. Later changes go to every listed page: a
 * board change as one patch, a strip change as a text message, preceded by the dots if their
 * revision changed. An encoded frame is cleared when its picture changes and encoded again on
 * demand.
 */
#include "BoardStream.h"

#include "PatchPng.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QtEndian>

#include <cstring>

namespace {

void appendSide(QByteArray& frame, int value) {
    // Most significant byte first: 300 goes out as the bytes 01 2C.
    const quint16 big = qToBigEndian(quint16(value));
    frame.append(reinterpret_cast<const char*>(&big), sizeof big);
}

} // namespace

// Finds the smallest rectangle holding every differing pixel, or an empty one for equal pictures.
// Pictures of different size or format can't be compared byte by byte, so the whole new one counts
// as changed; that also covers a null `before`.
QRect BoardStream::changedPart(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.format() != after.format())
        return after.rect();
    int top = -1;
    int bottom = -1;
    int left = after.width();
    int right = -1;
    const int pixelBytes = after.depth() / 8;
    for (int y = 0; y < after.height(); ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = after.constScanLine(y);
        if (std::memcmp(a, b, size_t(after.width() * pixelBytes)) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x = 0;
        // Only a difference left of the edge found so far can widen the rectangle, so the scan
        // stops there. Rows first differing at x 40 and x 25 give a left edge of 25; the right
        // edge is found likewise from the other end.
        while (x < left &&
               std::memcmp(a + x * pixelBytes, b + x * pixelBytes, size_t(pixelBytes)) == 0)
            ++x;
        left = std::min(left, x);
        int r = after.width() - 1;
        while (r > right &&
               std::memcmp(a + r * pixelBytes, b + r * pixelBytes, size_t(pixelBytes)) == 0)
            --r;
        right = std::max(right, r);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray BoardStream::patchFrame(const QImage& picture, const QRect& part) {
    QByteArray frame("B");
    for (int side : {part.x(), part.y(), part.width(), part.height()})
        appendSide(frame, side);
    frame.append(PatchPng::encode(picture.copy(part)));
    return frame;
}

const QByteArray& BoardStream::dotsFrame() {
    if (dotsFrame_.isEmpty())
        dotsFrame_ = QByteArray("S") + PatchPng::encode(pictures_.stripDots(size_));
    return dotsFrame_;
}

const QByteArray& BoardStream::wholeFrame() {
    if (board_.isNull())
        board_ = pictures_.board(size_);
    if (wholeFrame_.isEmpty())
        wholeFrame_ = patchFrame(board_, board_.rect());
    return wholeFrame_;
}

QString BoardStream::placeText() const {
    // Needs place_ to be set; both callers fill it first.
    const QRect& clip = place_->clip;
    const QJsonObject object{{QStringLiteral("type"), QStringLiteral("strip")},
                             {QStringLiteral("x"), clip.x()},
                             {QStringLiteral("y"), clip.y()},
                             {QStringLiteral("w"), clip.width()},
                             {QStringLiteral("h"), clip.height()},
                             {QStringLiteral("back"), int(place_->backColor)},
                             {QStringLiteral("dx"), place_->dotsAt.x()},
                             {QStringLiteral("dy"), place_->dotsAt.y()}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Pages joining together (a room of screens, a reload) share one encoding of each picture.
void BoardStream::sendAll(QWebSocket& page) {
    if (!place_)
        place_ = pictures_.stripPlace(size_);
    page.sendBinaryMessage(wholeFrame());
    page.sendBinaryMessage(dotsFrame());
    page.sendTextMessage(placeText());
}

void BoardStream::boardChanged() {
    QImage board = pictures_.board(size_);
    const QRect part = changedPart(board_, board);
    board_ = std::move(board);
    // An unchanged picture leaves the encoded whole board valid for the next page that joins.
    if (!part.isEmpty())
        wholeFrame_.clear();
    if (!part.isEmpty())
        broadcastBinary(patchFrame(board_, part));
}

void BoardStream::stripTick() {
    const BoardPictures::StripPlace place = pictures_.stripPlace(size_);
    if (place_ && place == *place_)
        return;
    const bool newDots = !place_ || place.dotsRevision != place_->dotsRevision;
    place_ = place;
    if (newDots) {
        // The new dots go out before the text that places them, so a page never puts the old dots
        // at the new place.
        dotsFrame_.clear();
        broadcastBinary(dotsFrame());
    }
    broadcastText(placeText());
}

void BoardStream::broadcastBinary(const QByteArray& frame) {
    for (QWebSocket* page : pages_)
        page->sendBinaryMessage(frame);
}

void BoardStream::broadcastText(const QString& text) {
    for (QWebSocket* page : pages_)
        page->sendTextMessage(text);
}
