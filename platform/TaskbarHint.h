#pragma once

class QWidget;

// Keeps a top-level window off the desktop's task bar. On X11 this is the window-manager state
// _NET_WM_STATE_SKIP_TASKBAR, which Qt does not set for tool windows by itself; elsewhere the
// tool-window type is all there is and this does nothing.
namespace TaskbarHint {

// Call while the window is being shown, before it is mapped (from its showEvent).
void skipTaskbar(QWidget* window);

} // namespace TaskbarHint
