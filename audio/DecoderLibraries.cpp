/*
 * Opens the three decoder libraries at run time and fills one table of function pointers, handed
 * out only when complete. The function lists in the header drive both the pointers' declarations
 * and their lookups.
 */
#include "DecoderLibraries.h"

#include "SharedLibrary.h"

#include <memory>

namespace {

std::unique_ptr<DecoderLibraries> load() {
    void* sndfile = SharedLibrary::openFirst({"libsndfile.so.1", "libsndfile.so"});
    void* mpg123 = SharedLibrary::openFirst({"libmpg123.so.0", "libmpg123.so"});
    void* samplerate = SharedLibrary::openFirst({"libsamplerate.so.0", "libsamplerate.so"});
    if (!sndfile || !mpg123 || !samplerate)
        return nullptr;
    auto library = std::make_unique<DecoderLibraries>();
    bool complete = true;
// The lookup stands left of `&& complete`, so it still runs for the remaining names after one has
// failed.
#define KNR_DECODER_LOOKUP(handle, name)                                                           \
    complete = SharedLibrary::lookUp(handle, KNR_EXPORTED_NAME(name), library->name) && complete;
#define KNR_SNDFILE_LOOKUP(name) KNR_DECODER_LOOKUP(sndfile, name)
#define KNR_MPG123_LOOKUP(name) KNR_DECODER_LOOKUP(mpg123, name)
#define KNR_SAMPLERATE_LOOKUP(name) KNR_DECODER_LOOKUP(samplerate, name)
    KNR_SNDFILE_FUNCTIONS(KNR_SNDFILE_LOOKUP)
    KNR_MPG123_FUNCTIONS(KNR_MPG123_LOOKUP)
    KNR_SAMPLERATE_FUNCTIONS(KNR_SAMPLERATE_LOOKUP)
#undef KNR_SAMPLERATE_LOOKUP
#undef KNR_MPG123_LOOKUP
#undef KNR_SNDFILE_LOOKUP
#undef KNR_DECODER_LOOKUP
    return complete ? std::move(library) : nullptr;
}

} // namespace

const DecoderLibraries* DecoderLibraries::get() {
    // The static is initialised once, even with several threads calling. A null result is kept
    // too, so a failed load is not tried again.
    static const std::unique_ptr<DecoderLibraries> library = load();
    return library.get();
}
