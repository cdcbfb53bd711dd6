#pragma once

#include <QString>

// Who the running program is: its executable's base name doubles as the display's model name.
namespace AppIdentity {

// The executable's file name without folder and extension (the build's model name when no
// application object exists yet).
QString executableBaseName();

} // namespace AppIdentity
