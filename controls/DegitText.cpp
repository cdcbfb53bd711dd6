/*
 * Turns a cell's value into the characters it shows. The steps run in a fixed order: zero rule,
 * then zero padding or plain text, then trailing spaces, then the cut to the last characters.
 * Values are sorted by their QVariant type, so the text "0" is no zero to the zero rule, although
 * the padding step does read it as a number.
 */
#include "DegitText.h"

#include <QLocale>

#include <cmath>

namespace DegitText {

namespace {

// Bool is in none of the type lists, so it passes the zero rule unchanged and shows as "true" or
// "false".
bool isSignedInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool isUnsignedInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isNumber(const QVariant& value) {
    return isSignedInteger(value) || isUnsignedInteger(value) || isFloating(value);
}

bool numberEquals(const QVariant& value, double number) {
    return isNumber(value) && value.toDouble() == number;
}

// Only the empty text is empty; a value that holds nothing at all counts as one.
bool isEmptyText(const QVariant& value) {
    if (!value.isValid())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

// Reads with a decimal point whatever the system's locale is. `number` is written only on success,
// so a caller's default survives a failure.
bool readsAsNumber(const QString& text, double* number) {
    bool ok = false;
    const double parsed = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    if (number)
        *number = parsed;
    return true;
}

} // namespace

QVariant applyZeroRule(const QVariant& value, int zeroMode) {
    const bool zero = numberEquals(value, 0);
    const bool minusOne = numberEquals(value, -1);
    const bool empty = isEmptyText(value);
    switch (zeroMode) {
    case 0:
        return zero || empty ? QVariant(QString()) : value;
    case 1:
        return zero || empty ? QVariant(0) : value;
    case 2:
        // Both tests look at the incoming value, so the 0 made from -1 is not blanked in turn.
        if (minusOne)
            return QVariant(0);
        return zero ? QVariant(QString()) : value;
    case 3:
        return minusOne || zero || empty ? QVariant(0) : value;
    default:
        return value;
    }
}

QString textOf(const QVariant& value) {
    if (isSignedInteger(value))
        return QString::number(value.toLongLong());
    if (isUnsignedInteger(value))
        return QString::number(value.toULongLong());
    if (isFloating(value))
        return QString::number(value.toDouble(), 'G', 15);
    return value.toString();
}

bool isNumeric(const QVariant& value) {
    if (isNumber(value))
        return true;
    return value.typeId() == QMetaType::QString && readsAsNumber(value.toString(), nullptr);
}

QString withLeadingZeros(const QVariant& value, int digits) {
    bool negative = false;
    QString magnitude;
    if (isSignedInteger(value)) {
        const qlonglong number = value.toLongLong();
        negative = number < 0;
        // Negating as unsigned keeps the smallest 64-bit value in range: -9223372036854775808
        // gives 9223372036854775808, where a signed negation would overflow.
        magnitude = QString::number(negative ? 0 - static_cast<qulonglong>(number)
                                             : static_cast<qulonglong>(number));
    } else if (isUnsignedInteger(value)) {
        magnitude = QString::number(value.toULongLong());
    } else {
        double number = 0;
        if (isFloating(value))
            number = value.toDouble();
        else
            readsAsNumber(value.toString(), &number);
        negative = number < 0;
        magnitude = QString::number(std::fabs(std::round(number)), 'f', 0);
    }
    // The sign is not counted in `digits`: -5 with 3 digits gives "-005", and 1234 stays "1234".
    const QString padded = magnitude.rightJustified(digits, u'0');
    return negative ? u'-' + padded : padded;
}

QString shown(const QVariant& value, int zeroMode, int fillZero, int shift, int keta) {
    const QVariant v = applyZeroRule(value, zeroMode);
    // A zero that the rule has blanked is no longer numeric, so it stays blank instead of becoming
    // "000".
    QString text = fillZero > 0 && isNumeric(v) ? withLeadingZeros(v, fillZero) : textOf(v);
    // Only the last `keta` characters show, so more spaces than positions change nothing.
    if (shift >= 1)
        text += QString(qMin(shift, qMax(keta, 0)), u' ');
    // The cut drops characters from the left: 7 with fillZero 3, shift 1 and keta 3 gives "07 ". A
    // negative count would make right() return the whole text, hence the lower bound of 0.
    return text.right(qMax(keta, 0));
}

} // namespace DegitText
