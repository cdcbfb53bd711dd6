#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>

// One message a remote page sends over its socket, read from JSON text:
//   {"type":"press","action":"data-forward"}   a driver action, by its remote name
//   {"type":"view","width":1280,"height":720}  the board page's drawing size in device pixels
//   {"type":"sound","on":true}                 the board page asks for the program's sound, or
//                                              (false) no longer
// Anything else, or anything longer than MaxBytes, is refused with the reason, never guessed at.
struct RemoteMessage {
    // Short: a page's messages are a few dozen bytes, and a reader of untrusted input should not
    // parse megabytes.
    static constexpr qsizetype MaxBytes = 256;
    // The largest drawing size a board page may ask for, per side.
    static constexpr int MaxSide = 4096;

    enum class Kind { Press, View, Sound, Refused };
    enum class Refusal { None, Oversized, Malformed, UnknownType };

    Kind kind = Kind::Refused;
    Refusal refusal = Refusal::None;
    QString action;       // Press: the action's remote name, as sent (checked by the caller)
    QSize size;           // View: 1..MaxSide each side
    bool soundOn = false; // Sound: true to listen, false to stop

    static RemoteMessage read(QByteArrayView bytes);
    // The reason as the page is told it and the log names it: "oversized", "malformed",
    // "unknown-type".
    static const char* refusalText(Refusal refusal);
};
