/*
 * Runs an operation at most twice: first without leave, then with it, but only after the user
 * answers Yes to the question the first run returned.
 */
#include "RouteLibraryAsk.h"

#include "MessageService.h"

namespace RouteLibraryAsk {

bool run(MessageService& messages, QWidget* owner, const QString& title,
         const std::function<RouteLibrary::Outcome(bool allowed)>& operation) {
    using Status = RouteLibrary::Outcome::Status;
    RouteLibrary::Outcome outcome = operation(false);
    if (outcome.status == Status::AsksOverwrite || outcome.status == Status::AsksPermanentDelete) {
        const MsgAnswer answer =
            messages.show(owner, {title, outcome.message, MsgIcon::Question, MsgButtons::YesNo});
        if (answer != MsgAnswer::Yes)
            return false;
        // This outcome replaces the first, so a refusal of the second run is shown below too.
        outcome = operation(true);
    }
    if (!outcome.done())
        messages.show(owner, {title, outcome.message, MsgIcon::Exclamation, MsgButtons::Ok});
    return outcome.done();
}

} // namespace RouteLibraryAsk
