#pragma once

#include <QString>
#include <QStringList>

// Turns a file-chooser filter of NUL-ended texts, description and pattern in turn, ended by one
// more NUL ("Waveサウンド(*.wav)" NUL "*.wav" NUL NUL), into Qt name filters
// ("Waveサウンド(*.wav)"). Patterns separated by ";" become Qt's space-separated list; the
// patterns are appended in parentheses unless the description already ends with them. The list
// ends at the first empty description; a description without a pattern offers every file.
QStringList qtNameFilters(const QString& filter);
