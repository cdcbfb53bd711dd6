/*
 * A function-local static fills the table once, even when several threads call get() together.
 */
#include "SdlLibrary.h"

#include "SharedLibrary.h"

const SdlLibrary* SdlLibrary::get() {
    static const std::unique_ptr<SdlLibrary> library = SharedLibrary::loadTable<SdlLibrary>(
        {"libSDL2-2.0.so.0", "libSDL2.so"}, KNR_LOOK_UP_FUNCTIONS(KNR_SDL_FUNCTIONS));
    return library.get();
}
