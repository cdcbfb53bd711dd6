#pragma once

// Waits that keep the windows painting. Input that arrives during a wait is held back until the
// wait is over, as a blocked message queue would do.
namespace Wait {

// Waits `ms` milliseconds in a local event loop that excludes user input.
void sleepMs(int ms);

// Handles the events that are pending now (paints, timers), without user input.
void processPendingEvents();

} // namespace Wait
