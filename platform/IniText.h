#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Small INI files the program writes itself (through SafeSave) and reads back with QSettings.
namespace IniText {

// A text as QSettings reads it back whole: quoted, so that a comma or a semicolon in it stays
// part of it, with what would end or break the quote escaped.
QString quoted(const QString& text);

// A switch as these files write it: "true" or "false"; anything else is no value.
std::optional<bool> switchFrom(const QVariant& value);
QString switchText(bool on);

} // namespace IniText
