/*
 * Fills one table of SDL function pointers from the first SDL2 library name that loads, and gives
 * out that same table, or null if a single function was not found.
 */
#include "SdlLibrary.h"

#include "SharedLibrary.h"

#include <memory>

namespace {

std::unique_ptr<SdlLibrary> load() {
    void* handle = SharedLibrary::openFirst({"libSDL2-2.0.so.0", "libSDL2.so"});
    if (!handle)
        return nullptr;
    auto library = std::make_unique<SdlLibrary>();
    bool complete = true;
#define KNR_SDL_LOOKUP(name)                                                                       \
    complete = SharedLibrary::lookUp(handle, KNR_EXPORTED_NAME(name), library->name) && complete;
    KNR_SDL_FUNCTIONS(KNR_SDL_LOOKUP)
#undef KNR_SDL_LOOKUP
    return complete ? std::move(library) : nullptr;
}

} // namespace

const SdlLibrary* SdlLibrary::get() {
    // A failed load is kept too, and not tried again.
    static const std::unique_ptr<SdlLibrary> library = load();
    return library.get();
}
