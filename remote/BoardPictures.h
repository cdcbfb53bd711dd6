#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

// What a board page is drawn from, drawn by the program itself at the page's size (crisp, as
// the board window draws at any scale): the board, and the stop-name strip's lamp dots, which
// the page places at the strip's scroll position. The application gives the service one.
class BoardPictures : public QObject {
    Q_OBJECT
public:
    // Where the strip lies in a board picture of some size, and where its dots stand now.
    struct StripPlace {
        QRect clip;            // the strip's window inside the board picture
        quint32 backColor = 0; // 0x00RRGGBB, for the page
        QPoint dotsAt;         // where the dots picture's top-left lies in the board picture
        quint64 dotsRevision = 0;
        bool operator==(const StripPlace&) const = default;
    };

    using QObject::QObject;

    // The board drawn to fill `size` (centred on black where the shapes differ); the strip's
    // window in it shows no dots.
    virtual QImage board(QSize size) = 0;
    // Cheap: asked at every stripChanged() while a board page is open.
    virtual StripPlace stripPlace(QSize size) = 0;
    // The strip's dots for a board picture of `size`; changes only with StripPlace's revision.
    virtual QImage stripDots(QSize size) = 0;
    // No page of this size is open any more.
    virtual void sizeDropped(QSize) {}

signals:
    // Anything on the board but the strip's dots and scroll changed.
    void boardChanged();
    // The strip's dots moved or were drawn anew.
    void stripChanged();
};
