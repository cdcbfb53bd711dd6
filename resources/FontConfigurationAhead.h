#pragma once

#include <thread>

// Fontconfig reads the system's font configuration (some fifty XML files and the font caches) at
// the first use of a font, about 10 ms on the way to the first paint. Made before the
// application object, this reads it on a thread of its own while the application object connects
// to the display, which keeps the main thread waiting longer than that. ready() waits for it: the
// first font use must not start a second reading (fontconfig would read it again meanwhile).
class FontConfigurationAhead {
public:
    FontConfigurationAhead();
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

    // Call after the application object is made and before the first font is used.
    void ready();

private:
    std::thread reading_;
};
