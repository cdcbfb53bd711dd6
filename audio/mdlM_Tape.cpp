#include "mdlM_Tape.h"

void mdlM_Tape::LoadTape(const QString& folder, const QString& routeText) {
    // Reading the announcement file and enabling the tape buttons are not built yet: the call
    // stands where the route set makes it, and loads nothing for now.
    Q_UNUSED(folder);
    Q_UNUSED(routeText);
}
