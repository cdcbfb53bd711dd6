#pragma once

#include <QString>
#include <QVariant>

// The text a digit cell shows for its value: the zero rule, the zero padding and the shift,
// applied to a copy. A value is a number (any integer or floating type except bool) or a text.
namespace DegitText {

// The last `keta` characters shown for `value` (spaces for the positions freed by `shift`).
QString shown(const QVariant& value, int zeroMode, int fillZero, int shift, int keta);

// The zero rule of `zeroMode`: 0 and "" shown blank (0), "" shown as 0 (1), -1 shown as 0 and
// 0 blank (2), -1, 0 and "" shown as 0 (3); any other mode changes nothing.
QVariant applyZeroRule(const QVariant& value, int zeroMode);

// The value's text: integers in decimal, floating values with up to 15 significant digits
// ("1.5", "1E+20"), texts as they are.
QString textOf(const QVariant& value);

// A number, or a text that reads as one (surrounding blanks allowed).
bool isNumeric(const QVariant& value);

// At least `digits` digits, padded with leading zeros; a floating value is rounded to a whole
// number (halves away from zero); a negative value keeps its minus sign in front.
QString withLeadingZeros(const QVariant& value, int digits);

} // namespace DegitText
