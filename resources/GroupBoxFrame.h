#pragma once

// Qt's Fusion style draws every group box frame from a small PNG among its resources, loaded by
// file name at the first frame drawn. Loading an image by name asks every image plug-in
// installed (JPEG, GIF, SVG, WebP, TIFF…) whether it reads PNG, and each stays mapped with its
// libraries for the rest of the run, only for a 485-byte picture Qt reads itself.
namespace GroupBoxFrame {

// Reads the frame picture with Qt's own PNG reader and leaves it in the pixmap cache where the
// style looks first. Nothing changes on the screen. Where the style is another, or this Qt keeps
// its picture elsewhere, it does nothing and the style loads its picture as it would.
// Call once the application object is made, before the first group box is painted.
void preload();

} // namespace GroupBoxFrame
