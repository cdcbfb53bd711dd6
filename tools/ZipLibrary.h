#pragma once

#include <zip.h>

// The libzip functions a zipped GTFS feed is read with, looked up when the first zip is opened
// rather than linked: libzip brings libcrypto (and more) that the board never needs, and the
// loader would map and relocate them before the program's first line.
struct ZipLibrary {
#define KNR_ZIP_FUNCTIONS(X)                                                                       \
    X(zip_open)                                                                                    \
    X(zip_open_from_source)                                                                        \
    X(zip_source_buffer_create)                                                                    \
    X(zip_source_free)                                                                             \
    X(zip_discard)                                                                                 \
    X(zip_name_locate)                                                                             \
    X(zip_stat_init)                                                                               \
    X(zip_stat_index)                                                                              \
    X(zip_fopen_index)                                                                             \
    X(zip_fread)                                                                                   \
    X(zip_fclose)                                                                                  \
    X(zip_get_error)                                                                               \
    X(zip_file_get_error)                                                                          \
    X(zip_error_init)                                                                              \
    X(zip_error_init_with_code)                                                                    \
    X(zip_error_code_zip)                                                                          \
    X(zip_error_strerror)                                                                          \
    X(zip_error_fini)
#define KNR_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    KNR_ZIP_FUNCTIONS(KNR_ZIP_POINTER)
#undef KNR_ZIP_POINTER

    // The library, loaded at the first call and kept for the rest of the run; null when it or
    // one of its functions is missing: then no zip file opens.
    static const ZipLibrary* get();
};
