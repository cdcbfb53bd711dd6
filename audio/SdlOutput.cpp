#include "SdlOutput.h"

#include "Mixer.h"
#include "SdlLibrary.h"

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

} // namespace

// On SDL's thread, under SDL's device lock. A play that comes after the look at the mixer
// unpauses once this has returned: SdlOutput::wake() takes the same lock.
void SdlOutput::mixInto(void* output, uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlOutput*>(output);
    const int frames = bytes / int(sizeof(float) * SoundBuffer::Channels);
    self->mixer_.mix(reinterpret_cast<float*>(stream), frames);
    if (self->mixer_.isIdle())
        self->sdl_.SDL_PauseAudioDevice(self->device_, 1);
}

bool SdlOutput::isPaused() const {
    return sdl_.SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED;
}

// SDL then writes silence itself without calling the mixer.
void SdlOutput::wake() {
    sdl_.SDL_PauseAudioDevice(device_, 0);
}

std::unique_ptr<SdlOutput> SdlOutput::open(Mixer& mixer) {
    const SdlLibrary* sdl = SdlLibrary::get();
    if (!sdl)
        return nullptr;
    auto output = std::unique_ptr<SdlOutput>(new SdlOutput(*sdl, mixer));
    return output->start() ? std::move(output) : nullptr;
}

bool SdlOutput::start() {
    alsaLibrary_ = silenceAlsa();
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_.SDL_LogSetOutputFunction(ignoreSdlLog, nullptr);
    if (sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = SoundBuffer::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = SoundBuffer::Channels;
    wanted.samples = BufferFrames;
    wanted.callback = mixInto;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A sound has ended for its waiter once the buffer that holds its last frame has played.
    mixer_.setEndLatency(obtained.samples);
    mixer_.setWakeOutput([this] { wake(); });
    sdl_.SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlOutput::SdlOutput(const SdlLibrary& sdl, Mixer& mixer) : sdl_(sdl), mixer_(mixer) {}

SdlOutput::~SdlOutput() {
    if (device_ != 0) {
        mixer_.setWakeOutput({});
        sdl_.SDL_CloseAudioDevice(device_);
        sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (alsaLibrary_)
        dlclose(alsaLibrary_);
}
