#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Announcement text as Open JTalk is given it: bus words it misreads replaced by their kana,
// half-width kana made full-width, cut into lines it accepts.
namespace SpeechText {

// Surface form and the kana it is read as, tried longest first.
using Readings = std::vector<std::pair<QString, QString>>;

// The words every announcement needs; "行き" after a place name is a rule of its own.
Readings builtInReadings();
// A user's readings file: code page 932, one "表記,よみ" per line, '#' starts a comment line.
Readings readingsFile(const QString& path);

QString applyReadings(const QString& text, const Readings& userReadings);

// The parts, each ended by 。！？ where the text has one, on one line of at most MaxPartBytes
// bytes of UTF-8; parts with nothing to read are dropped.
constexpr int MaxPartBytes = 900;
QStringList parts(const QString& text);

} // namespace SpeechText
