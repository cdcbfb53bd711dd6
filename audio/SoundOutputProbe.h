#pragma once

#include <QString>

#include <functional>

// Whether this computer may have a sound output for SDL to open. Loading SDL maps the client
// libraries of every sound server it knows for the rest of the run (PulseAudio's mark themselves
// never to be unloaded, and bring libsndfile and its codecs with them): about 4 MB and 27
// libraries, whether a device opens or not. Where there is no sound device, no sound server's
// socket and no setting that names one, SDL could open nothing, and the null clock stands in at
// once without it. The answer errs towards trying: anything that may be a way out counts.
namespace SoundOutputProbe {

struct Surroundings {
    QString root = QStringLiteral("/");             // where /dev, /run, /etc, /tmp are looked for
    std::function<QString(const char*)> variable;   // the environment's; empty for an unset one
    QString home;                                   // the user's home folder
    unsigned userId = 0;
};

// This process's own: the real root, its environment, home and user.
Surroundings ofThisProcess();

bool mayOpenAnOutput(const Surroundings& surroundings);

// For this process, as things are now (a few looks at files: well under a millisecond).
bool mayOpenAnOutput();

} // namespace SoundOutputProbe
