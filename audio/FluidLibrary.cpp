#include "FluidLibrary.h"

#include <dlfcn.h>

namespace {

void ignoreLogMessage(int, const char*, void*) {}

void* openLibrary() {
    for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so"})
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

} // namespace

// Never closed: the library and OpenMP keep threads and exit handlers of their own.
std::unique_ptr<FluidLibrary> FluidLibrary::load() {
    auto library = std::make_unique<FluidLibrary>();
    void* handle = openLibrary();
    if (!handle)
        return nullptr;
    bool complete = true;
#define KNR_FLUID_LOOKUP(name)                                                                     \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, #name));               \
    complete = complete && library->name != nullptr;
    KNR_FLUID_FUNCTIONS(KNR_FLUID_LOOKUP)
#undef KNR_FLUID_LOOKUP
    if (!complete)
        return nullptr;
    // Found among the library's own dependencies, where FluidSynth was built with OpenMP.
    library->setOpenMpThreads_ =
        reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_num_threads"));
    // FluidSynth writes its messages to stderr unless told otherwise; a chime that cannot play
    // must stay silent in every sense.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        library->fluid_set_log_function(level, ignoreLogMessage, nullptr);
    return library;
}

const FluidLibrary* FluidLibrary::get() {
    static const std::unique_ptr<FluidLibrary> library = load();
    return library.get();
}

// The setting belongs to the calling thread only (OpenMP keeps it per thread).
void FluidLibrary::keepLoaderOnThisThread() const {
    if (setOpenMpThreads_)
        setOpenMpThreads_(1);
}
