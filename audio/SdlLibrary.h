#pragma once

#include <SDL.h>

// The SDL functions the sound device uses, looked up in the library when the device is first
// opened rather than linked: SDL pulls in some thirty libraries (PulseAudio, ALSA, Wayland, X11
// extensions, libsndfile's codecs, ...), which the loader would otherwise map and relocate before
// the program's first line, on the way to the first paint. The device opens on a thread of its
// own, so the loading happens there.
struct SdlLibrary {
#define KNR_SDL_FUNCTIONS(X)                                                                       \
    X(SDL_SetHint)                                                                                 \
    X(SDL_LogSetOutputFunction)                                                                    \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_GetAudioDeviceStatus)
#define KNR_SDL_POINTER(name) decltype(&::name) name = nullptr;
    KNR_SDL_FUNCTIONS(KNR_SDL_POINTER)
#undef KNR_SDL_POINTER

    // The library, loaded at the first call and kept for the rest of the run; null when it or
    // one of its functions is missing: then no device opens.
    static const SdlLibrary* get();
};
