#pragma once

#include "OpenJTalkSetup.h"
#include "SpeechText.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The reading an announcement is spoken with: the katakana pronunciation that Open JTalk's front
// end makes of the text, after the program's readings and the user's, as it is given the text's
// lines. Taken from the analysis Open JTalk writes beside its speech (-ot), whose pronunciation
// already holds what its rules change (numbers, long vowels, voiceless vowels, は as ワ).
namespace SpokenReading {

// The pronunciation in an analysis trace: each word's pronunciation without the marks of
// voiceless vowels, what the engine takes for a pause as one 、 (？ where it asks), none at the
// start or (but ？) at the end.
QString fromTrace(const QByteArray& trace);

struct Engine {
    OpenJTalkOptions options;
    SpeechText::Readings userReadings;
    int processes = 6; // Open JTalk runs at once
};

// The reading of each text (at most its first SpeechText::MaxTextChars characters, as spoken),
// in order; no value for a text of which a line could not be analysed (Open JTalk missing,
// crashed or past its time limit). A line the engine finds nothing to say in reads as empty.
// Waits for the runs: for tools and the editor, never for the announcements.
std::vector<std::optional<QString>> of(const Engine& engine, const QStringList& texts);

} // namespace SpokenReading
