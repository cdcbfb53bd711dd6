/*
 * Runs FcInit on a thread that ready() joins once, the destructor if still needed.
 */
#include "FontConfigurationAhead.h"

#include <fontconfig/fontconfig.h>

FontConfigurationAhead::FontConfigurationAhead() : reading_([] { FcInit(); }) {}

FontConfigurationAhead::~FontConfigurationAhead() {
    ready();
}

void FontConfigurationAhead::ready() {
    if (reading_.joinable())
        reading_.join();
}
