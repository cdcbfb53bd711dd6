#pragma once

#include <QByteArray>
#include <QImage>

// A board patch as PNG, made for speed over size: the patches travel on the loopback or the
// local network within a frame, and Qt's own writer spends most of its time choosing filters
// per row. Lossless, as the board must stay crisp; empty when the picture cannot be written.
namespace PatchPng {

QByteArray encode(const QImage& picture);

} // namespace PatchPng
