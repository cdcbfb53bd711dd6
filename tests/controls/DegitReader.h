#pragma once

#include <QImage>
#include <QString>

class M_Degit;

// Reads what a digit cell shows from its back buffer, position by position.
namespace DegitReader {

// The pixels of one position (device pixels), counted from the left from 0.
QImage position(const M_Degit& cell, int index);

// Whether the position shows lit segments: pixels close to the cell's DegitForeColor.
bool isLit(const M_Degit& cell, int index);

// For each position the character whose picture it shows exactly: a space for a position with
// only unlit segments, '?' for a picture that matches no known character. The pictures are
// taken from one-position cells of the same style, size, colours and pixel ratio.
QString shown(const M_Degit& cell);

// The characters shown() knows (S is not among them: it looks like 5).
QString knownCharacters();

// One position drawn by a one-position cell like `cell` showing `character`.
QImage reference(const M_Degit& cell, QChar character);

} // namespace DegitReader
