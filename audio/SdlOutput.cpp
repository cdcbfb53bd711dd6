#include "SdlOutput.h"

#include "Mixer.h"

#include <SDL.h>

#include <dlfcn.h>

namespace {

constexpr int BufferFrames = 512;

void ignoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL's ALSA driver lets libasound print a dozen lines on stderr when there is no sound card.
// libasound is the same library SDL loads later; its error handler is set here before SDL opens
// it. Returns the handle to close after SDL is done, or null when there is no libasound.
void* silenceAlsa() {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    using SetHandler = int (*)(decltype(&ignoreAlsaError));
    if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
        setHandler(&ignoreAlsaError);
    return library;
}

void mixInto(void* mixer, Uint8* stream, int bytes) {
    const int frames = bytes / int(sizeof(float) * SoundBuffer::Channels);
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(Mixer& mixer) {
    void* alsaLibrary = silenceAlsa();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(ignoreSdlLog, nullptr);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (alsaLibrary)
            dlclose(alsaLibrary);
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = SoundBuffer::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = SoundBuffer::Channels;
    wanted.samples = BufferFrames;
    wanted.callback = mixInto;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (alsaLibrary)
            dlclose(alsaLibrary);
        return nullptr;
    }
    // A sound has ended for its waiter once the buffer that holds its last frame has played.
    mixer.setEndLatency(obtained.samples);
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlOutput>(new SdlOutput(device, alsaLibrary));
}

SdlOutput::SdlOutput(uint32_t device, void* alsaLibrary)
    : device_(device), alsaLibrary_(alsaLibrary) {}

SdlOutput::~SdlOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (alsaLibrary_)
        dlclose(alsaLibrary_);
}
