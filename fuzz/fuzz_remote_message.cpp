// Any bytes as a message from a remote page: the reader never reads out of bounds, refuses
// everything over its size limit, and whatever it takes is whole: a press names a non-empty
// action, a view has both sides in range, a sound ask is on or off and nothing else, a refusal
// gives its reason.
#include "RemoteMessage.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const RemoteMessage message = RemoteMessage::read(bytes);
    using Kind = RemoteMessage::Kind;
    using Refusal = RemoteMessage::Refusal;
    if (bytes.size() > RemoteMessage::MaxBytes)
        require(message.kind == Kind::Refused && message.refusal == Refusal::Oversized);
    switch (message.kind) {
    case Kind::Press:
        require(message.refusal == Refusal::None && !message.action.isEmpty());
        break;
    case Kind::View:
        require(message.refusal == Refusal::None);
        require(message.size.width() >= 1 && message.size.width() <= RemoteMessage::MaxSide);
        require(message.size.height() >= 1 && message.size.height() <= RemoteMessage::MaxSide);
        break;
    case Kind::Sound:
        require(message.refusal == Refusal::None && message.action.isEmpty() &&
                message.size.isEmpty());
        break;
    case Kind::Refused:
        require(message.refusal != Refusal::None && !message.soundOn);
        break;
    }
    // The same bytes read the same way again.
    const RemoteMessage again = RemoteMessage::read(bytes);
    require(again.kind == message.kind && again.refusal == message.refusal &&
            again.action == message.action && again.size == message.size &&
            again.soundOn == message.soundOn);
    return 0;
}
