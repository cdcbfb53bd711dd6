/*
 * Keeps each library's function table in a function-local static, which C++ initialises once even
 * when several decode threads make the first call together.
 */
#include "DecoderLibraries.h"

#include "SharedLibrary.h"

namespace DecoderLibraries {

const Sndfile* sndfile() {
    // A null result is kept too, so a failed load is not tried again during the run.
    static const std::unique_ptr<Sndfile> library = SharedLibrary::loadTable<Sndfile>(
        {"libsndfile.so.1", "libsndfile.so"}, KNR_LOOK_UP_FUNCTIONS(KNR_SNDFILE_FUNCTIONS));
    return library.get();
}

const Mpg123* mpg123() {
    static const std::unique_ptr<Mpg123> library = SharedLibrary::loadTable<Mpg123>(
        {"libmpg123.so.0", "libmpg123.so"}, KNR_LOOK_UP_FUNCTIONS(KNR_MPG123_FUNCTIONS));
    return library.get();
}

const Samplerate* samplerate() {
    static const std::unique_ptr<Samplerate> library =
        SharedLibrary::loadTable<Samplerate>({"libsamplerate.so.0", "libsamplerate.so"},
                                             KNR_LOOK_UP_FUNCTIONS(KNR_SAMPLERATE_FUNCTIONS));
    return library.get();
}

} // namespace DecoderLibraries
