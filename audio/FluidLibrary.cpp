#include "FluidLibrary.h"

#include "SharedLibrary.h"

namespace {

void ignoreLogMessage(int, const char*, void*) {}

} // namespace

// Never closed: the library and OpenMP keep threads and exit handlers of their own.
std::unique_ptr<FluidLibrary> FluidLibrary::load() {
    auto library = std::make_unique<FluidLibrary>();
    void* handle = SharedLibrary::openFirst({"libfluidsynth.so.3", "libfluidsynth.so"});
    if (!handle)
        return nullptr;
    bool complete = true;
#define KNR_FLUID_LOOKUP(name)                                                                     \
    complete = SharedLibrary::lookUp(handle, KNR_EXPORTED_NAME(name), library->name) && complete;
    KNR_FLUID_FUNCTIONS(KNR_FLUID_LOOKUP)
#undef KNR_FLUID_LOOKUP
    if (!complete)
        return nullptr;
    // Found among the library's own dependencies, where FluidSynth was built with OpenMP.
    SharedLibrary::lookUp(handle, "omp_set_num_threads", library->setOpenMpThreads_);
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
