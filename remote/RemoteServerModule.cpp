// The web service's module: the one symbol the program looks up.
#include "RemoteServer.h"
#include "RemoteService.h"

extern "C" __attribute__((visibility("default"))) RemoteServer*
knr_remote_server(RemoteActions& actions, BoardPictures& pictures, const RemoteOptions& options,
                  SoundEngine* sound) {
    auto* service = new RemoteService(actions, pictures, options);
    service->setSoundEngine(sound);
    return service;
}

static_assert(std::is_same_v<decltype(&knr_remote_server), RemoteServerFactory>);
