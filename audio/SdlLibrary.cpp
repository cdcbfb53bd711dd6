#include "SdlLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace {

void* openLibrary() {
    for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"})
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

// Never closed: the sound servers' libraries it brings keep threads and thread-local data whose
// clean-up code must stay mapped until the end.
std::unique_ptr<SdlLibrary> load() {
    void* handle = openLibrary();
    if (!handle)
        return nullptr;
    auto library = std::make_unique<SdlLibrary>();
    bool complete = true;
#define KNR_SDL_LOOKUP(name)                                                                       \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, #name));               \
    complete = complete && library->name != nullptr;
    KNR_SDL_FUNCTIONS(KNR_SDL_LOOKUP)
#undef KNR_SDL_LOOKUP
    return complete ? std::move(library) : nullptr;
}

} // namespace

const SdlLibrary* SdlLibrary::get() {
    static const std::unique_ptr<SdlLibrary> library = load();
    return library.get();
}
