#pragma once

#include <mpg123.h>
#include <samplerate.h>
#include <sndfile.h>

// The functions of the WAV and MPEG decoders and the resampler, looked up when the first sound
// file is decoded rather than linked: libsndfile alone brings seven codec libraries. The decodes
// run on threads of their own, so the loading happens there.
struct DecoderLibraries {
#define KNR_SNDFILE_FUNCTIONS(X) X(sf_open_fd) X(sf_readf_float) X(sf_close)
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
#define KNR_SAMPLERATE_FUNCTIONS(X) X(src_new) X(src_delete) X(src_process)
#define KNR_DECODER_POINTER(name) decltype(&::name) name = nullptr;
    KNR_SNDFILE_FUNCTIONS(KNR_DECODER_POINTER)
    KNR_MPG123_FUNCTIONS(KNR_DECODER_POINTER)
    KNR_SAMPLERATE_FUNCTIONS(KNR_DECODER_POINTER)
#undef KNR_DECODER_POINTER

    // The three libraries, loaded at the first call and kept for the rest of the run; null when
    // one of them or of their functions is missing: then no sound file decodes.
    static const DecoderLibraries* get();
};
