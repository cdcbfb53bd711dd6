#pragma once

#include <QString>

// How the user last chose to see the board, kept across restarts in a small settings file of its
// own beside the main one (whose layout is fixed): the windowed scale, full screen or not, and
// the monitor of the board by name, and whether the stop-name strip's lamps are round.
struct BoardViewChoice {
    qreal scale = 1.0;
    bool fullScreen = false;
    QString monitor; // empty: the board's current one
    bool roundDots = false;

    bool operator==(const BoardViewChoice&) const = default;

    // The file's choice; the default (1x, windowed) when there is no file, or when a value in it
    // is not one the program writes.
    static BoardViewChoice load(const QString& path);
    // Writes the choice, as a whole new file (the old one stays when that fails, and a name that
    // is not a regular file is never replaced); returns false when it could not.
    bool save(const QString& path) const;
};
