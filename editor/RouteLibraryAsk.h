#pragma once

#include "RouteLibrary.h"

#include <functional>

class MessageService;
class QWidget;

// An operation of the route library run for a user: the question it returns is put to them
// ("はい" runs it again with their leave), a refusal is shown.
namespace RouteLibraryAsk {

// `operation(false)` first; `operation(true)` once the user allowed what it asked. True when done.
bool run(MessageService& messages, QWidget* owner, const QString& title,
         const std::function<RouteLibrary::Outcome(bool allowed)>& operation);

} // namespace RouteLibraryAsk
