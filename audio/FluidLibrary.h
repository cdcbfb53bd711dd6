#pragma once

#include <fluidsynth.h>

#include <memory>

// The FluidSynth functions the songs use, looked up in the library when the first song asks for
// them rather than linked: FluidSynth pulls in libraries (JACK, GLib, libinstpatch, readline,
// OpenMP, ...) that a run without songs never needs. Its soundfont loader is kept on the calling
// thread alone: OpenMP would otherwise start a helper on every processor, which spin-wait long
// after the load is over.
struct FluidLibrary {
#define KNR_FLUID_FUNCTIONS(X)                                                                     \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setstr)                                                                       \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_write_float)                                                                     \
    X(fluid_synth_all_sounds_off)                                                                  \
    X(fluid_synth_system_reset)                                                                    \
    X(new_fluid_player)                                                                            \
    X(delete_fluid_player)                                                                         \
    X(fluid_player_add_mem)                                                                        \
    X(fluid_player_play)                                                                           \
    X(fluid_player_stop)                                                                           \
    X(fluid_player_get_status)                                                                     \
    X(fluid_player_get_current_tick)                                                               \
    X(fluid_player_get_total_ticks)
#define KNR_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    KNR_FLUID_FUNCTIONS(KNR_FLUID_POINTER)
#undef KNR_FLUID_POINTER

    // The library, loaded at the first call (with its log silenced) and kept for the rest of the
    // run; null when it or one of its functions is missing: then no song plays.
    static const FluidLibrary* get();
    // Makes OpenMP's parallel regions started from the calling thread run on that thread alone.
    void keepLoaderOnThisThread() const;

private:
    static std::unique_ptr<FluidLibrary> load();

    void (*setOpenMpThreads_)(int) = nullptr;
};
