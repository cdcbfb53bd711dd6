#pragma once

#include <mpg123.h>
#include <samplerate.h>
#include <sndfile.h>

// The functions of the WAV and MPEG decoders and the resampler, looked up when a sound first
// needs them rather than linked: libsndfile alone brings seven codec libraries, and the WAV files
// it is kept for are the few our own reader does not take. The decodes run on threads of their
// own, so the loading happens there. Each library is loaded at its first call and kept for the
// rest of the run; null when it or one of its functions is missing: then that kind of file does
// not decode (or, for the resampler, a sound not at the mixer's rate).
namespace DecoderLibraries {

struct Sndfile {
#define KNR_SNDFILE_FUNCTIONS(X) X(sf_open_fd) X(sf_readf_float) X(sf_close)
#define KNR_DECODER_POINTER(name) decltype(&::name) name = nullptr;
    KNR_SNDFILE_FUNCTIONS(KNR_DECODER_POINTER)
};

struct Mpg123 {
#define KNR_MPG123_FUNCTIONS(X)                                                                    \
    X(mpg123_new)                                                                                  \
    X(mpg123_delete)                                                                               \
    X(mpg123_param)                                                                                \
    X(mpg123_open_fd)                                                                              \
    X(mpg123_close)                                                                                \
    X(mpg123_getformat)                                                                            \
    X(mpg123_format_none)                                                                          \
    X(mpg123_format)                                                                               \
    X(mpg123_length)                                                                               \
    X(mpg123_read)
    KNR_MPG123_FUNCTIONS(KNR_DECODER_POINTER)
};

struct Samplerate {
#define KNR_SAMPLERATE_FUNCTIONS(X) X(src_new) X(src_delete) X(src_process)
    KNR_SAMPLERATE_FUNCTIONS(KNR_DECODER_POINTER)
#undef KNR_DECODER_POINTER
};

const Sndfile* sndfile();
const Mpg123* mpg123();
const Samplerate* samplerate();

} // namespace DecoderLibraries
