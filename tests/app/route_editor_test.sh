#!/usr/bin/env bash
# The route editor in the real program under Xvfb with a window manager, as an author uses it:
# opened from the board's right-click menu, sample route 2 opened by its number, the fare of
# ticket 2 at the first stop (0: not issued yet) changed to 990 on "運賃表", saved with Ctrl+S
# (the caption's unsaved marker goes), the editor closed; then route 2 set from the panel's
# keypad, and the board's first stop shows ticket 2's cell lit beside ticket 1's. The editor's
# screenshot (route_editor.png) is the README's picture.
#   route_editor_test.sh PROGRAM SAMPLE_DATA_FOLDER OUTPUT_FOLDER
set -euo pipefail
program="$(realpath "$1")"
samples="$(realpath "$2")"
mkdir -p "$3"
out="$(realpath "$3")"
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/board_cells.sh"

[[ -s "$samples/2.hy3" ]] || fail "no sample $samples/2.hy3"
start_x_session

start_in_samples "$samples" "$program"

board_and_panel_up route_editor_start.png

# The board's menu: the editor's entry comes before the help's two, which end it.
xdotool mousemove --window "$board" 20 110 click 3
menu_shown() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l | grep -qv '^2$'; }
wait_until "$patience" menu_shown || fail "the board's menu did not open"
xdotool key Up Up Up Return
editor="$(window_named '路線データの編集')" || fail "the menu did not open the editor"
pass "the board's menu opens 路線データの編集"

xdotool windowactivate --sync "$editor"
xdotool key 2 Return
window_named '路線データの編集 - 系統2' >/dev/null || fail "route 2 did not open"
pass "route 2 opens by its number"

# 運賃表 (Alt+2), the first stop's ticket 2, typed in and taken with Return.
xdotool key alt+2 Right F2 ctrl+a 9 9 0 Return
window_named '路線データの編集 - 系統2*' >/dev/null || fail "the change left no unsaved marker"
pass "a changed fare marks the caption unsaved"
import -window "$editor" "$out/route_editor.png"
xdotool key ctrl+s
window_named '路線データの編集 - 系統2' >/dev/null || fail "saving left the unsaved marker"
pass "Ctrl+S saves and clears the marker"

wmctrl -i -c "$editor"
wait_until "$patience" window_gone "$editor" || fail "the saved editor did not close"
pass "the saved editor closes without a question"

source "$(dirname "${BASH_SOURCE[0]}")/panel_keypad.sh"
set_route 2 1
two_cells="##$(printf '.%.0s' $(seq 38))"
wait_for_cells route_editor_stop1.png "$two_cells" ||
    fail "the first stop did not show tickets 1 and 2: $state"
pass "set from the panel, the first stop shows the new fare of ticket 2"

echo "$checks passed, 0 failed"
