#pragma once

#include <QImage>
#include <QString>

// Loading a user's panel picture for the backlight, and the error box's text when that fails.
// Failures carry the error numbers users know from the message: 53 file not found, 75 access
// error, 7 out of memory, 57 device error, 481 not a picture that can be loaded.
namespace PanelPictureFile {

struct Loaded {
    QImage image;        // null on failure
    int errorNumber = 0; // 0 on success
};

// Reads a bitmap, GIF or JPEG picture, recognised by its content, not by its name.
Loaded load(const QString& path);

// "エラーです。", two line breaks, "エラーコード：", the number and the text for that number (none
// for a number without one).
QString errorMessage(int errorNumber);

} // namespace PanelPictureFile
