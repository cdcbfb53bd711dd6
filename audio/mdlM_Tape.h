#pragma once

#include <QString>

#include <cstdint>

// The announcement tape of the current route and the state of the speech engine that reads it.
// One instance lives for the whole run, owned by the application object.
class mdlM_Tape {
public:
    // -1 once a speech engine has been created, 0 without one. Releasing display clear enables
    // the tape group exactly when this is set.
    int16_t SpeechAvailable = 0;

    // Loads the announcement file of a route: `folder` is the announcement folder with its
    // trailing separator (or empty), `routeText` the route as keyed in; the file is
    // folder + numeric value of the route + "tp.csv". The route set calls it each time, before
    // the fare data is read, so that the tape follows the route even when the fares then fail.
    void LoadTape(const QString& folder, const QString& routeText);
};
