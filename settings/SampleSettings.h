#pragma once

#include <QDir>

struct IniRecords;

// The first-start settings for a folder of sample data: its routes and announcements, its chimes
// and a ticket plug-in. in4tool writes them as a file for the source checkout's run command; the
// installed program, which has no file beside it, starts from them when the user has none yet.
namespace SampleSettings {
// A chime or plug-in the folder lacks (a build without sox) is left out.
IniRecords records(const QDir& folder);
} // namespace SampleSettings
