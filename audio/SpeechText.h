#pragma once

#include "PlaceNameList.h"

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

// The text as the engine is given it: the user's readings and the built-in ones, longest first;
// then the names of `places`; then the rules that read place names by their context.
QString applyReadings(const QString& text, const Readings& userReadings,
                      const PlaceNameList& places = PlaceNameList());

// The most of one text that is spoken, in characters: about seven minutes of speech, far above
// any announcement, and few enough lines that a text of any length is ready in seconds.
constexpr qsizetype MaxTextChars = 3000;
// The text's first MaxTextChars characters (a character outside the Basic Multilingual Plane
// counts as one and is never cut in two).
QString withinLength(const QString& text);

// The parts, each ended by 。！？ where the text has one, on one line of at most MaxPartBytes
// bytes of UTF-8; parts with nothing to read are dropped. A part too long is cut at its last 、
// that fits, else at the last character that fits. In time linear in the text's length.
constexpr int MaxPartBytes = 900;
QStringList parts(const QString& text);

// The context rules are a few hundred regular expressions, each run now and then on a short
// text: PCRE2's JIT compiler would turn each into machine code at its first use, which keeps a
// map of executable memory and the compiler's pages for the rest of the run and saves nothing
// here (the rules read as fast interpreted). Call before any regular expression is used, once
// per process; where the user has set QT_ENABLE_REGEXP_JIT, that choice stands.
void matchRulesInterpreted();

} // namespace SpeechText
